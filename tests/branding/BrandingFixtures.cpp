/*
 * Builds small picture files in memory as byte strings, so tests can write exact bytes to disk.
 * The BMP and icon are assembled field by field: Put appends each header struct and pixel word in
 * memory order. JPEG and GIF bytes come from the encoders in the included headers. EMF and WMF
 * files are recorded through GDI and then copied out of the metafile handle. Both metafile
 * builders read the screen's DPI, so a picture asked for at Width x Height pixels is shown at that
 * size on the same screen.
 */
#include "BrandingFixtures.h"

#include <windows.h>

#include <cstring>

#include "JpegWriter.h"
#include "imaging/GifWriter.h"

namespace brandfx {

namespace {

template <class T>
void Put(std::string& Out, const T& Value) {
  // Copies the object's raw bytes, including any padding, in the machine's byte order; the Windows
  // header structs are laid out to match their file layout.
  Out.append(reinterpret_cast<const char*>(&Value), sizeof Value);
}

}  // namespace

std::string Bmp(int Width, int Height, uint32_t Colour) {
  // Each BMP row is padded to a multiple of 4 bytes. For example, Width 30 gives 90 bytes, padded
  // to 92, and Width 100 gives exactly 300.
  const int stride = (Width * 3 + 3) & ~3;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  // The total size is both headers plus one padded row per line; the data has no palette.
  fh.bfSize = fh.bfOffBits + stride * Height;
  ih.biSize = sizeof ih;
  ih.biWidth = Width;
  // A positive height means the rows are stored bottom-up. All rows are identical here, so their
  // order makes no difference.
  ih.biHeight = Height;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  std::string out;
  Put(out, fh);
  Put(out, ih);
  std::string row(static_cast<size_t>(stride), '\0');
  for (int x = 0; x < Width; ++x) {
    // Pixels are stored blue, green, red. For example, Colour 0x3366CC gives the bytes CC 66 33,
    // and the row's padding bytes stay zero.
    row[x * 3] = char(Colour & 255);
    row[x * 3 + 1] = char(Colour >> 8 & 255);
    row[x * 3 + 2] = char(Colour >> 16 & 255);
  }
  for (int y = 0; y < Height; ++y) out += row;
  return out;
}

std::string Icon(uint32_t Colour) {
  const int n = 32;
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = n;
  // An icon image's header counts the colour rows and the mask rows together, so it gives twice
  // the visible height.
  ih.biHeight = n * 2;  // colour rows and mask rows
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  // 40 header bytes + 32*32*4 colour bytes + 32 mask rows of 4 bytes (32 one-bit pixels each) =
  // 4264.
  const uint32_t imageBytes = sizeof ih + n * n * 4 + n * 4;  // mask rows of 4 bytes
  std::string out;
  // The directory header: reserved 0, type 1 (icon), count 1. The single 16-byte entry follows it.
  Put(out, uint16_t(0));
  Put(out, uint16_t(1));  // icon
  Put(out, uint16_t(1));  // one image
  Put(out, uint8_t(n));
  Put(out, uint8_t(n));
  Put(out, uint8_t(0));
  Put(out, uint8_t(0));
  Put(out, uint16_t(1));
  Put(out, uint16_t(32));
  Put(out, imageBytes);
  // The image data starts after the 6-byte directory header and the one 16-byte entry, at offset
  // 22.
  Put(out, uint32_t(6 + 16));
  Put(out, ih);
  // The top byte is forced to 0xFF, so every pixel is fully opaque whatever Colour holds.
  for (int i = 0; i < n * n; ++i) Put(out, uint32_t(0xFF000000u | Colour));
  out.append(static_cast<size_t>(n) * 4, '\0');  // mask: every pixel shown
  return out;
}

std::string Jpeg(int Width, int Height) {
  return jpegw::Encode(jpegw::Quadrants(Width, Height), Width, Height);
}

std::string Gif(int Width, int Height) {
  gifw::GifWriter w(Width, Height, gifw::Palette(4));
  w.Loop(0);
  for (uint8_t colour : {uint8_t(1), uint8_t(2)}) {
    gifw::GifWriter::Image img;
    img.width = Width;
    img.height = Height;
    img.pixels.assign(static_cast<size_t>(Width) * Height, colour);
    w.GraphicControl(20, 1).Frame(img);
  }
  gifw::Bytes b = w.Finish();
  return std::string(b.begin(), b.end());
}

std::string Emf(int Width, int Height) {
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The frame is in hundredths of a millimetre.
  RECT frame{0, 0, MulDiv(Width, 2540, dpiX), MulDiv(Height, 2540, dpiY)};
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(200, 30, 30));
  RECT r{0, 0, Width, Height};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The first call, with no buffer, returns the size. The second call fills a string of exactly
  // that size.
  UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  std::string out(size, '\0');
  GetEnhMetaFileBits(emf, size, reinterpret_cast<BYTE*>(out.data()));
  DeleteEnhMetaFile(emf);
  return out;
}

std::string Wmf(int Width, int Height, bool Placeable) {
  HDC dc = CreateMetaFileA(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(30, 160, 60));
  HGDIOBJ old = SelectObject(dc, brush);
  SetWindowExtEx(dc, Width, Height, nullptr);
  Rectangle(dc, 0, 0, Width, Height);
  SelectObject(dc, old);
  DeleteObject(brush);
  HMETAFILE wmf = CloseMetaFile(dc);
  UINT size = GetMetaFileBitsEx(wmf, 0, nullptr);
  std::string body(size, '\0');
  GetMetaFileBitsEx(wmf, size, body.data());
  DeleteMetaFile(wmf);
  // With Placeable set, a 22-byte header is put before the same records.
  if (!Placeable) return body;
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Units per inch 1440; the box is that many units per pixel at the screen's resolution.
  uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, uint16_t(MulDiv(Width, 1440, dpiX)),
                        uint16_t(MulDiv(Height, 1440, dpiY)), 1440, 0, 0};
  // The header's last word is the XOR of its first ten words. For example, 70 pixels at 96 dpi
  // gives a right edge of 70*1440/96 = 1050 units.
  uint16_t sum = 0;
  for (uint16_t w : words) sum ^= w;
  std::string out(reinterpret_cast<const char*>(words), sizeof words);
  Put(out, sum);
  return out + body;
}

}  // namespace brandfx
