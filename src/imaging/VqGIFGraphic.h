// Win32 side of GIF pictures: device bitmaps from decoded pixels, and TGIFGraphic,
// the picture-loader class for the extension "gif".
#pragma once

#include <cstdint>
#include <string>

#include "imaging/VqGIFCompose.h"
#include "ui/Graphics.h"

// 0x00RRGGBB pixel <-> colour with red in the low byte.
inline TColor GIFPixelToColor(uint32_t p) { return RGBColor(int(p >> 16), int(p >> 8), int(p)); }
inline uint32_t ColorToGIFPixel(COLORREF c) {
  return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

// Copies width x height pixels (0x00RRGGBB rows) into bmp, resizing it when needed.
void GIFPixelsToBitmap(const uint32_t* pixels, int width, int height, TBitmap& bmp);
// Copies only the part r of a width x height screen into bmp, which already has
// that size; a step of an animation changes one frame's rectangle.
void GIFPixelsToBitmapRect(const uint32_t* pixels, int width, const TGIFRect& r, TBitmap& bmp);

// A GIF picture for TPicture: draws the frame at FrameIndex at the given rectangle,
// leaving out its transparent pixels when it has a transparent colour. Only the
// frame's part on the logical screen is decoded; it is drawn at its place in the
// rectangle.
class TGIFGraphic : public TGraphic {
 public:
  TGIFImage& Image() { return FImage; }
  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  bool Empty() const override { return FImage.Empty(); }
  void Draw(TCanvas& Canvas, const TRect& R) override;
  // Throws EFOpenError when the file cannot be opened, EInvalidGraphic with the
  // decoder's text for bad content or a file beyond the picture's caps; the picture
  // is empty then.
  void LoadFromFile(const std::string& FileName) override;

 private:
  TGIFImage FImage;
  TBitmap FFrame;
  int FFrameShown = -1;
};

// Registers TGIFGraphic with TPicture for "gif" ("CompuServe GIF Image").
void RegisterGIFPicture();
