#include "skin/lwSkinBitmap_win.h"

#include <cstring>

HBITMAP lwCreateBitmap(const TlwPixelBuffer& Picture) {
  if (Picture.Empty()) return nullptr;
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Picture.Width;
  Info.bmiHeader.biHeight = -Picture.Height;  // top-down, like the buffer
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  void* Bits = nullptr;
  HBITMAP Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (!Bitmap || !Bits) {
    if (Bitmap) DeleteObject(Bitmap);
    return nullptr;
  }
  // Rows of a 32-bit section need no padding: the buffer's layout is the section's layout.
  std::memcpy(Bits, Picture.Pixels.data(), Picture.Pixels.size() * sizeof(uint32_t));
  GdiFlush();
  return Bitmap;
}
