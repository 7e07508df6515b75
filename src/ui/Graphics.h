// Colours, fonts, pens, brushes, the canvas and still pictures over GDI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Classes.h"
#include "ui/Types.h"
#include "ui/WinHandles.h"

// Red in the low byte. Values with the top bit set name a system colour (COLOR_x).
using TColor = uint32_t;

constexpr TColor clSystemColor = 0x80000000u;
constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR;
constexpr TColor clBackground = clSystemColor | COLOR_BACKGROUND;
constexpr TColor clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION;
constexpr TColor clMenu = clSystemColor | COLOR_MENU;
constexpr TColor clWindow = clSystemColor | COLOR_WINDOW;
constexpr TColor clWindowFrame = clSystemColor | COLOR_WINDOWFRAME;
constexpr TColor clMenuText = clSystemColor | COLOR_MENUTEXT;
constexpr TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
constexpr TColor clCaptionText = clSystemColor | COLOR_CAPTIONTEXT;
constexpr TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;
constexpr TColor clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT;
constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
constexpr TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
constexpr TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
constexpr TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
constexpr TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
constexpr TColor cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW;
constexpr TColor cl3DLight = clSystemColor | COLOR_3DLIGHT;
constexpr TColor clInfoText = clSystemColor | COLOR_INFOTEXT;
constexpr TColor clInfoBk = clSystemColor | COLOR_INFOBK;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The COLORREF of a colour (system colours resolved now).
COLORREF ColorToRGB(TColor Color);
constexpr TColor RGBColor(int R, int G, int B) {
  return TColor(R & 255) | (TColor(G & 255) << 8) | (TColor(B & 255) << 16);
}

using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// Logical font; Handle() makes the HFONT on demand. Height > 0 is the cell
// height in pixels, < 0 the character height; Size is in points (screen DPI).
class TFont {
 public:
  TFont();
  TFont(const TFont& O);
  TFont& operator=(const TFont& O) { Assign(O); return *this; }
  void Assign(const TFont& O);

  const std::string& Name() const { return FName; }
  void SetName(const std::string& V);
  int Height() const { return FHeight; }
  void SetHeight(int V);
  int Size() const;
  void SetSize(int Points);
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles V);
  int CharSet() const { return FCharSet; }
  void SetCharSet(int V);
  int Orientation() const { return FOrientation; }  // tenths of a degree
  void SetOrientation(int V);

  // Owned by the font; valid until the next change after the following one.
  HFONT Handle();
  std::function<void()> OnChange;

 private:
  void Changed();
  std::string FName = "Arial";
  int FHeight = 14;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  int FCharSet = DEFAULT_CHARSET;
  int FOrientation = 0;
  UniqueFont FHandle, FRetired;
};

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psDash, psDot, psClear };

class TBrush {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle V);
  HBRUSH Handle();

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  UniqueBrush FHandle, FRetired;
};

class TPen {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor V);
  int Width() const { return FWidth; }
  void SetWidth(int V);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle V);
  HPEN Handle();

 private:
  void Reset();
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  UniquePen FHandle, FRetired;
};

class TGraphic;

// Draws on a DC it does not own (SetHandle); restores the DC's original
// objects when the handle changes or the canvas goes away.
class TCanvas {
 public:
  TCanvas() = default;
  explicit TCanvas(HDC DC) { SetHandle(DC); }
  ~TCanvas() { SetHandle(nullptr); }
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC Handle() const { return FDC; }
  void SetHandle(HDC DC);
  bool HandleAllocated() const { return FDC != nullptr; }

  TFont& Font() { return FFont; }
  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }

  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);  // one-pixel frame in the brush colour
  void Rectangle(int L, int T, int R, int B);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(int L, int T, int R, int B);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Polyline(const std::vector<TPoint>& Points);
  void Polygon(const std::vector<TPoint>& Points);
  void TextOut(int X, int Y, const std::string& Text);
  // Text clipped to R, drawn at (X, Y).
  void TextRect(const TRect& R, int X, int Y, const std::string& Text);
  // DrawTextA with the given DT_ flags; returns the text height.
  int DrawText(const std::string& Text, TRect& R, unsigned Flags);
  int TextWidth(const std::string& Text);
  int TextHeight(const std::string& Text);
  SIZE TextExtent(const std::string& Text);
  void Draw(int X, int Y, TGraphic& Graphic);
  void StretchDraw(const TRect& R, TGraphic& Graphic);
  void SetPixel(int X, int Y, TColor C);

 private:
  void RequireFont();
  void RequirePen();
  void RequireBrush();
  void Restore();
  HDC FDC = nullptr;
  HGDIOBJ FOldFont = nullptr, FOldPen = nullptr, FOldBrush = nullptr;
  TFont FFont;
  TBrush FBrush;
  TPen FPen;
};

// A picture that can draw itself.
class TGraphic : public TObject {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() <= 0 || Height() <= 0; }
  virtual void Draw(TCanvas& Canvas, const TRect& R) = 0;
  // Throw EFOpenError for a missing file and EInvalidGraphic for bad content.
  virtual void LoadFromFile(const std::string& FileName) = 0;
  bool Transparent = false;
  std::function<void()> OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange();
  }
};

class EInvalidGraphic : public Exception { using Exception::Exception; };

// A 32-bit top-down DIB section with its own memory DC.
class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  TBitmap(int W, int H) { SetSize(W, H); }
  ~TBitmap() override;
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetSize(int W, int H);  // content becomes black
  void SetWidth(int W) { SetSize(W, FHeight); }
  void SetHeight(int H) { SetSize(FWidth, H); }
  TCanvas& Canvas();
  HBITMAP Handle() const { return FHandle.Get(); }
  // Row Y as BGRA pixels; nullptr outside the bitmap.
  uint32_t* ScanLine(int Y);
  void Draw(TCanvas& Canvas, const TRect& R) override;
  void LoadFromFile(const std::string& FileName) override;  // BMP
  // Copies any bitmap (device-dependent or DIB) into this one.
  void AssignHandle(HBITMAP Source);
  void Assign(const TBitmap& Source);
  // Colour treated as transparent when Transparent is set (clDefault: the bottom-left pixel).
  TColor TransparentColor = clDefault;

 private:
  void FreeDC();
  int FWidth = 0, FHeight = 0;
  uint32_t* FBits = nullptr;
  UniqueBitmap FHandle;
  UniqueDC FDC;
  HGDIOBJ FOldBitmap = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
};

class TIcon : public TGraphic {
 public:
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void Draw(TCanvas& Canvas, const TRect& R) override;
  void LoadFromFile(const std::string& FileName) override;
  HICON Handle() const { return FHandle.Get(); }
  // Takes ownership of Icon.
  void SetHandle(HICON Icon);

 private:
  UniqueIcon FHandle;
  int FWidth = 0, FHeight = 0;
};

// Holds one graphic of any registered kind; the kind is chosen by file extension.
class TPicture {
 public:
  using Factory = std::function<std::unique_ptr<TGraphic>()>;
  // Extension without the dot, any case ("gif"), with the description a file
  // dialog's filter shows ("CompuServe GIF Image"). Later registrations win.
  static void RegisterFileFormat(const std::string& Extension, Factory Make,
                                 const std::string& Description = {});
  // The description registered for Extension; empty when none is registered.
  static std::string FileFormatDescription(const std::string& Extension);

  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> G);
  // The bitmap, replacing any other graphic by an empty bitmap first.
  TBitmap& Bitmap();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // Throws EFOpenError (missing file) or EInvalidGraphic (unknown extension or bad
  // content); the previous picture stays when loading fails.
  void LoadFromFile(const std::string& FileName);
  void Clear() { SetGraphic(nullptr); }
  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::unique_ptr<TGraphic> FGraphic;
};

// Screen pixels per logical inch (vertical).
int ScreenPixelsPerInch();
