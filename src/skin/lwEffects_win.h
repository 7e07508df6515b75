// Win32 side of the drawing kit: layouts drawn with GDI from device bitmaps, regions made from
// masks, the pixel effects' bridge to device bitmaps, ellipsis text, glyphs, window alpha and
// the work area of a window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "skin/lwEffects.h"
#include "ui/WinHandles.h"

// Draws Layout with its top-left corner at (X, Y) of Target, reading from Source, a memory DC
// holding a SourceWidth x SourceHeight bitmap. Steps are clipped to the source and to the
// layout's own box; an empty layout draws nothing.
void lwDrawLayout(HDC Target, int X, int Y, HDC Source, int SourceWidth, int SourceHeight,
                  const TlwLayout& Layout);
// A new bitmap of the layout's size (compatible with the screen) drawn from Source. Null for an
// empty layout or a null source; the caller owns the result.
UniqueBitmap lwLayoutBitmap(HBITMAP Source, const TlwLayout& Layout);
// Width and height of a bitmap, {0, 0} for null.
TPoint lwBitmapSize(HBITMAP Bitmap);

// A region from rectangles (ExtCreateRegion with the kit's region data); null when Rects is
// empty. The caller owns the result.
UniqueRgn lwRegionFromRects(const std::vector<TRect>& Rects, const TRect& Bound);
// The black pixels of Mask moved by (X, Y); null when it has none.
UniqueRgn lwMaskRegion(const TlwPixelBuffer& Mask, int X, int Y);
// The window region of a skinned frame at Width x Height (G.C is the mask area); null when the
// mask is empty or does not fit G (the window stays a rectangle).
UniqueRgn lwFrameRegion(const TlwPixelBuffer& Mask, const TlwSkinGeometry& G, int Width,
                        int Height);

// The pixels of a device bitmap (top-down, 32 bits); empty for null or on failure.
TlwPixelBuffer lwBitmapPixels(HBITMAP Bitmap);
// Copies Pixels straight to the device with its top-left corner at (X, Y).
void lwDrawPixels(HDC DC, int X, int Y, const TlwPixelBuffer& Pixels);

// Text shortened with "..." to fit Room pixels in the DC's current font.
std::string lwFitText(HDC DC, const std::string& Text, int Room);

enum TlwArrowDirection { adLeft = 1, adRight = 2, adUp = 3, adDown = 4 };
// A small filled triangle of four lines in Color, centred in R, pointing Direction; any other
// direction draws nothing.
void lwDrawArrow(HDC DC, const TRect& R, int Direction, COLORREF Color);
// A tick of three parallel two-segment strokes, 7 pixels wide, its left end at (X, Y + 3).
void lwDrawCheck(HDC DC, int X, int Y, COLORREF Color);
// A filled 6 x 6 square with its top-left corner at (X, Y).
void lwDrawSquare(HDC DC, int X, int Y, COLORREF Color);

// Sets the layered alpha (0..255) of a top-level window; nothing happens where the system has
// no layered windows.
void lwSetWindowAlpha(HWND Wnd, BYTE Alpha);
// The work area (or, with WorkArea false, the whole area) of the monitor nearest to Wnd when
// there are several monitors and the system has the multi-monitor functions; otherwise the
// desktop's work area, or the whole screen.
TRect lwWindowWorkArea(HWND Wnd, bool WorkArea = true);
