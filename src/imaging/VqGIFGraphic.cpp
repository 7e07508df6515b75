#include "imaging/VqGIFGraphic.h"

#include <cstring>
#include <fstream>

void GIFPixelsToBitmap(const uint32_t* pixels, int width, int height, TBitmap& bmp) {
  if (bmp.Width() != width || bmp.Height() != height) bmp.SetSize(width, height);
  GdiFlush();  // pending GDI drawing into the DIB must land before we write it directly
  for (int y = 0; y < height; ++y)
    if (uint32_t* row = bmp.ScanLine(y)) std::memcpy(row, pixels + size_t(y) * width, size_t(width) * 4);
}

void TGIFGraphic::Draw(TCanvas& Canvas, const TRect& R) {
  const int index = FImage.FrameIndex();
  if (index < 0) return;
  TGIFFrame& frame = FImage.Frames()[index];
  if (FFrameShown != index) {
    const TGIFBitmap& src = FImage.GetFrameBitmap(index);
    std::vector<uint32_t> pixels(src.Pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = GIFPixel(src.Palette[src.Pixels[i]]);
    GIFPixelsToBitmap(pixels.data(), src.Width, src.Height, FFrame);
    FFrameShown = index;
  }
  FFrame.Transparent = frame.TransparentColor.has_value();
  if (frame.TransparentColor) FFrame.TransparentColor = GIFPixelToColor(GIFPixel(*frame.TransparentColor));
  FFrame.Draw(Canvas, R);
}

void TGIFGraphic::LoadFromFile(const std::string& FileName) {
  std::ifstream file(FileName, std::ios::binary);
  if (!file) throw EFOpenError("Cannot open file \"" + FileName + "\"");
  FFrameShown = -1;
  try {
    FImage.LoadFromStream(file);
  } catch (const EGIFError& e) {
    throw EInvalidGraphic(e.what());
  }
  Changed();
}

void RegisterGIFPicture() {
  TPicture::RegisterFileFormat(GIFFileExtension, [] { return std::make_unique<TGIFGraphic>(); });
}
