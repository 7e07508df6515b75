// Win32 adapter: pixel buffers become device-independent bitmaps with the same pixels.
#include <gtest/gtest.h>

#include "SkinTestUtil.h"
#include "skin/lwSkinBitmap_win.h"

TEST(SkinBitmapWin, BitmapHoldsThePixels) {
  const TlwPixelBuffer P = skintest::Picture(7, 5, 3);
  // The returned handle is deleted at the end of the test.
  HBITMAP B = lwCreateBitmap(P);
  ASSERT_TRUE(B);
  BITMAP Info{};
  ASSERT_TRUE(GetObjectA(B, sizeof Info, &Info));
  EXPECT_EQ(Info.bmWidth, 7);
  EXPECT_EQ(Info.bmHeight, 5);
  HDC Dc = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(Dc, B);
  // The buffer holds red in bits 16 to 23 and blue in the low byte, so RGB rebuilds GetPixel's
  // order before comparing.
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X) {
      const uint32_t C = P.Pixel(X, Y);
      EXPECT_EQ(GetPixel(Dc, X, Y), RGB((C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF));
    }
  // The old object goes back before the DC is deleted.
  SelectObject(Dc, Old);
  DeleteDC(Dc);
  DeleteObject(B);
  // An empty buffer gives no bitmap.
  EXPECT_EQ(lwCreateBitmap(TlwPixelBuffer{}), nullptr);
}
