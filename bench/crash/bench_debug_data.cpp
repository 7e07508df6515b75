// Address resolution in debug data the size of a statically linked program
// (about 30 000 unit blocks), as a crash report does for each stack entry.
#include "crash/VelkorDebugData.h"

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_MAIN();
