// Where a menu level goes on the screen and how the keyboard and scrolling move through its
// items (portable).
#pragma once

#include <vector>

#include "ui/Types.h"

// Height of each scroll band of a level taller than its room.
constexpr int lwMenuScrollBand = 10;

struct TlwMenuPlacement {
  TRect Window;        // screen rectangle of the level
  bool Sideways = false;  // the first level did not open below (or above) the anchor
};

// The screen rectangle of a level of W x H against the work area A, next to the anchor R:
// a first level below R (above with OpenUp), a sub-menu beside R with its first item level with
// R (ItemsTop: the items' offset from the window top). Scrolling levels start at A's top. The
// result lies inside A whenever the level fits in A.
TlwMenuPlacement lwPlaceMenuLevel(const TRect& A, const TRect& R, int W, int H, bool FirstLevel,
                                  bool OpenUp, bool Scrolling, int ItemsTop);

// The next item the arrow keys reach: after Current (or from the start when Current is -1 or
// the last), wrapping round, skipping items that cannot be chosen; -1 when none can.
int lwNextMenuItem(const std::vector<bool>& Selectable, int Current, bool Down);

// The first shown item so that Index is among Shown items starting there.
int lwMenuFirstShown(int First, int Shown, int Count, int Index);
