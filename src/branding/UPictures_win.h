// Still picture kinds the banner needs beyond bitmaps and icons: JPEG (libjpeg) and
// metafiles (WMF, EMF), plus loading any registered kind from a file whose own name
// says nothing about its content (the banner picture files "dbimg<n>.dat").
#pragma once

#include <memory>
#include <string>

#include "ui/Graphics.h"

// A JPEG picture, decoded once into a bitmap.
class TJPEGImage : public TGraphic {
 public:
  int Width() const override { return FBitmap.Width(); }
  int Height() const override { return FBitmap.Height(); }
  void Draw(TCanvas& Canvas, const TRect& R) override;
  // Throws EFOpenError or EReadError when the file cannot be read, EInvalidGraphic
  // for bad content; the previous picture stays then.
  void LoadFromFile(const std::string& FileName) override;
  void LoadFromMemory(const uint8_t* Data, size_t Size);

 private:
  TBitmap FBitmap;
};

// An enhanced metafile; a Windows metafile with a placeable header is converted to
// one. Its size in pixels comes from the metafile's frame at the screen's resolution.
class TMetafile : public TGraphic {
 public:
  TMetafile() = default;
  ~TMetafile() override;
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void Draw(TCanvas& Canvas, const TRect& R) override;
  // Throws EFOpenError or EReadError when the file cannot be read, EInvalidGraphic for
  // bad content (a WMF without a placeable header has no size and is refused).
  void LoadFromFile(const std::string& FileName) override;
  HENHMETAFILE Handle() const { return FHandle; }

 private:
  void SetHandle(HENHMETAFILE H, int W, int H2);
  HENHMETAFILE FHandle = nullptr;
  int FWidth = 0, FHeight = 0;
};

// Registers "jpg", "jpeg", "wmf", "emf" and the GIF picture with TPicture. Idempotent.
void RegisterBrandingPictureFormats();

// A new, empty graphic for a file-name extension (lower case, no dot): bmp, ico, wmf,
// emf, jpg, jpeg, gif. Throws EInvalidGraphic for any other extension.
std::unique_ptr<TGraphic> NewGraphicForExtension(const std::string& Extension);

// Loads FileName as a picture of the kind Extension names and puts it into Picture.
// Throws like TPicture::LoadFromFile; the previous picture stays on failure.
void LoadPictureAs(TPicture& Picture, const std::string& FileName, const std::string& Extension);

// The whole file. Throws EFOpenError for a missing or unreadable file (a folder
// counts as missing) and EReadError for one larger than MaxBytes.
std::string ReadFileLimited(const std::string& FileName, size_t MaxBytes);
