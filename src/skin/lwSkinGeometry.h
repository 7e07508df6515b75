// How a skinned control's entry follows the control's size (portable): the stretch mode of an
// entry, the sized geometry, the mapping of skin rectangles to control coordinates, and the
// layout and window shape of the entry's picture at a size. The controls keep one of these per
// entry they are bound to and ask it on every paint and resize.
#pragma once

#include <vector>

#include "skin/lwEffects.h"

enum class TlwStretchMode { None = -1, Fixed = 0, Corners = 1, Horizontal = 2, Vertical = 3 };

// A stretchable entry's geometry: SkinRect in picture coordinates, the rest relative to it.
struct TlwEntryGeometry {
  TRect SkinRect;
  TPoint LT, RT, LB, RB;
  TRect Client;
};

// none when SkinRect is narrower or lower than 1; corners when both coordinates of RB are set;
// horizontal when either of RT is; vertical when either of LB is; otherwise fixed.
TlwStretchMode lwStretchModeOf(const TlwEntryGeometry& G);

// The geometry at the control's current size (control coordinates).
struct TlwSizedEntry {
  TPoint RT, LB, RB;
  TRect Client;
};

// Adjusts a requested Width x Height to the mode (fixed takes the skin's size, horizontal its
// height, vertical its width; none and corners accept it) and returns the sized geometry.
TlwSizedEntry lwFitSkinSize(const TlwEntryGeometry& G, TlwStretchMode Mode, int& Width,
                            int& Height);

// A rectangle in skin coordinates mapped to control coordinates at Width x Height.
TRect lwMapSkinRect(const TlwEntryGeometry& G, TlwStretchMode Mode, const TRect& R, int Width,
                    int Height);

// The entry's picture at Width x Height, drawn from Source (a rectangle of SkinRect's size in a
// BitmapWidth x BitmapHeight picture; SkinRect itself for the normal state): fixed copies it,
// corners lays out the tiled nine-part image with its client tiled, horizontal and vertical the
// three-part images. Empty when the mode is none or the rectangles do not fit the picture: the
// control then draws its built-in look.
TlwLayout lwEntryLayout(const TlwEntryGeometry& G, TlwStretchMode Mode, const TRect& Source,
                        int BitmapWidth, int BitmapHeight, int Width, int Height);

// The control's window shape at Width x Height from Mask (in the picture's coordinates, so
// SkinRect selects the control's part of it): fixed takes the black pixels of that part, the
// other modes the frame region with the mode's moving points. Empty for none or a mask that
// does not fit.
std::vector<TRect> lwEntryRegionRects(const TlwEntryGeometry& G, TlwStretchMode Mode,
                                      const TlwPixelBuffer& Mask, int Width, int Height);
