// Laying out a window-sized nine-part frame against a plain copy of the same area: the price
// of the drawing kit over the memory copy every paint makes anyway.
#include <benchmark/benchmark.h>

#include <cstring>

#include "skin/lwEffects.h"

namespace {

constexpr int Width = 1280, Height = 1024;

TlwPixelBuffer Pixels(int W, int H) {
  TlwPixelBuffer P;
  P.Width = W, P.Height = H, P.BitCount = 24;
  uint32_t V = 1;
  P.Pixels.resize(size_t(W) * size_t(H));
  for (uint32_t& Px : P.Pixels) Px = (V = V * 1103515245u + 12345u) >> 8;
  return P;
}

// A frame picture like the built-in skin's: 300 x 200 with a 30-pixel caption, 6-pixel borders
// and 40-pixel corners, its client tiled over the window's.
TlwSkinGeometry Frame() {
  TlwSkinGeometry G;
  G.R = Rect(0, 0, 300, 200);
  G.LT = {40, 40};
  G.RT = {260, 40};
  G.LB = {40, 160};
  G.RB = {260, 160};
  G.C = Rect(6, 30, 294, 194);
  return G;
}

void BM_NinePartFrame(benchmark::State& State) {
  const TlwPixelBuffer Src = Pixels(300, 200);
  TlwPixelBuffer Out;
  for (auto _ : State) {
    lwRunLayout(lwNinePartTiled(Frame(), 300, 200, Width, Height, true), Src, Out);
    benchmark::DoNotOptimize(Out.Pixels.data());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * Width * Height * 4);
}

void BM_PlainCopy(benchmark::State& State) {
  const TlwPixelBuffer Src = Pixels(Width, Height);
  TlwPixelBuffer Out;
  for (auto _ : State) {
    // The same allocation and clearing as a layout, then one copy of the whole area.
    Out.Width = Width, Out.Height = Height;
    Out.Pixels.assign(size_t(Width) * size_t(Height), 0);
    std::memcpy(Out.Pixels.data(), Src.Pixels.data(), Src.Pixels.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(Out.Pixels.data());
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * Width * Height * 4);
}

void BM_FrameRegion(benchmark::State& State) {
  TlwPixelBuffer Mask = Pixels(300, 200);
  for (uint32_t& Px : Mask.Pixels) Px = 0;
  for (int Y = 0; Y < 8; ++Y)  // rounded corners
    for (int X = 0; X < 8 - Y; ++X) Mask.Pixels[size_t(Y) * 300 + size_t(X)] = 0xFFFFFF;
  TlwSkinGeometry G = Frame();
  G.C = Rect(6, 30, 294, 194);
  for (auto _ : State) benchmark::DoNotOptimize(lwFrameRegionRects(Mask, G, Width, Height));
}

}  // namespace

BENCHMARK(BM_NinePartFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRegion)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
