/*
 * Converts TColor values to GDI colour references and wraps fonts, brushes and pens whose GDI
 * handles are built lazily by Handle() and dropped whenever a property that feeds the handle
 * changes. A dropped handle is parked in a retired slot rather than destroyed, because a DC may
 * still have it selected until the canvas next selects the fresh one. The canvas draws onto a
 * borrowed DC: each drawing call first selects the current font, pen or brush (the Require*
 * helpers), keeping only the first object each one displaced so Restore can put the DC back as it
 * was. Every drawing call does nothing while no DC is set.
 */
#include "ui/Graphics.h"

COLORREF ColorToRGB(TColor Color) {
  // System colours carry their COLOR_ index in the low byte, so masking the rest off gives the
  // index and GetSysColor resolves it to the current value at call time.
  if (Color & clSystemColor) return GetSysColor(static_cast<int>(Color & 0xFF));
  // Neither clNone nor clDefault holds a colour of its own, so both come out as black here.
  if (Color == clNone || Color == clDefault) return RGB(0, 0, 0);
  // Plain colours already keep red in the low byte, the same layout as COLORREF, so only the top
  // byte is cleared.
  return static_cast<COLORREF>(Color & 0xFFFFFF);
}

int ScreenPixelsPerInch() {
  // Computed once, on the first call; later DPI changes are not seen. It falls back to 96 when no
  // screen DC is obtained or the query returns zero or less.
  static int dpi = [] {
    WindowDC dc(nullptr);
    int v = dc.Get() ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 96;
    return v > 0 ? v : 96;
  }();
  return dpi;
}

// ---- TFont ----

TFont::TFont() = default;

// Assign does not copy OnChange, so a copy starts with no listener.
TFont::TFont(const TFont& O) { Assign(O); }

void TFont::Assign(const TFont& O) {
  // Self-assignment returns early, so it neither retires the handle nor fires OnChange.
  if (this == &O) return;
  FName = O.FName;
  FHeight = O.FHeight;
  FColor = O.FColor;
  FStyle = O.FStyle;
  FCharSet = O.FCharSet;
  FOrientation = O.FOrientation;
  // Fires once after all fields are copied, even when none of them differed.
  Changed();
}

// A retired handle is destroyed only when a later change retires a newer one, so a handle outlives
// exactly one further change made after it was built.
void TFont::Changed() {
  // The old handle may still be selected in a DC; keep it alive one change longer.
  if (FHandle) FRetired = std::move(FHandle);
  // Listeners run after the handle is dropped, so a Handle() call made from OnChange builds the
  // new font.
  if (OnChange) OnChange();
}

void TFont::SetName(const std::string& V) {
  if (V != FName) {
    FName = V;
    Changed();
  }
}

void TFont::SetHeight(int V) {
  if (V != FHeight) {
    FHeight = V;
    Changed();
  }
}

// A negative height is the character height. For example, -16 at 96 dpi gives -MulDiv(-16, 72, 96)
// = 12 points. A positive (cell) height yields a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, ScreenPixelsPerInch()); }

// 12 points at 96 dpi gives -MulDiv(12, 96, 72) = -16, a character height. Going through SetHeight
// keeps its change check.
void TFont::SetSize(int Points) { SetHeight(-MulDiv(Points, ScreenPixelsPerInch(), 72)); }

void TFont::SetColor(TColor V) {
  if (V != FColor) {
    FColor = V;
    // Colour is not part of the HFONT; only listeners care.
    if (OnChange) OnChange();
  }
}

void TFont::SetStyle(TFontStyles V) {
  if (V != FStyle) {
    FStyle = V;
    Changed();
  }
}

void TFont::SetCharSet(int V) {
  if (V != FCharSet) {
    FCharSet = V;
    Changed();
  }
}

void TFont::SetOrientation(int V) {
  if (V != FOrientation) {
    FOrientation = V;
    Changed();
  }
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONTA lf{};
    lf.lfHeight = FHeight;
    // Escapement and orientation are set together, so the baseline and the glyphs rotate by the
    // same tenths of a degree.
    lf.lfEscapement = lf.lfOrientation = FOrientation;
    lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (FStyle & fsItalic) ? 1 : 0;
    lf.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(FCharSet);
    lf.lfQuality = DEFAULT_QUALITY;
    // lstrcpynA copies at most LF_FACESIZE - 1 characters plus the terminator, so longer names are
    // cut off.
    lstrcpynA(lf.lfFaceName, FName.c_str(), LF_FACESIZE);
    FHandle.Reset(CreateFontIndirectA(&lf));
    // When the font cannot be created, the stock GUI font stands in, so callers always get a
    // handle.
    if (!FHandle) FHandle.Reset(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  }
  return FHandle.Get();
}

// ---- TBrush / TPen ----

void TBrush::SetColor(TColor V) {
  if (V == FColor) return;
  FColor = V;
  // The brush retires its handle the way the font does, but it has no listener to notify.
  if (FHandle) FRetired = std::move(FHandle);
}

void TBrush::SetStyle(TBrushStyle V) {
  if (V == FStyle) return;
  FStyle = V;
  if (FHandle) FRetired = std::move(FHandle);
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    // A clear brush is hollow, and its colour is ignored.
    if (FStyle == bsClear) {
      LOGBRUSH lb{BS_HOLLOW, 0, 0};
      FHandle.Reset(CreateBrushIndirect(&lb));
    } else {
      // A system colour is frozen at its value when the handle is built; a later system change
      // only shows once a property change rebuilds the handle.
      FHandle.Reset(CreateSolidBrush(ColorToRGB(FColor)));
    }
  }
  return FHandle.Get();
}

void TPen::Reset() {
  if (FHandle) FRetired = std::move(FHandle);
}
void TPen::SetColor(TColor V) {
  if (V != FColor) {
    FColor = V;
    Reset();
  }
}
void TPen::SetWidth(int V) {
  if (V != FWidth) {
    FWidth = V;
    Reset();
  }
}
void TPen::SetStyle(TPenStyle V) {
  if (V != FStyle) {
    FStyle = V;
    Reset();
  }
}

HPEN TPen::Handle() {
  if (!FHandle) {
    // Any style other than clear, dash or dot falls back to solid.
    int style = FStyle == psClear ? PS_NULL : FStyle == psDash ? PS_DASH : FStyle == psDot ? PS_DOT : PS_SOLID;
    FHandle.Reset(CreatePen(style, FWidth, ColorToRGB(FColor)));
  }
  return FHandle.Get();
}

// ---- TCanvas ----

void TCanvas::Restore() {
  if (!FDC) return;
  if (FOldFont) SelectObject(FDC, FOldFont);
  if (FOldPen) SelectObject(FDC, FOldPen);
  if (FOldBrush) SelectObject(FDC, FOldBrush);
  // Cleared so the next Require call records the originals afresh.
  FOldFont = FOldPen = FOldBrush = nullptr;
}

void TCanvas::SetHandle(HDC DC) {
  // Ignoring the same DC keeps the remembered originals valid. Otherwise the originals go back
  // into the old DC before switching. The destructor passes nullptr, which only restores.
  if (DC == FDC) return;
  Restore();
  FDC = DC;
}

void TCanvas::RequireFont() {
  HGDIOBJ old = SelectObject(FDC, FFont.Handle());
  // Only the first displaced object is kept, since later selections displace the canvas's own
  // handles. Callers must have checked that FDC is set.
  if (!FOldFont) FOldFont = old;
  SetTextColor(FDC, ColorToRGB(FFont.Color()));
  // The text background comes from the brush, and a clear brush makes text transparent.
  SetBkColor(FDC, ColorToRGB(FBrush.Color()));
  SetBkMode(FDC, FBrush.Style() == bsClear ? TRANSPARENT : OPAQUE);
}

void TCanvas::RequirePen() {
  HGDIOBJ old = SelectObject(FDC, FPen.Handle());
  if (!FOldPen) FOldPen = old;
}

void TCanvas::RequireBrush() {
  HGDIOBJ old = SelectObject(FDC, FBrush.Handle());
  if (!FOldBrush) FOldBrush = old;
}

void TCanvas::FillRect(const TRect& R) {
  // The brush is passed straight to GDI without being selected. A clear brush draws nothing.
  if (!FDC || FBrush.Style() == bsClear) return;
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  ::FillRect(FDC, &rc, FBrush.Handle());
}

void TCanvas::FrameRect(const TRect& R) {
  if (!FDC) return;
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  ::FrameRect(FDC, &rc, FBrush.Handle());
}

void TCanvas::Rectangle(int L, int T, int R, int B) {
  if (!FDC) return;
  // The pen draws the outline and the brush fills the interior.
  RequirePen();
  RequireBrush();
  ::Rectangle(FDC, L, T, R, B);
}

void TCanvas::Ellipse(int L, int T, int R, int B) {
  if (!FDC) return;
  RequirePen();
  RequireBrush();
  ::Ellipse(FDC, L, T, R, B);
}

void TCanvas::MoveTo(int X, int Y) {
  // Only moves the current position that LineTo starts from, so no pen is selected.
  if (FDC) MoveToEx(FDC, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  if (!FDC) return;
  RequirePen();
  ::LineTo(FDC, X, Y);
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (!FDC || Points.empty()) return;
  RequirePen();
  std::vector<POINT> p;
  for (const TPoint& t : Points) p.push_back({t.X, t.Y});
  ::Polyline(FDC, p.data(), static_cast<int>(p.size()));
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (!FDC || Points.empty()) return;
  RequirePen();
  RequireBrush();
  std::vector<POINT> p;
  for (const TPoint& t : Points) p.push_back({t.X, t.Y});
  ::Polygon(FDC, p.data(), static_cast<int>(p.size()));
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  if (!FDC) return;
  RequireFont();
  ::TextOutA(FDC, X, Y, Text.c_str(), static_cast<int>(Text.size()));
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  if (!FDC) return;
  RequireFont();
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  // ETO_OPAQUE fills the rectangle with the background colour set from the brush, unless the brush
  // is clear.
  UINT opts = ETO_CLIPPED | (FBrush.Style() == bsClear ? 0 : ETO_OPAQUE);
  ExtTextOutA(FDC, X, Y, opts, &rc, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
}

int TCanvas::DrawText(const std::string& Text, TRect& R, unsigned Flags) {
  if (!FDC) return 0;
  RequireFont();
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  int h = ::DrawTextA(FDC, Text.c_str(), static_cast<int>(Text.size()), &rc, Flags);
  // DrawTextA can change the rectangle (for instance with DT_CALCRECT), so the result is copied
  // back to R.
  R = TRect{rc.left, rc.top, rc.right, rc.bottom};
  return h;
}

SIZE TCanvas::TextExtent(const std::string& Text) {
  SIZE sz{0, 0};
  // Without a DC the extent is 0 x 0.
  if (!FDC) return sz;
  RequireFont();
  GetTextExtentPoint32A(FDC, Text.c_str(), static_cast<int>(Text.size()), &sz);
  return sz;
}

int TCanvas::TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
int TCanvas::TextHeight(const std::string& Text) { return TextExtent(Text).cy; }

void TCanvas::Draw(int X, int Y, TGraphic& Graphic) {
  // Empty graphics are skipped. Otherwise the graphic is drawn at its own width and height.
  if (FDC && !Graphic.Empty()) Graphic.Draw(*this, Bounds(X, Y, Graphic.Width(), Graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic& Graphic) {
  if (FDC && !Graphic.Empty()) Graphic.Draw(*this, R);
}

void TCanvas::SetPixel(int X, int Y, TColor C) {
  if (FDC) ::SetPixel(FDC, X, Y, ColorToRGB(C));
}
