// GIF decoding throughput (pixels per second) of TGIFImage and of giflib on the
// same generated animations, in the same run. Also reports the peak heap growth of
// a full decode relative to the size of the decoded frames.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "imaging/GiflibMemory.h"
#include "imaging/VqGIF.h"

using gifw::Bytes;
using gifw::GifWriter;

// Heap accounting for operator new (TGIFImage allocates only through it).
namespace {
std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

void* Track(void* p) {
  if (!p) throw std::bad_alloc();
  const size_t live = gLive += malloc_usable_size(p);
  size_t peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return p;
}
void Untrack(void* p) {
  if (p) gLive -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace

void* operator new(size_t n) { return Track(std::malloc(n ? n : 1)); }
void* operator new[](size_t n) { return Track(std::malloc(n ? n : 1)); }
void operator delete(void* p) noexcept { Untrack(p); }
void operator delete[](void* p) noexcept { Untrack(p); }
void operator delete(void* p, size_t) noexcept { Untrack(p); }
void operator delete[](void* p, size_t) noexcept { Untrack(p); }

namespace {

struct Animation {
  Bytes data;
  size_t pixels = 0;
};

Animation Make(int w, int h, int frames, bool interlaced, bool localTables) {
  Animation a;
  GifWriter out(w, h, gifw::Palette(256));
  out.Loop(0);
  for (int i = 0; i < frames; ++i) {
    GifWriter::Image img;
    img.width = w;
    img.height = h;
    img.interlaced = interlaced;
    const int colors = localTables ? 128 : 256;
    img.pixels = gifw::PatternPixels(w, h, colors, uint32_t(i + 1));
    if (localTables) img.local = gifw::Palette(colors, i);
    out.GraphicControl(10, 1, -1).Frame(img);
    a.pixels += size_t(w) * h;
  }
  a.data = out.Finish();
  return a;
}

const Animation& Get(int which) {
  static const Animation all[] = {
      Make(468, 60, 30, false, false),
      Make(1024, 768, 10, false, false),
      Make(640, 480, 10, true, false),
      Make(468, 60, 30, false, true),
  };
  return all[which];
}

const char* const kNames[] = {"banner_468x60x30", "screen_1024x768x10", "interlaced_640x480x10",
                              "local_tables_468x60x30"};

size_t DecodeZint(const Animation& a) {
  TGIFImage gif;
  gif.LoadGIF(a.data.data(), a.data.size());
  size_t sum = 0;
  for (int i = 0; i < gif.FrameCount(); ++i) sum += gif.GetFrameBitmap(i).Pixels[0];
  return sum;
}

size_t DecodeGiflib(const Animation& a) {
  gifw::GiflibSource source{&a.data};
  GifFileType* gif = gifw::GiflibSlurp(source);
  if (!gif) std::abort();
  size_t sum = 0;
  for (int i = 0; i < gif->ImageCount; ++i) sum += gif->SavedImages[i].RasterBits[0];
  int error = 0;
  DGifCloseFile(gif, &error);
  return sum;
}

void BM_Zint(benchmark::State& state) {
  const Animation& a = Get(int(state.range(0)));
  state.SetLabel(kNames[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeZint(a));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(a.pixels));
  const size_t base = gLive.load();
  gPeak = base;
  DecodeZint(a);
  state.counters["peak_per_frames"] = double(gPeak.load() - base) / double(a.pixels);
}

void BM_Giflib(benchmark::State& state) {
  const Animation& a = Get(int(state.range(0)));
  state.SetLabel(kNames[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeGiflib(a));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(a.pixels));
}

}  // namespace

BENCHMARK(BM_Zint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Giflib)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
