/*
 * Carries the drawing kit onto GDI. lwDrawLayout replays a layout's copy, stretch and tile steps
 * from a memory DC, and lwLayoutBitmap runs it into a new screen-compatible bitmap. Pixel buffers
 * move to and from device bitmaps as 32-bit top-down DIBs, so row 0 is the top row and each pixel
 * is one uint32_t. Regions are built from rectangle lists, and lwEllipsisText measures text in the
 * DC's font. Glyphs use pens and brushes made on each call, and layered alpha and monitor lookups
 * use lwDynCalls pointers, skipped when these are null.
 */
#include "skin/lwEffects_win.h"

#include <algorithm>
#include <cstring>

#include "skin/lwWinDynCalls.h"

namespace {

// Edges are not reordered, so disjoint rectangles give an inverted result, which callers test with
// IsEmpty.
TRect Intersect(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
}

// Right may equal W and Bottom may equal H.
bool Inside(const TRect& R, int W, int H) {
  return R.Left >= 0 && R.Top >= 0 && R.Right <= W && R.Bottom <= H;
}

// Tiles Src over Dst with a pattern brush: one fill whatever the number of tiles, so a skin
// with one-pixel tiles costs no more than one with large ones.
void DrawTile(HDC Target, int X, int Y, HDC Source, const TRect& Src, const TRect& Dst,
              const TRect& Box) {
  const TRect Vis = Intersect(Dst, Box);
  if (Vis.IsEmpty()) return;
  // The tile gets its own bitmap because a pattern brush is made from a whole bitmap, not part of
  // one.
  UniqueBitmap TileBmp(CreateCompatibleBitmap(Source, Src.Width(), Src.Height()));
  UniqueDC TileDC(CreateCompatibleDC(Source));
  if (!TileBmp || !TileDC) return;
  {
    SelectGuard Sel(TileDC.Get(), TileBmp.Get());
    BitBlt(TileDC.Get(), 0, 0, Src.Width(), Src.Height(), Source, Src.Left, Src.Top, SRCCOPY);
  }
  UniqueBrush Brush(CreatePatternBrush(TileBmp.Get()));
  if (!Brush) return;
  POINT Old;
  // The brush origin goes to the destination corner so the first tile starts there, not at the DC
  // origin; only the part inside the layout box is filled, and the old origin is put back.
  SetBrushOrgEx(Target, X + Dst.Left, Y + Dst.Top, &Old);
  const RECT R{X + Vis.Left, Y + Vis.Top, X + Vis.Right, Y + Vis.Bottom};
  FillRect(Target, &R, Brush.Get());
  SetBrushOrgEx(Target, Old.x, Old.y, nullptr);
}

}  // namespace

void lwDrawLayout(HDC Target, int X, int Y, HDC Source, int SW, int SH, const TlwLayout& Layout) {
  if (!Target || !Source || Layout.Empty() || SW <= 0 || SH <= 0) return;
  const TRect Box = Rect(0, 0, Layout.Width, Layout.Height);
  // COLORONCOLOR serves the stretch steps; the previous mode is restored after the last step.
  const int OldMode = SetStretchBltMode(Target, COLORONCOLOR);
  for (const TlwBlit& B : Layout.Steps) {
    switch (B.Kind) {
      case TlwStep::Copy: {
        TRect Src = B.Src;
        int DX = B.Dst.Left, DY = B.Dst.Top;
        // lwClipCopy decides whether any part of the copy remains; only then is it drawn, using
        // the Src and offsets as lwClipCopy leaves them.
        if (lwClipCopy(Src, DX, DY, SW, SH, Layout.Width, Layout.Height))
          BitBlt(Target, X + DX, Y + DY, Src.Width(), Src.Height(), Source, Src.Left, Src.Top,
                 SRCCOPY);
        break;
      }
      case TlwStep::Stretch: {
        // A stretch whose source leaves the bitmap is skipped whole rather than trimmed.
        if (B.Src.IsEmpty() || B.Dst.IsEmpty() || !Inside(B.Src, SW, SH)) break;
        // Clip to the layout's box so a stretch never draws outside its own bitmap.
        SaveDCGuard Save(Target);
        IntersectClipRect(Target, X, Y, X + Layout.Width, Y + Layout.Height);
        StretchBlt(Target, X + B.Dst.Left, Y + B.Dst.Top, B.Dst.Width(), B.Dst.Height(), Source,
                   B.Src.Left, B.Src.Top, B.Src.Width(), B.Src.Height(), SRCCOPY);
        break;
      }
      case TlwStep::Tile: {
        // Tiles are trimmed to the bitmap instead, then cut to the layout box inside DrawTile.
        const TRect Src = Intersect(B.Src, Rect(0, 0, SW, SH));
        if (!Src.IsEmpty()) DrawTile(Target, X, Y, Source, Src, B.Dst, Box);
        break;
      }
    }
  }
  SetStretchBltMode(Target, OldMode);
}

TPoint lwBitmapSize(HBITMAP Bitmap) {
  BITMAP Info{};
  if (!Bitmap || !GetObjectA(Bitmap, sizeof Info, &Info)) return {};
  // The absolute value keeps the height positive for bitmaps reported with a negative height.
  return {Info.bmWidth, std::abs(Info.bmHeight)};
}

UniqueBitmap lwLayoutBitmap(HBITMAP Source, const TlwLayout& Layout) {
  const TPoint Size = lwBitmapSize(Source);
  // A null source has size {0, 0} and is refused here.
  if (Layout.Empty() || Size.X <= 0 || Size.Y <= 0) return {};
  WindowDC Screen(nullptr);
  UniqueBitmap Out(CreateCompatibleBitmap(Screen.Get(), Layout.Width, Layout.Height));
  UniqueDC SrcDC(CreateCompatibleDC(Screen.Get())), DstDC(CreateCompatibleDC(Screen.Get()));
  if (!Out || !SrcDC || !DstDC) return {};
  // Source is read through one memory DC and Out is written through another, with the layout drawn
  // at (0, 0).
  SelectGuard SelSrc(SrcDC.Get(), Source), SelDst(DstDC.Get(), Out.Get());
  lwDrawLayout(DstDC.Get(), 0, 0, SrcDC.Get(), Size.X, Size.Y, Layout);
  return Out;
}

UniqueRgn lwRegionFromRects(const std::vector<TRect>& Rects, const TRect& Bound) {
  if (Rects.empty()) return {};
  // The bytes from lwRegionData are passed as RGNDATA with their full size.
  const std::vector<uint8_t> Data = lwRegionData(Rects, Bound);
  return UniqueRgn(ExtCreateRegion(nullptr, DWORD(Data.size()),
                                   reinterpret_cast<const RGNDATA*>(Data.data())));
}

UniqueRgn lwMaskRegion(const TlwPixelBuffer& Mask, int X, int Y) {
  std::vector<TRect> Rects;
  lwMaskRuns(Mask, X, Y, Rects);
  return lwRegionFromRects(Rects, Bounds(X, Y, Mask.Width, Mask.Height));
}

UniqueRgn lwFrameRegion(const TlwPixelBuffer& Mask, const TlwSkinGeometry& G, int Width,
                        int Height) {
  return lwRegionFromRects(lwFrameRegionRects(Mask, G, Width, Height), Rect(0, 0, Width, Height));
}

TlwPixelBuffer lwBitmapPixels(HBITMAP Bitmap) {
  TlwPixelBuffer P;
  const TPoint Size = lwBitmapSize(Bitmap);
  // Sides beyond lwMaxLayoutSide are refused before anything is allocated.
  if (Size.X <= 0 || Size.Y <= 0 || Size.X > lwMaxLayoutSide || Size.Y > lwMaxLayoutSide)
    return P;
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Size.X;
  // A negative height asks GetDIBits for top-down rows, which match the row-major buffer; 32 bits
  // make each pixel one uint32_t.
  Info.bmiHeader.biHeight = -Size.Y;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  P.Width = Size.X, P.Height = Size.Y, P.BitCount = 24;
  P.Pixels.resize(size_t(Size.X) * size_t(Size.Y));
  WindowDC Screen(nullptr);
  // Fewer lines than the height count as failure, and the buffer is cleared rather than left
  // partly filled.
  if (GetDIBits(Screen.Get(), Bitmap, 0, UINT(Size.Y), P.Pixels.data(), &Info, DIB_RGB_COLORS) !=
      Size.Y) {
    P.Clear();
    return P;
  }
  // The fourth byte is cleared so only the three channels the effects use remain, in line with
  // BitCount 24.
  for (uint32_t& Px : P.Pixels) Px &= 0xFFFFFF;
  return P;
}

void lwDrawPixels(HDC DC, int X, int Y, const TlwPixelBuffer& P) {
  // The pixel count must equal Width × Height, since SetDIBitsToDevice reads that many pixels from
  // the vector.
  if (!DC || P.Empty() || P.Pixels.size() != size_t(P.Width) * size_t(P.Height)) return;
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = P.Width;
  Info.bmiHeader.biHeight = -P.Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(DC, X, Y, DWORD(P.Width), DWORD(P.Height), 0, 0, 0, UINT(P.Height),
                    P.Pixels.data(), &Info, DIB_RGB_COLORS);
}

std::string lwFitText(HDC DC, const std::string& Text, int Room) {
  return lwEllipsisText(Text, Room, [DC](const std::string& S) {
    SIZE Size{};
    GetTextExtentPoint32A(DC, S.c_str(), int(S.size()), &Size);
    return int(Size.cx);
  });
}

void lwDrawArrow(HDC DC, const TRect& R, int Direction, COLORREF Color) {
  // Directions outside adLeft..adDown return before any pen is made.
  if (Direction < adLeft || Direction > adDown) return;
  UniquePen Pen(CreatePen(PS_SOLID, 1, Color));
  SelectGuard Sel(DC, Pen.Get());
  const int MX = (R.Left + R.Right) / 2, MY = (R.Top + R.Bottom) / 2;
  // Lines of 7, 5, 3 and 1 pixels, the shortest at the tip.
  for (int i = 0; i < 4; ++i) {
    int X0, Y0, X1, Y1;
    switch (Direction) {
      // LineTo leaves out its end point, so line i covers 7 - 2i pixels; for adLeft the longest
      // line is at MX + 1 and the tip at MX - 2.
      case adLeft: X0 = X1 = MX + 1 - i, Y0 = MY - 3 + i, Y1 = MY + 4 - i; break;
      case adRight: X0 = X1 = MX - 2 + i, Y0 = MY - 3 + i, Y1 = MY + 4 - i; break;
      case adUp: Y0 = Y1 = MY + 1 - i, X0 = MX - 3 + i, X1 = MX + 4 - i; break;
      default: Y0 = Y1 = MY - 2 + i, X0 = MX - 3 + i, X1 = MX + 4 - i; break;
    }
    MoveToEx(DC, X0, Y0, nullptr);
    LineTo(DC, X1, Y1);
  }
}

void lwDrawCheck(HDC DC, int X, int Y, COLORREF Color) {
  UniquePen Pen(CreatePen(PS_SOLID, 1, Color));
  SelectGuard Sel(DC, Pen.Get());
  // Three strokes one pixel apart, each going down-right two pixels and then up to X + 7, make a
  // tick three pixels thick.
  for (int i = 0; i < 3; ++i) {
    MoveToEx(DC, X, Y + 3 + i, nullptr);
    LineTo(DC, X + 2, Y + 5 + i);
    LineTo(DC, X + 7, Y + i);
  }
}

void lwDrawSquare(HDC DC, int X, int Y, COLORREF Color) {
  UniqueBrush Brush(CreateSolidBrush(Color));
  // FillRect leaves out the right and bottom edges, so the square is 6 by 6.
  const RECT R{X, Y, X + 6, Y + 6};
  FillRect(DC, &R, Brush.Get());
}

void lwSetWindowAlpha(HWND Wnd, BYTE Alpha) {
  auto* Set = lwDynCalls().SetLayeredWindowAttributes;
  if (!Wnd || !Set) return;
  const LONG Ex = GetWindowLongA(Wnd, GWL_EXSTYLE);
  // The layered style is added only when missing; with LWA_ALPHA alone, the key colour 0 is
  // ignored.
  if (!(Ex & WS_EX_LAYERED)) SetWindowLongA(Wnd, GWL_EXSTYLE, Ex | WS_EX_LAYERED);
  Set(Wnd, 0, Alpha, LWA_ALPHA);
}

TRect lwWindowWorkArea(HWND Wnd, bool WorkArea) {
  const TlwDynCalls& D = lwDynCalls();
  // This path needs both dynamic functions; if the monitor lookup fails, it falls through to the
  // single-screen answers.
  if (GetSystemMetrics(SM_CMONITORS) > 1 && D.MonitorFromWindow && D.GetMonitorInfoA) {
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    HMONITOR Monitor = D.MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST);
    if (Monitor && D.GetMonitorInfoA(Monitor, &Info)) {
      const RECT& R = WorkArea ? Info.rcWork : Info.rcMonitor;
      return {int(R.left), int(R.top), int(R.right), int(R.bottom)};
    }
  }
  RECT R{};
  if (WorkArea && SystemParametersInfoA(SPI_GETWORKAREA, 0, &R, 0))
    return {int(R.left), int(R.top), int(R.right), int(R.bottom)};
  // The last resort is the primary screen's full size from system metrics.
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}
