// Drawing kit: any geometry, target size and mask from a skin lays out, is carried out on
// pixels and cuts a region without reading or writing outside a buffer (the sanitizers watch).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzReader.h"

#include "skin/lwEffects.h"
#include "skin/lwSkinGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFuzzReader R{Data, Size, 80};
  TlwSkinGeometry G;
  G.R = {R.Value(), R.Value(), R.Value(), R.Value()};
  G.LT = {R.Value(), R.Value()}, G.RT = {R.Value(), R.Value()};
  G.LB = {R.Value(), R.Value()}, G.RB = {R.Value(), R.Value()};
  G.C = {R.Value(), R.Value(), R.Value(), R.Value()};
  const int W = R.Value(), H = R.Value();
  const uint32_t Flags = uint32_t(R.Int());

  TlwPixelBuffer Src;
  Src.Width = 1 + int(Flags & 63), Src.Height = 1 + int((Flags >> 6) & 63);
  Src.Pixels.resize(size_t(Src.Width) * size_t(Src.Height));
  for (size_t i = 0; i < Src.Pixels.size(); ++i)
    Src.Pixels[i] = (i < R.Size ? R.Data[i] & 1 : (i >> 3) & 1) ? 0xFFFFFF : 0;

  // Carried out only at sizes a test run can afford; the builders see every size.
  auto Run = [&Src](const TlwLayout& L) {
    if (int64_t(L.Width) * L.Height > (1 << 18)) return;
    TlwPixelBuffer Out;
    lwRunLayout(L, Src, Out);
    if (!L.Empty() && (Out.Width != L.Width || Out.Height != L.Height)) std::abort();
  };
  const TlwStretchFlags S{bool(Flags & 1 << 12), bool(Flags & 1 << 13), bool(Flags & 1 << 14),
                          bool(Flags & 1 << 15)};
  Run(lwNinePart(G, Src.Width, Src.Height, W, H, S, Flags & 1 << 16));
  const TlwStrips T = lwFrameStrips(G, Src.Width, Src.Height, W, H, S);
  for (const TlwLayout* L : {&T.Top, &T.Bottom, &T.Left, &T.Right}) Run(*L);
  Run(lwThreePartH(G.R, G.LT.X, G.RT.X, W));
  Run(lwThreePartV(G.R, G.LT.Y, G.LB.Y, H));
  Run(lwTiledFill(G.R, G.C, W, H));
  if (int64_t(W) * H <= (1 << 18)) {
    (void)lwFrameRegionRects(Src, G, W, H);
    const TlwEntryGeometry E{G.R, G.LT, G.RT, G.LB, G.RB, G.C};
    const TlwStretchMode M = lwStretchModeOf(E);
    int FW = W, FH = H;
    (void)lwFitSkinSize(E, M, FW, FH);
    (void)lwMapSkinRect(E, M, G.C, W, H);
    Run(lwEntryLayout(E, M, G.R, Src.Width, Src.Height, W, H));
    (void)lwEntryRegionRects(E, M, Src, W, H);
  }
  return 0;
}
