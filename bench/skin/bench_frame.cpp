// Repainting the whole skinned frame of a 1280 x 1024 window against one plain copy of the
// window's area: the frame's geometry, its four strips drawn from the built-in skin's frame
// picture and put in place, against the copy any repaint of the window makes anyway.
#include <benchmark/benchmark.h>

#include <cstring>

#include "skin/lwEffects.h"
#include "skin/lwFrameGeometry.h"
#include "skin/lwSkinData.h"

namespace {

constexpr int Width = 1280, Height = 1024;

TlwSkinData& BuiltinSkin() {
  static TlwSkinData SD;
  static bool Loaded = false;
  if (!Loaded) {
    TlwCompressedStoredSkin Stored;
    Stored.ReadPackedSkinFile(ZINT_BUILTIN_SKIN_FILE);
    SD.ApplyStoredSkin(Stored);
    Loaded = true;
  }
  return SD;
}

// Puts Strip into Window at (X, Y), clipped: the pixel-buffer form of blitting it to the window.
void Put(const TlwPixelBuffer& Strip, TlwPixelBuffer& Window, int X, int Y) {
  TRect Src = Rect(0, 0, Strip.Width, Strip.Height);
  int DX = X, DY = Y;
  if (!lwClipCopy(Src, DX, DY, Strip.Width, Strip.Height, Window.Width, Window.Height)) return;
  for (int Row = 0; Row < Src.Height(); ++Row)
    std::memcpy(&Window.Pixels[size_t(DY + Row) * size_t(Window.Width) + size_t(DX)],
                &Strip.Pixels[size_t(Src.Top + Row) * size_t(Strip.Width) + size_t(Src.Left)],
                size_t(Src.Width()) * sizeof(uint32_t));
}

void BM_FrameRepaint(benchmark::State& State) {
  TlwSkinData& SD = BuiltinSkin();
  const TlwFrameInfo F = lwFrameInfoOf(SD);
  if (!lwFrameInfoUsable(F)) {
    State.SkipWithError("the built-in skin's frame is not usable");
    return;
  }
  TlwPixelBuffer Window;
  Window.Width = Width, Window.Height = Height;
  Window.Pixels.assign(size_t(Width) * size_t(Height), 0);
  TlwPixelBuffer Top, Bottom, Left, Right;
  for (auto _ : State) {
    const TlwFrameLayout L = lwLayoutFrame(F, Width, Height);
    std::vector<TlwFrameButton> Buttons = {{cmClose, 34, 21}, {cmMaximize, 34, 21},
                                           {cmMinimize, 34, 21}, {cmSysMenu, 22, 21}};
    TRect Caption = L.Caption;
    lwPlaceFrameButtons(L, F.ButtonsOffset, F.ButtonsInLeft, Buttons, Caption);
    const TlwSkinGeometry G{Rect(0, 0, F.PictureWidth, F.PictureHeight), F.LT, F.RT, F.LB, F.RB, F.Client};
    const TlwStrips S = lwFrameStrips(G, SD.MainPicture.Width, SD.MainPicture.Height, Width, Height, {});
    lwRunLayout(S.Top, SD.MainPicture, Top);
    lwRunLayout(S.Bottom, SD.MainPicture, Bottom);
    lwRunLayout(S.Left, SD.MainPicture, Left);
    lwRunLayout(S.Right, SD.MainPicture, Right);
    Put(Top, Window, 0, 0);
    Put(Bottom, Window, 0, S.Sized.C.Bottom);
    Put(Left, Window, 0, S.Sized.C.Top);
    Put(Right, Window, S.Sized.C.Right, S.Sized.C.Top);
    benchmark::DoNotOptimize(Window.Pixels.data());
  }
}

void BM_WindowCopy(benchmark::State& State) {
  TlwPixelBuffer Src, Window;
  Src.Width = Window.Width = Width, Src.Height = Window.Height = Height;
  Src.Pixels.assign(size_t(Width) * size_t(Height), 0x336699);
  Window.Pixels.assign(size_t(Width) * size_t(Height), 0);
  for (auto _ : State) {
    std::memcpy(Window.Pixels.data(), Src.Pixels.data(), Src.Pixels.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(Window.Pixels.data());
  }
}

}  // namespace

BENCHMARK(BM_FrameRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowCopy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
