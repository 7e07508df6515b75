/*
 * Turns decoded GIF frames into device bitmaps and draws them for TPicture. Draw maps the current
 * frame's palette indexes to 0x00RRGGBB pixels, copies them into the cached bitmap FFrame, and
 * redoes that only when the frame index differs from FFrameShown. LoadFromFile resets that cache
 * and reports open and content errors as picture exceptions.
 */
#include "imaging/VqGIFGraphic.h"

#include <cstring>
#include <fstream>

void GIFPixelsToBitmap(const uint32_t* pixels, int width, int height, TBitmap& bmp) {
  if (bmp.Width() != width || bmp.Height() != height) bmp.SetSize(width, height);
  GdiFlush();  // pending GDI drawing into the DIB must land before we write it directly
  for (int y = 0; y < height; ++y)
    if (uint32_t* row = bmp.ScanLine(y)) std::memcpy(row, pixels + size_t(y) * width, size_t(width) * 4);
}

void GIFPixelsToBitmapRect(const uint32_t* pixels, int width, const TGIFRect& r, TBitmap& bmp) {
  if (r.Empty()) return;
  GdiFlush();
  for (int y = r.Top; y < r.Bottom; ++y)
    if (uint32_t* row = bmp.ScanLine(y))
      std::memcpy(row + r.Left, pixels + size_t(y) * width + r.Left, size_t(r.Right - r.Left) * 4);
}

void TGIFGraphic::Draw(TCanvas& Canvas, const TRect& R) {
  const int index = FImage.FrameIndex();
  if (index < 0) return;
  TGIFFrame& frame = FImage.Frames()[index];
  if (FFrameShown != index) {
    const TGIFBitmap& src = FImage.GetFrameBitmap(index);
    // src.Pixels can be shorter than Width * Height when the data stopped early; the pixels it
    // does not cover keep palette entry 0.
    std::vector<uint32_t> pixels(size_t(src.Width) * src.Height, GIFPixel(src.Palette[0]));
    for (size_t i = 0; i < src.Pixels.size(); ++i) pixels[i] = GIFPixel(src.Palette[src.Pixels[i]]);
    GIFPixelsToBitmap(pixels.data(), src.Width, src.Height, FFrame);
    FFrameShown = index;
  }
  if (FFrame.Width() <= 0 || FFrame.Height() <= 0 || frame.FrameWidth == 0 || frame.FrameHeight == 0)
    return;
  FFrame.Transparent = frame.TransparentColor.has_value();
  if (frame.TransparentColor) FFrame.TransparentColor = GIFPixelToColor(GIFPixel(*frame.TransparentColor));
  // The bitmap is the frame's top-left part that lies on the screen: it takes the
  // same share of R.
  const TRect part{R.Left, R.Top, R.Left + MulDiv(R.Width(), FFrame.Width(), frame.FrameWidth),
                   R.Top + MulDiv(R.Height(), FFrame.Height(), frame.FrameHeight)};
  FFrame.Draw(Canvas, part);
}

void TGIFGraphic::LoadFromFile(const std::string& FileName) {
  // Without this reset, a new file whose current frame has the same index as before would be drawn
  // from the old file's bitmap.
  FFrameShown = -1;
  std::ifstream file(FileName, std::ios::binary);
  if (!file) {
    FImage.Clear();
    Changed();
    throw EFOpenError("Cannot open file \"" + FileName + "\"");
  }
  try {
    FImage.LoadFromFile(FileName);
  } catch (const EGIFError& e) {
    Changed();
    throw EInvalidGraphic(e.what());
  }
  Changed();
}

void RegisterGIFPicture() {
  TPicture::RegisterFileFormat(GIFFileExtension, [] { return std::make_unique<TGIFGraphic>(); },
                               GIFFileDescription);
}
