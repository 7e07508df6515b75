// Bitmaps, icons and the picture holder.
#include <algorithm>
#include <map>

#include "ui/Graphics.h"

// ---- TBitmap ----

TBitmap::~TBitmap() { FreeDC(); }

void TBitmap::FreeDC() {
  // The canvas goes first, so its destructor restores its selections into the DC. Then the
  // original bitmap is put back, so the DIB is no longer selected, and only then is the DC
  // deleted.
  FCanvas.reset();
  if (FDC && FOldBitmap) SelectObject(FDC.Get(), FOldBitmap);
  FOldBitmap = nullptr;
  FDC.Reset();
}

void TBitmap::SetSize(int W, int H) {
  // Negative sizes are clamped to zero.
  W = std::max(0, W);
  H = std::max(0, H);
  // The same size with an existing handle keeps the content. A 0 x 0 request with no handle falls
  // through and still fires Changed.
  if (W == FWidth && H == FHeight && FHandle) return;
  // Destroys the canvas, so any TCanvas reference obtained from Canvas() is invalid after a size
  // change.
  FreeDC();
  FHandle.Reset();
  FBits = nullptr;
  FWidth = W;
  FHeight = H;
  if (W > 0 && H > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = W;
    bi.bmiHeader.biHeight = -H;  // top-down, so ScanLine(0) is the top row
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The DIB memory starts zeroed, which makes the content black. FBits points straight into it.
    FHandle.Reset(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!FHandle) {
      // The size is reset before throwing, so the bitmap is left empty rather than half-built.
      FWidth = FHeight = 0;
      throw EOutOfResources("Out of system resources (bitmap " + std::to_string(W) + " x " +
                            std::to_string(H) + ")");
    }
    FBits = static_cast<uint32_t*>(bits);
  }
  Changed();
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    // With no DIB the canvas has no DC, and every drawing call on it does nothing.
    if (FHandle) {
      FDC.Reset(CreateCompatibleDC(nullptr));
      FOldBitmap = SelectObject(FDC.Get(), FHandle.Get());
      FCanvas->SetHandle(FDC.Get());
    }
  }
  return *FCanvas;
}

uint32_t* TBitmap::ScanLine(int Y) {
  if (!FBits || Y < 0 || Y >= FHeight) return nullptr;
  // Pending GDI drawing is flushed before the caller touches the pixel memory directly.
  GdiFlush();
  // The row offset is Y times the width in pixels, computed in size_t so large bitmaps do not
  // overflow int.
  return FBits + static_cast<size_t>(Y) * static_cast<size_t>(FWidth);
}

void TBitmap::Draw(TCanvas& C, const TRect& R) {
  if (!FHandle || !C.HandleAllocated()) return;
  HDC src = Canvas().Handle();
  if (Transparent) {
    // With clDefault, the bottom-left pixel of the source becomes the key colour.
    COLORREF key = TransparentColor == clDefault
                       ? GetPixel(src, 0, FHeight - 1)
                       : ColorToRGB(TransparentColor);
    TransparentBlt(C.Handle(), R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, FWidth, FHeight, key);
  } else if (R.Width() == FWidth && R.Height() == FHeight) {
    BitBlt(C.Handle(), R.Left, R.Top, FWidth, FHeight, src, 0, 0, SRCCOPY);
  } else {
    int old = SetStretchBltMode(C.Handle(), HALFTONE);
    SetBrushOrgEx(C.Handle(), 0, 0, nullptr);
    StretchBlt(C.Handle(), R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, FWidth, FHeight, SRCCOPY);
    SetStretchBltMode(C.Handle(), old);
  }
}

void TBitmap::AssignHandle(HBITMAP Source) {
  BITMAP bm{};
  if (!Source || !GetObjectA(Source, sizeof bm, &bm)) throw EInvalidGraphic("Invalid bitmap");
  // The height is taken as its absolute value because top-down sources report it as negative.
  SetSize(bm.bmWidth, std::abs(bm.bmHeight));
  UniqueDC srcDC(CreateCompatibleDC(nullptr));
  SelectGuard sel(srcDC.Get(), Source);
  BitBlt(Canvas().Handle(), 0, 0, FWidth, FHeight, srcDC.Get(), 0, 0, SRCCOPY);
  // SetSize has already fired Changed if the size differed; this call reports the new content.
  Changed();
}

void TBitmap::Assign(const TBitmap& Source) {
  if (&Source == this) return;
  if (!Source.FHandle) {
    // An empty source gives an empty bitmap, though the transparency settings are still copied.
    SetSize(0, 0);
  } else {
    AssignHandle(Source.FHandle.Get());
  }
  Transparent = Source.Transparent;
  TransparentColor = Source.TransparentColor;
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  // The existence check comes first, so a missing file raises EFOpenError and unreadable content
  // raises EInvalidGraphic.
  if (GetFileAttributesA(FileName.c_str()) == INVALID_FILE_ATTRIBUTES)
    throw EFOpenError("Cannot open file \"" + FileName + "\".");
  UniqueBitmap loaded(static_cast<HBITMAP>(
      LoadImageA(nullptr, FileName.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
  if (!loaded) throw EInvalidGraphic("Bitmap image is not valid: \"" + FileName + "\".");
  // The loaded bitmap is copied into this one's DIB and freed when `loaded` leaves scope.
  AssignHandle(loaded.Get());
}

// ---- TIcon ----

void TIcon::SetHandle(HICON Icon) {
  FHandle.Reset(Icon);
  // The size stays 0 x 0 when the icon is null or its info cannot be read.
  FWidth = FHeight = 0;
  ICONINFO ii{};
  if (Icon && GetIconInfo(Icon, &ii)) {
    BITMAP bm{};
    HBITMAP b = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
    if (GetObjectA(b, sizeof bm, &bm)) {
      FWidth = bm.bmWidth;
      // A mask-only icon stacks two masks vertically, so the height is halved; for example, a 32 x
      // 64 mask gives 32 x 32.
      FHeight = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    // GetIconInfo hands back bitmaps that the caller must delete.
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
  }
  Changed();
}

void TIcon::LoadFromFile(const std::string& FileName) {
  if (GetFileAttributesA(FileName.c_str()) == INVALID_FILE_ATTRIBUTES)
    throw EFOpenError("Cannot open file \"" + FileName + "\".");
  HICON h = static_cast<HICON>(LoadImageA(nullptr, FileName.c_str(), IMAGE_ICON, 0, 0,
                                          LR_LOADFROMFILE | LR_DEFAULTSIZE));
  if (!h) throw EInvalidGraphic("Icon image is not valid: \"" + FileName + "\".");
  SetHandle(h);
}

void TIcon::Draw(TCanvas& C, const TRect& R) {
  if (FHandle && C.HandleAllocated())
    DrawIconEx(C.Handle(), R.Left, R.Top, FHandle.Get(), R.Width(), R.Height(), 0, nullptr, DI_NORMAL);
}

// ---- TPicture ----

namespace {
struct TFileFormat {
  TPicture::Factory Make;
  std::string Description;
};
std::map<std::string, TFileFormat>& Formats() {
  // Built on first use with BMP and icon entries, which a registration can replace.
  static std::map<std::string, TFileFormat> f = {
      {"bmp", {[] { return std::unique_ptr<TGraphic>(new TBitmap); }, "Bitmaps"}},
      {"ico", {[] { return std::unique_ptr<TGraphic>(new TIcon); }, "Icons"}},
  };
  return f;
}
}  // namespace

void TPicture::RegisterFileFormat(const std::string& Extension, Factory Make,
                                  const std::string& Description) {
  // Keys are lowercased, and assignment overwrites, so the latest registration for an extension
  // wins.
  Formats()[LowerCase(Extension)] = {std::move(Make), Description};
}

std::string TPicture::FileFormatDescription(const std::string& Extension) {
  auto it = Formats().find(LowerCase(Extension));
  return it == Formats().end() ? std::string() : it->second.Description;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> G) {
  FGraphic = std::move(G);
  // This replaces any OnChange the graphic had with one that forwards to the picture.
  if (FGraphic) FGraphic->OnChange = [this] { Changed(); };
  Changed();
}

TBitmap& TPicture::Bitmap() {
  auto* b = dynamic_cast<TBitmap*>(FGraphic.get());
  if (!b) {
    // Any non-bitmap graphic is discarded here.
    SetGraphic(std::make_unique<TBitmap>());
    b = static_cast<TBitmap*>(FGraphic.get());
  }
  return *b;
}

void TPicture::LoadFromFile(const std::string& FileName) {
  size_t dot = FileName.find_last_of('.');
  size_t slash = FileName.find_last_of("\\/");
  // An extension counts only when the last dot comes after the last separator. For example,
  // "dir.v2\pic" gives "" and "Pic.BMP" gives "bmp". An empty extension then fails the lookup.
  std::string ext = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                        ? std::string()
                        : LowerCase(FileName.substr(dot + 1));
  auto it = Formats().find(ext);
  if (it == Formats().end())
    throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  std::unique_ptr<TGraphic> g = it->second.Make();
  // Loading into a fresh graphic before SetGraphic means a throw leaves the current picture
  // untouched.
  g->LoadFromFile(FileName);
  SetGraphic(std::move(g));
}
