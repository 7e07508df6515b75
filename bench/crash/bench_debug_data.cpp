// Address resolution in debug data the size of a statically linked program
// (about 30 000 unit blocks), as a crash report does for each stack entry.
#include "crash/VelkorDebugData.h"

#include "crash/VelkorOptionBlock.h"
#include "crash/VelkorTypes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace {

const std::vector<uint8_t>& SampleData(uint32_t& codeSize) {
    static uint32_t size = 0;
    static const std::vector<uint8_t> data = [] {
        std::mt19937 rng(7);
        std::vector<TVelkorUnitSource> units;
        uint32_t at = 0;
        for (int u = 0; u < 30000; ++u) {
            TVelkorUnitSource unit;
            unit.Name = "src/area/Unit" + std::to_string(u % 400) + ".cpp";
            unit.Start = at;
            int32_t line = int32_t(rng() % 2000) + 1;
            int rows = int(rng() % 12) + 1;
            for (int r = 0; r < rows; ++r) {
                unit.Rows.push_back({at, line, r % 4 == 0 ? "TClass.Method" + std::to_string(r) : ""});
                at += rng() % 40 + 1;
                line += int32_t(rng() % 7) - 2;
            }
            unit.Size = at - unit.Start;
            units.push_back(std::move(unit));
        }
        size = at;
        return MakeVelkorDebugData({}, units);
    }();
    codeSize = size;
    return data;
}

void BM_LookupRandomAddress(benchmark::State& state) {
    uint32_t codeSize = 0;
    const std::vector<uint8_t>& data = SampleData(codeSize);
    TVelkorDebugData dd(data.data(), data.size(), 460);
    std::mt19937 rng(11);
    TVelkorDebugInfo info;
    for (auto _ : state) {
        uint32_t rel = rng() % codeSize;
        benchmark::DoNotOptimize(dd.Lookup(0x400000, 0x401000 + rel, info));
    }
    state.counters["bytes"] = double(data.size());
}
BENCHMARK(BM_LookupRandomAddress);

void BM_LookupRandomAddressIndexed(benchmark::State& state) {
    uint32_t codeSize = 0;
    const std::vector<uint8_t>& data = SampleData(codeSize);
    TVelkorDebugData dd(data.data(), data.size(), 460);
    const TVelkorDebugData::TIndex index = dd.Index();
    std::mt19937 rng(11);
    TVelkorDebugInfo info;
    for (auto _ : state) {
        uint32_t rel = rng() % codeSize;
        benchmark::DoNotOptimize(dd.Lookup(0x400000, 0x401000 + rel, info, &index));
    }
}
BENCHMARK(BM_LookupRandomAddressIndexed);

// A real program's debug data: ZINT_BENCH_EXE names an executable with an appended
// block (build/win/app/ProjectZint.exe); without it these benchmarks are skipped.
struct TProgramData {
    std::vector<uint8_t> File;
    size_t DebugAt = 0, DebugSize = 0;
    uint16_t Version = 0;
    std::vector<uint32_t> Addresses; // a report's worth of code addresses in its units
};

const TProgramData* ProgramData() {
    static const TProgramData* data = [] () -> const TProgramData* {
        const char* path = std::getenv("ZINT_BENCH_EXE");
        if (!path) return nullptr;
        std::ifstream in(path, std::ios::binary);
        auto* d = new TProgramData;
        d->File.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (d->File.size() < 8) return nullptr;
        uint32_t b = VelkorAppendedBlockLength(d->File.data() + d->File.size() - 8);
        TVelkorModuleOptions options("", 1);
        TVelkorAppendedHead head;
        if (!b || b > d->File.size() - 8) return nullptr;
        size_t blockAt = d->File.size() - 8 - b;
        if (ReadVelkorAppendedHead(d->File.data() + blockAt, b, b, options, head) != vhOk) return nullptr;
        d->DebugAt = blockAt + head.DebugOffset;
        d->DebugSize = head.DebugSize;
        d->Version = head.Version;
        TVelkorDebugData dd(d->File.data() + d->DebugAt, d->DebugSize, d->Version);
        std::vector<TVelkorDebugData::TUnit> units;
        for (auto& u : dd.Units()) // our code: what a report's stack mostly holds
            if (u.Name.find("src/") != std::string::npos) units.push_back(u);
        std::mt19937 rng(5);
        for (int i = 0; i < 40 && !units.empty(); ++i) {
            const auto& u = units[rng() % units.size()];
            if (u.Size) d->Addresses.push_back(0x401000 + u.Start + rng() % u.Size);
        }
        return d;
    }();
    return data;
}

// What the first report pays once: the debug data read from the file (here: copied from
// memory, as a warm file cache hands it over) and its unit index made.
void BM_ProgramFirstLoad(benchmark::State& state) {
    const TProgramData* d = ProgramData();
    if (!d) {
        state.SkipWithError("ZINT_BENCH_EXE not set");
        return;
    }
    for (auto _ : state) {
        std::vector<uint8_t> copy(d->File.begin() + long(d->DebugAt), d->File.begin() + long(d->DebugAt + d->DebugSize));
        TVelkorDebugData dd(copy.data(), copy.size(), d->Version);
        benchmark::DoNotOptimize(dd.Index());
    }
    state.counters["bytes"] = double(d->DebugSize);
}
BENCHMARK(BM_ProgramFirstLoad)->Unit(benchmark::kMillisecond);

// A report's stack: 40 addresses resolved with the index made.
void BM_ProgramStackOf40(benchmark::State& state) {
    const TProgramData* d = ProgramData();
    if (!d) {
        state.SkipWithError("ZINT_BENCH_EXE not set");
        return;
    }
    TVelkorDebugData dd(d->File.data() + d->DebugAt, d->DebugSize, d->Version);
    const TVelkorDebugData::TIndex index = dd.Index();
    TVelkorDebugInfo info;
    for (auto _ : state)
        for (uint32_t a : d->Addresses) benchmark::DoNotOptimize(dd.Lookup(0x400000, a, info, &index));
}
BENCHMARK(BM_ProgramStackOf40)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
