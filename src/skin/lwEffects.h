// The skin drawing kit (portable): lays a skin picture, stored once at one size, out at any
// other size; cuts window shapes out of mask pictures; and the pixel effects of state changes
// (morphing) and of inactive windows.
//
// A layout is a plan, not pixels: a list of copy, stretch and tile steps from the source bitmap
// to a target of the layout's size. lwRunLayout carries it out on pixel buffers (tests,
// benchmarks, regions) and the Win32 side (lwEffects_win.h) on device contexts, so the maths
// that turns skin values into rectangles exists once.
//
// Every input here comes from a skin file, which is untrusted: a geometry that does not fit its
// bitmap, a zero tile, a negative band or a target beyond lwMaxLayoutSide gives an empty layout
// (nothing drawn) and never a division by zero, an endless loop or a write outside a buffer.
// Callers take an empty layout as "draw the built-in look".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "skin/lwSkinTypes.h"

// Largest side of a laid-out target; bigger requests lay out nothing.
constexpr int lwMaxLayoutSide = 16384;
// Most rectangles one region collects from a mask.
constexpr size_t lwMaxRegionRects = 10000;

// ---------------------------------------------------------------------------------------------
// Geometry

// A resizable skin picture: the source rectangle R inside a bitmap, the inner corners of the
// four fixed corner pieces and the client rectangle C, the points and C measured from R's
// top-left corner.
struct TlwSkinGeometry {
  TRect R;
  TPoint LT, RT, LB, RB;
  TRect C;
};

// The geometry laid out at a target size (the points and C in target coordinates): everything
// right of or below the corner points moves with the target's right or bottom edge.
struct TlwSizedGeometry {
  int Width = 0, Height = 0;
  TPoint LT, RT, LB, RB;
  TRect C;
};
TlwSizedGeometry lwSizeGeometry(const TlwSkinGeometry& G, int Width, int Height);

// True when R is a non-empty rectangle inside a BitmapWidth x BitmapHeight bitmap and every
// point and C lie inside R's own box. Layouts of a geometry that fails this are empty.
bool lwGeometryFits(const TlwSkinGeometry& G, int BitmapWidth, int BitmapHeight);

// Which border bands are stretched instead of tiled.
struct TlwStretchFlags {
  bool Top = false, Bottom = false, Left = false, Right = false;
};

// ---------------------------------------------------------------------------------------------
// Layouts

enum class TlwStep : uint8_t {
  Copy,     // Src copied one to one to Dst's top-left (Dst has Src's size)
  Stretch,  // Src scaled to Dst
  Tile,     // Src repeated over Dst from Dst's top-left corner, the last row and column cut
};

struct TlwBlit {
  TlwStep Kind = TlwStep::Copy;
  TRect Src;  // in the source bitmap
  TRect Dst;  // in the target
};

// A target size and the steps that draw it, in order (later steps draw over earlier ones).
// Steps may reach outside the target or the source; executors clip them to both.
struct TlwLayout {
  int Width = 0, Height = 0;
  std::vector<TlwBlit> Steps;
  bool Empty() const { return Width <= 0 || Height <= 0 || Steps.empty(); }
};

// The start and width of each tile when a tile of TileSize repeats over Length pixels from 0,
// the last one cut at Length. Empty when either is 0 or less.
struct TlwSpan {
  int Start = 0, Size = 0;
};
std::vector<TlwSpan> lwTileSpans(int Length, int TileSize);

// Nine-part image: the corner pieces fixed, the edges stretched (per flag) or tiled, the source
// client tiled over the target client when FillClient is set. Bitmap size is the source's.
TlwLayout lwNinePart(const TlwSkinGeometry& G, int BitmapWidth, int BitmapHeight, int Width,
                     int Height, TlwStretchFlags Stretch, bool FillClient);
// The same with every edge tiled.
inline TlwLayout lwNinePartTiled(const TlwSkinGeometry& G, int BitmapWidth, int BitmapHeight,
                                 int Width, int Height, bool FillClient) {
  return lwNinePart(G, BitmapWidth, BitmapHeight, Width, Height, {}, FillClient);
}

// The four border strips of a window frame, meant to be painted at (0, 0), (0, C'.bottom),
// (0, C'.top) and (C'.right, C'.top) of the window. A strip that has no room is empty.
struct TlwStrips {
  TlwLayout Top, Bottom, Left, Right;
  TlwSizedGeometry Sized;
};
TlwStrips lwFrameStrips(const TlwSkinGeometry& G, int BitmapWidth, int BitmapHeight, int Width,
                        int Height, TlwStretchFlags Stretch);
// The same strips cut from a mask picture, with the mask area M in place of C (G.C is M):
// nothing stretched, top and bottom bands tiled from the corner points.
TlwStrips lwMaskStrips(const TlwSkinGeometry& G, int BitmapWidth, int BitmapHeight, int Width,
                       int Height);

// Horizontal three-part image, as high as Src: Src's left LeftWidth and right RightWidth pixels
// at the target's edges unchanged, the middle band tiled between them.
TlwLayout lwThreePartH(const TRect& Src, int LeftWidth, int RightWidth, int Width);
// Src's left LeftWidth pixels fixed, the rest of Src tiled across the rest of the target.
TlwLayout lwLeftAnchoredH(const TRect& Src, int LeftWidth, int Width);
// Vertical three-part image, as wide as Src.
TlwLayout lwThreePartV(const TRect& Src, int TopHeight, int BottomHeight, int Height);
// Target rectangle of a TargetWidth x TargetHeight bitmap filled with copies of Src.
TlwLayout lwTiledFill(const TRect& Src, const TRect& Target, int TargetWidth, int TargetHeight);

// Clips a copy of Src (in a SourceWidth x SourceHeight source) to (X, Y) of a TargetWidth x
// TargetHeight target to what lies inside both, moving (X, Y) along; false when nothing is left.
bool lwClipCopy(TRect& Src, int& X, int& Y, int SourceWidth, int SourceHeight, int TargetWidth,
                int TargetHeight);

// Carries a layout out on pixel buffers: Target becomes Layout's size (black), then every step
// runs, clipped to Source and Target. An empty layout leaves Target empty.
void lwRunLayout(const TlwLayout& Layout, const TlwPixelBuffer& Source, TlwPixelBuffer& Target);

// ---------------------------------------------------------------------------------------------
// Regions

// Black pixels (red + green + blue = 0) are window; everything else is cut away.
inline bool lwIsMaskBlack(uint32_t Pixel) { return (Pixel & 0xFFFFFF) == 0; }

// Appends one rectangle, one pixel high, per run of black pixels of Mask (scanned row by row
// from the top), moved by (OffsetX, OffsetY); stops when Rects holds Limit rectangles.
void lwMaskRuns(const TlwPixelBuffer& Mask, int OffsetX, int OffsetY, std::vector<TRect>& Rects,
                size_t Limit = lwMaxRegionRects);

// The window shape of a skinned frame at Width x Height: the mask area M' plus the black runs
// of the four mask strips. G.C is the mask area M. Empty when the mask is empty or G does not
// fit it (the window is then a plain rectangle). At most lwMaxRegionRects rectangles.
std::vector<TRect> lwFrameRegionRects(const TlwPixelBuffer& Mask, const TlwSkinGeometry& G,
                                      int Width, int Height);

// The platform's region data for Rects: a 32-byte header (size 32, type 1, count, 0, bounding
// rectangle Bound) followed by the rectangles, 16 bytes each, little-endian.
std::vector<uint8_t> lwRegionData(const std::vector<TRect>& Rects, const TRect& Bound);

// ---------------------------------------------------------------------------------------------
// Effects on pixel buffers (A changed in place). Parameters are clamped first (k to 0..1);
// values round to the nearest integer, halves to even, then clamp to 0..255. Two-picture
// effects do nothing when B's size differs from A's.

int lwRoundHalfEven(double V);

void lwBlend(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K);
void lwCentreGradient(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K);
void lwLeftGradient(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K);
void lwRightGradient(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K);
void lwLeftSlide(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K);
void lwRightSlide(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K);
void lwPush(TlwPixelBuffer& A, const TlwPixelBuffer& B, double K);
// The effect of a morph kind at step K (0: all A, 1: all B).
void lwMorph(TlwMorphKind Kind, TlwPixelBuffer& A, const TlwPixelBuffer& B, double K);

void lwBrighten(TlwPixelBuffer& A, double K);
void lwDarken(TlwPixelBuffer& A, double K);
void lwGrey(TlwPixelBuffer& A);
// Each pixel gets one offset r - N/2, r from Random() mod N, on all three channels.
void lwNoise(TlwPixelBuffer& A, int N, const std::function<uint32_t()>& Random);
void lwSplitBlur(TlwPixelBuffer& A, int Amount);
void lwInvert(TlwPixelBuffer& A);
// The inactive look of a frame picture: brighten 0.5, darken 0.3, grey, noise 50 (from Seed),
// split blur 1 or invert.
void lwInactiveEffect(TlwInactiveEffect Effect, TlwPixelBuffer& A, uint32_t Seed = 1);

// B becomes A turned a quarter to the left, a quarter to the right, or flipped top to bottom.
// False (B unchanged) when B's size does not match.
bool lwTurnLeft(const TlwPixelBuffer& A, TlwPixelBuffer& B);
bool lwTurnRight(const TlwPixelBuffer& A, TlwPixelBuffer& B);
bool lwFlip(const TlwPixelBuffer& A, TlwPixelBuffer& B);

// ---------------------------------------------------------------------------------------------
// Text

// Text that fits Room by Width: unchanged when it fits, else shortened from the end with "..."
// appended ("..." alone when nothing else fits).
std::string lwEllipsisText(const std::string& Text, int Room,
                           const std::function<int(const std::string&)>& Width);
