/*
 * Adds JPEG and metafile graphics to the picture system, plus a loader that picks the graphic kind
 * from a given extension instead of the file's own name. Both graphics read the whole file through
 * ReadFileLimited, with a cap of 64 MiB. JPEG bytes are decoded by DecodeJpeg into a bitmap. A
 * metafile becomes an enhanced metafile handle that the object owns and deletes.
 * RegisterBrandingPictureFormats must run before TPicture can load these extensions itself;
 * LoadPictureAs needs no registration, since it builds the graphic directly.
 */
#include "branding/UPictures_win.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "branding/UJpegDecode.h"
#include "imaging/VqGIFGraphic.h"
#include "ui/SysUtils.h"

namespace {

constexpr size_t kMaxPictureFile = 64u * 1024u * 1024u;

}  // namespace

std::string ReadFileLimited(const std::string& FileName, size_t MaxBytes) {
  DWORD attr = GetFileAttributesA(FileName.c_str());
  // A folder fails here with the same open error as a missing file.
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY))
    throw EFOpenError("Cannot open file \"" + FileName + "\".");
  // Opening at the end lets tellg give the size without reading the file.
  std::ifstream in(FileName, std::ios::binary | std::ios::ate);
  if (!in) throw EFOpenError("Cannot open file \"" + FileName + "\".");
  std::streamoff size = in.tellg();
  if (size < 0) throw EFOpenError("Cannot read file \"" + FileName + "\".");
  // The size is checked before any buffer is made, so an oversized file never gets one.
  if (static_cast<uint64_t>(size) > MaxBytes)
    throw EReadError("File is too large: \"" + FileName + "\".");
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  // An empty file returns an empty string without a read.
  if (size > 0 && !in.read(bytes.data(), size))
    throw EFOpenError("Cannot read file \"" + FileName + "\".");
  return bytes;
}

// ---- TJPEGImage ----

void TJPEGImage::Draw(TCanvas& Canvas, const TRect& R) { FBitmap.Draw(Canvas, R); }

void TJPEGImage::LoadFromMemory(const uint8_t* Data, size_t Size) {
  TJpegPixels px;
  std::string error;
  // FBitmap is touched only after decoding succeeds, so on failure the previous picture stays.
  if (!DecodeJpeg(Data, Size, px, error)) throw EInvalidGraphic(error);
  GIFPixelsToBitmap(px.Pixels.data(), px.Width, px.Height, FBitmap);
  Changed();
}

void TJPEGImage::LoadFromFile(const std::string& FileName) {
  std::string bytes = ReadFileLimited(FileName, kMaxPictureFile);
  try {
    LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  } catch (const EInvalidGraphic& e) {
    // Only content errors get the file name added; open and read errors from ReadFileLimited pass
    // through unchanged.
    throw EInvalidGraphic(e.Message() + " (\"" + FileName + "\")");
  }
}

// ---- TMetafile ----

namespace {

// The 22-byte header that placeable Windows metafiles carry before the metafile.
#pragma pack(push, 1)
struct TPlaceableHeader {
  uint32_t Key;
  uint16_t Handle;
  int16_t Left, Top, Right, Bottom;
  uint16_t Inch;
  uint32_t Reserved;
  uint16_t Checksum;
};
#pragma pack(pop)
// Packing to one byte makes the struct match the file's 22 bytes, so the memcpy below fills it
// field by field.
static_assert(sizeof(TPlaceableHeader) == 22);
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;

int ScreenPixelsX() {
  HDC dc = GetDC(nullptr);
  int v = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  // When the screen reports no resolution, 96 is used.
  return v > 0 ? v : 96;
}

}  // namespace

TMetafile::~TMetafile() {
  if (FHandle) DeleteEnhMetaFile(FHandle);
}

void TMetafile::SetHandle(HENHMETAFILE H, int W, int H2) {
  // The object owns its handle: the previous one is deleted before the new one is taken.
  if (FHandle) DeleteEnhMetaFile(FHandle);
  FHandle = H;
  FWidth = W;
  FHeight = H2;
  Changed();
}

void TMetafile::Draw(TCanvas& Canvas, const TRect& R) {
  if (!FHandle || !Canvas.HandleAllocated()) return;
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  PlayEnhMetaFile(Canvas.Handle(), FHandle, &r);
}

void TMetafile::LoadFromFile(const std::string& FileName) {
  std::string bytes = ReadFileLimited(FileName, kMaxPictureFile);
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  const int dpiX = ScreenPixelsX(), dpiY = ScreenPixelsPerInch();
  auto invalid = [&] { return EInvalidGraphic("Metafile is not valid: \"" + FileName + "\"."); };

  ENHMETAHEADER eh;
  if (bytes.size() >= sizeof eh) {
    // The header is copied out rather than read in place, since the string's bytes carry no
    // alignment for the struct.
    std::memcpy(&eh, data, sizeof eh);
    if (eh.iType == EMR_HEADER && eh.dSignature == ENHMETA_SIGNATURE) {
      HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), data);
      if (!h) throw invalid();
      // The frame is in hundredths of a millimetre and inclusive.
      int w = MulDiv(eh.rclFrame.right - eh.rclFrame.left, dpiX, 2540);
      int hgt = MulDiv(eh.rclFrame.bottom - eh.rclFrame.top, dpiY, 2540);
      if (w <= 0 || hgt <= 0) {
        // The bounds are used when the frame gives no positive size; they are inclusive, hence the
        // added 1.
        w = eh.rclBounds.right - eh.rclBounds.left + 1;
        hgt = eh.rclBounds.bottom - eh.rclBounds.top + 1;
      }
      if (w <= 0 || hgt <= 0) {
        // SetHandle has not taken the handle yet, so it is deleted here before the throw.
        DeleteEnhMetaFile(h);
        throw invalid();
      }
      SetHandle(h, w, hgt);
      return;
    }
  }
  TPlaceableHeader ph;
  // At least one byte must follow the header, so a file of only a header is refused.
  if (bytes.size() <= sizeof ph) throw invalid();
  std::memcpy(&ph, data, sizeof ph);
  if (ph.Key != kPlaceableKey || ph.Inch == 0) throw invalid();
  // For example, a width of 1440 units with Inch 1440 at 96 pixels per inch gives 96 pixels.
  int w = MulDiv(ph.Right - ph.Left, dpiX, ph.Inch);
  int hgt = MulDiv(ph.Bottom - ph.Top, dpiY, ph.Inch);
  if (w <= 0 || hgt <= 0) throw invalid();
  // The picture is played into the frame given in its own units (MM_ANISOTROPIC).
  METAFILEPICT mp{MM_ANISOTROPIC, MulDiv(w, 2540, dpiX), MulDiv(hgt, 2540, dpiY), nullptr};
  // Only the bytes after the placeable header are passed, since that header is not part of the
  // metafile itself.
  HENHMETAFILE h = SetWinMetaFileBits(static_cast<UINT>(bytes.size() - sizeof ph), data + sizeof ph,
                                      nullptr, &mp);
  if (!h) throw invalid();
  SetHandle(h, w, hgt);
}

// ---- registration and loading by extension ----

std::unique_ptr<TGraphic> NewGraphicForExtension(const std::string& Extension) {
  std::string ext = LowerCase(Extension);
  // The extension is lower-cased first, so "JPG" and "Jpeg" also match.
  if (ext == "bmp") return std::make_unique<TBitmap>();
  if (ext == "ico") return std::make_unique<TIcon>();
  if (ext == "wmf" || ext == "emf") return std::make_unique<TMetafile>();
  if (ext == "jpg" || ext == "jpeg") return std::make_unique<TJPEGImage>();
  if (ext == "gif") return std::make_unique<TGIFGraphic>();
  throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
}

void RegisterBrandingPictureFormats() {
  static bool done = false;
  // Later calls return at once, so each format is registered only on the first call.
  if (done) return;
  done = true;
  for (const char* ext : {"jpg", "jpeg", "wmf", "emf"})
    TPicture::RegisterFileFormat(ext, [e = std::string(ext)] { return NewGraphicForExtension(e); });
  RegisterGIFPicture();
}

void LoadPictureAs(TPicture& Picture, const std::string& FileName, const std::string& Extension) {
  std::unique_ptr<TGraphic> g = NewGraphicForExtension(Extension);
  // Loading goes into the new graphic first, and Picture changes only after it succeeds, so a
  // throw leaves the previous picture in place.
  g->LoadFromFile(FileName);
  Picture.SetGraphic(std::move(g));
}
