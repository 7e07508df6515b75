// The drawing kit's Win32 side: GDI draws a layout exactly as the pixel executor does, regions
// hold the mask's black pixels, and missing platform functions fall back silently.
#include <gtest/gtest.h>

#include "SkinTestUtil.h"
#include "skin/lwEffects_win.h"
#include "skin/lwSkinBitmap_win.h"
#include "skin/lwWinDynCalls.h"

namespace {

// Each layout is drawn twice, by lwRunLayout into pixels and by lwLayoutBitmap through GDI, and
// the two results must match pixel for pixel. The three nine-part cases cover the picture's own 30
// x 24 size, a 131 x 77 target whose tiles are cut at both edges, and a 9 x 7 target smaller than
// its corners.
TEST(EffectsWin, GdiDrawsLayoutsLikeThePixelExecutor) {
  const TlwPixelBuffer Src = skintest::Picture(40, 30, 7);
  UniqueBitmap Bitmap(lwCreateBitmap(Src));
  ASSERT_TRUE(Bitmap);
  TlwSkinGeometry G;
  G.R = Rect(5, 3, 35, 27);
  G.LT = {4, 4}, G.RT = {26, 4}, G.LB = {4, 20}, G.RB = {26, 20};
  G.C = Rect(4, 4, 26, 20);
  const TlwLayout Layouts[] = {
      lwNinePartTiled(G, 40, 30, 30, 24, true),    // own size
      lwNinePartTiled(G, 40, 30, 131, 77, true),   // tiles cut at both edges
      lwNinePartTiled(G, 40, 30, 9, 7, true),      // smaller than its corners
      lwThreePartH(Rect(2, 1, 14, 5), 3, 2, 30),
      lwThreePartV(Rect(2, 0, 5, 30), 4, 3, 61),
      lwTiledFill(Rect(0, 0, 3, 2), Rect(-1, -1, 8, 6), 10, 8),
  };
  // Each layout must be non-empty first, so two empty results can never pass as equal.
  for (size_t i = 0; i < std::size(Layouts); ++i) {
    ASSERT_FALSE(Layouts[i].Empty()) << i;
    TlwPixelBuffer Expected;
    lwRunLayout(Layouts[i], Src, Expected);
    UniqueBitmap Out = lwLayoutBitmap(Bitmap.Get(), Layouts[i]);
    ASSERT_TRUE(Out) << i;
    EXPECT_EQ(lwBitmapPixels(Out.Get()), Expected) << i;
  }
  // Both an empty layout and a null source bitmap give no bitmap at all.
  EXPECT_FALSE(lwLayoutBitmap(Bitmap.Get(), TlwLayout{}));
  EXPECT_FALSE(lwLayoutBitmap(nullptr, Layouts[0]));
}

TEST(EffectsWin, MaskRegionHoldsTheBlackPixels) {
  TlwPixelBuffer Mask;
  Mask.Width = 4, Mask.Height = 3;
  Mask.Pixels = {0, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0};
  // The region's pixels sit at the mask's pixels shifted by (10, 20), and each one must be inside
  // exactly when its mask pixel is 0 (black).
  UniqueRgn R = lwMaskRegion(Mask, 10, 20);
  ASSERT_TRUE(R);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 4; ++X)
      EXPECT_EQ(PtInRegion(R.Get(), 10 + X, 20 + Y) != 0, Mask.Pixel(X, Y) == 0) << X << "," << Y;
  RECT Box;
  // The black pixels do not form a single rectangle, so the region box is reported as
  // COMPLEXREGION.
  EXPECT_EQ(GetRgnBox(R.Get(), &Box), COMPLEXREGION);
  TlwPixelBuffer White = Mask;
  for (uint32_t& P : White.Pixels) P = 0xFFFFFF;
  EXPECT_FALSE(lwMaskRegion(White, 0, 0));  // no black pixel: no region
}

TEST(EffectsWin, MissingPlatformFunctionsFallBackSilently) {
  // The table is copied here and put back at the end, so later tests in the run keep the real
  // functions.
  const TlwDynCalls Saved = lwDynCalls();
  EXPECT_TRUE(Saved.SetLayeredWindowAttributes);  // Wine has them all
  HWND Wnd = CreateWindowExA(0, "STATIC", "alpha", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(Wnd);
  lwSetWindowAlpha(Wnd, 128);
  EXPECT_TRUE(GetWindowLongA(Wnd, GWL_EXSTYLE) & WS_EX_LAYERED);

  // A default-built table has no functions. Alpha must then leave the window without
  // WS_EX_LAYERED, and the work area must still agree with SPI_GETWORKAREA. When the second
  // argument is false, its right edge is the screen width.
  lwDynCalls() = TlwDynCalls{};  // an older system
  HWND Plain = CreateWindowExA(0, "STATIC", "plain", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  lwSetWindowAlpha(Plain, 128);
  EXPECT_FALSE(GetWindowLongA(Plain, GWL_EXSTYLE) & WS_EX_LAYERED);
  RECT Work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &Work, 0);
  const TRect Area = lwWindowWorkArea(Plain);
  EXPECT_EQ(Area.Right, Work.right);
  EXPECT_EQ(Area.Bottom, Work.bottom);
  EXPECT_EQ(lwWindowWorkArea(Plain, false).Right, GetSystemMetrics(SM_CXSCREEN));
  lwDynCalls() = Saved;
  DestroyWindow(Plain);
  DestroyWindow(Wnd);
}

TEST(EffectsWin, FitTextUsesTheDcsFont) {
  // No font is selected into this memory DC. Because the test measures with the same DC it passes
  // to lwFitText, both use one font: the full width returns the text unchanged, and half of it
  // returns a shorter text ending in "..." that fits.
  HDC DC = CreateCompatibleDC(nullptr);
  SIZE Full{};
  const std::string Text = "A rather long project name";
  GetTextExtentPoint32A(DC, Text.c_str(), int(Text.size()), &Full);
  EXPECT_EQ(lwFitText(DC, Text, Full.cx), Text);
  const std::string Short = lwFitText(DC, Text, Full.cx / 2);
  ASSERT_GT(Short.size(), 3u);
  EXPECT_EQ(Short.substr(Short.size() - 3), "...");
  SIZE Got{};
  GetTextExtentPoint32A(DC, Short.c_str(), int(Short.size()), &Got);
  EXPECT_LE(Got.cx, Full.cx / 2);
  DeleteDC(DC);
}

}  // namespace
