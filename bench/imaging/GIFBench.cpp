// GIF decoding throughput (pixels per second) of TGIFImage and of giflib on the
// same generated animations, in the same run. Also reports the peak heap growth of
// a full decode relative to the size of the decoded frames.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <cstring>
#include <new>

#include "imaging/GiflibMemory.h"
#include "imaging/VqGIF.h"
#include "imaging/VqGIFCompose.h"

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

// ---------------------------------------------------------------------------
// The limits on hostile banners.

// Loading a file of empty frames through the file path the banner takes (the file
// read into memory, then parsed): peak heap growth against the decoded size of the
// frames the frame cap lets through (each frame is one full 468 x 60 screen).
void BM_EmptyFramesPeak(benchmark::State& state) {
  const int frames = int(state.range(0));
  const Bytes data = gifw::EmptyFrames(frames, 468, 60);
  const std::string path = "/tmp/zint_gif_bench_empty_frames.gif";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size()) std::abort();
  std::fclose(f);
  size_t peak = 0, held = 0;
  bool refused = false;
  for (auto _ : state) {
    const size_t base = gLive.load();
    gPeak = base;
    {
      TGIFImage gif;
      try {
        gif.LoadFromFile(path);
      } catch (const EGIFError&) {
        refused = true;
      }
      held = gLive.load() - base;
    }
    peak = gPeak.load() - base;
  }
  std::remove(path.c_str());
  const double underCap = double(std::min(frames, GIFMaxFrames)) * 468 * 60;
  state.counters["file_MB"] = double(data.size()) / 1e6;
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["held_MB"] = double(held) / 1e6;
  state.counters["peak_per_decoded_under_cap"] = double(peak) / underCap;
  state.counters["refused"] = refused;
}

// One animation tick on a 4096 x 4096 screen: the step of the composition to the
// next frame (decoding it) and the copy of the changed part into a 32-bit device
// bitmap's pixels, as the animator does; the frames cycle as the timer plays them.
struct TickCase {
  Bytes data;
  std::vector<uint32_t> dib;
};

const TickCase& Tick4096(int which) {
  static TickCase cases[2];
  TickCase& c = cases[which];
  if (c.data.empty()) {
    if (which == 0) {
      c.data = gifw::TransparentEmptyFrames(60, 4096);  // 1.4 KB: no pixel data
    } else {
      // The expensive kind: every frame covers the screen with real, opaque data.
      GifWriter out(4096, 4096, gifw::Palette(256));
      GifWriter::Image img;
      img.width = img.height = 4096;
      for (int i = 0; i < 3; ++i) {
        img.pixels = gifw::PatternPixels(4096, 4096, 256, uint32_t(i + 1));
        out.GraphicControl(5, 1).Frame(img);
      }
      c.data = out.Finish();
    }
    c.dib.assign(size_t(4096) * 4096, 0);
  }
  return c;
}

void BM_Tick4096(benchmark::State& state) {
  const TickCase& c = Tick4096(int(state.range(0)));
  std::vector<uint32_t> dib = c.dib;
  TGIFImage gif;
  gif.LoadGIF(c.data.data(), c.data.size());
  TGIFComposer composer;
  composer.Compose(gif, 0, 0);
  int n = 0;
  double worst = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    n = n + 1 >= gif.FrameCount() ? 0 : n + 1;
    const TGIFScreen& s = composer.Compose(gif, n, 0);
    const TGIFRect& r = composer.Changed();
    for (int y = r.Top; y < r.Bottom; ++y)
      std::memcpy(dib.data() + size_t(y) * s.Width + r.Left, s.Pixels.data() + size_t(y) * s.Width + r.Left,
                  size_t(r.Right - r.Left) * 4);
    benchmark::DoNotOptimize(dib.data());
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  state.SetLabel(state.range(0) == 0 ? "60 transparent empty frames (1.4 KB)" : "3 opaque full frames");
  state.counters["file_KB"] = double(c.data.size()) / 1e3;
  state.counters["frame_delay_ms"] = double(std::max<uint32_t>(gif.Frames()[0].Delay, 50));
  state.counters["worst_tick_ms"] = worst;
}

}  // namespace

BENCHMARK(BM_EmptyFramesPeak)->Arg(300000)->Arg(1000000)->Arg(GIFMaxFrames)->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tick4096)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Giflib)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
