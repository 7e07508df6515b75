// The mail of a report: the screenshot as PNG (against zlib's own level-9 compression of
// the same rows, the floor for it) and the MIME message with a 1 MB attachment.
#include "crash/VelkorMime.h"
#include "crash/VelkorPng.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// A 1366 x 768 screen at 8 bits: flat window faces, a text-like band and a photo-like corner.
struct TScreen {
    static constexpr uint32_t W = 1366, H = 768, Stride = 1368;
    std::vector<uint8_t> Pixels = std::vector<uint8_t>(size_t(Stride) * H);
    std::vector<uint8_t> Table = std::vector<uint8_t>(1024);
    TScreen() {
        std::mt19937 rng(3);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                uint8_t v = (x / 200 + y / 150) % 2 ? 7 : 248;
                if (y > 300 && y < 420 && (x * 7 + y * 3) % 11 < 3) v = 0;
                if (x > 1000 && y > 500) v = uint8_t(rng());
                Pixels[size_t(y) * Stride + x] = v;
            }
        for (int i = 0; i < 256; ++i) Table[i * 4] = Table[i * 4 + 1] = Table[i * 4 + 2] = uint8_t(i);
    }
};

void BM_ScreenshotPng(benchmark::State& state) {
    TScreen s;
    TVelkorPngImage im{TScreen::W, TScreen::H, s.Pixels.data(), s.Pixels.size(), TScreen::Stride, true, s.Table.data()};
    std::vector<uint8_t> out;
    for (auto _ : state) {
        VelkorWritePng(im, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_ScreenshotPng)->Unit(benchmark::kMillisecond);

// The same rows (filter byte and pixels) through zlib in one call.
void BM_ScreenshotZlibReference(benchmark::State& state) {
    TScreen s;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < TScreen::H; ++y) {
        raw.push_back(0);
        const uint8_t* row = &s.Pixels[size_t(TScreen::H - 1 - y) * TScreen::Stride];
        raw.insert(raw.end(), row, row + TScreen::W);
    }
    std::vector<uint8_t> out(compressBound(uLong(raw.size())));
    for (auto _ : state) {
        uLongf n = uLongf(out.size());
        compress2(out.data(), &n, raw.data(), uLong(raw.size()), 9);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ScreenshotZlibReference)->Unit(benchmark::kMillisecond);

void BM_MimeMessageOneMegabyte(benchmark::State& state) {
    std::string bytes(1 << 20, '\0');
    std::mt19937 rng(5);
    for (char& c : bytes) c = char(rng());
    std::vector<TVelkorMailAttachment> att = {{"Screenshot.png", bytes}};
    for (auto _ : state) {
        std::string m = VelkorMimeMessage("Sun, 13 Dec 2026 12:00:00 +0000", "a@b", "Crash", "c@d",
                                          VelkorMimeBodyPart("Report", att));
        benchmark::DoNotOptimize(m.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_MimeMessageOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
