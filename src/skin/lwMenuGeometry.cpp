/*
 * Works out, without any window calls, where a menu level goes on the screen, which item the arrow
 * keys reach, and which item a scrolling level shows first. The three functions share no state. A
 * caller places a level with lwPlaceMenuLevel, moves the selection with lwNextMenuItem, and keeps
 * that item visible with lwMenuFirstShown.
 */
#include "skin/lwMenuGeometry.h"

#include <algorithm>

TlwMenuPlacement lwPlaceMenuLevel(const TRect& A, const TRect& R, int W, int H, bool FirstLevel,
                                  bool OpenUp, bool Scrolling, int ItemsTop) {
  TlwMenuPlacement P;
  W = std::max(W, 0), H = std::max(H, 0);
  // Compares the anchor's top with the middle of the work area; this picks which end a level is
  // pushed against when it fits neither way.
  const bool upperHalf = R.Top < A.Top + A.Height() / 2;
  int top = 0;
  bool sideways = !FirstLevel || Scrolling;
  if (Scrolling) {
    top = A.Top;
  } else if (FirstLevel) {
    const bool fitsBelow = R.Bottom + H <= A.Bottom, fitsAbove = R.Top - H >= A.Top;
    if (!OpenUp && fitsBelow) {
      top = R.Bottom;
    } else if (OpenUp && fitsAbove) {
      top = R.Top - H;
    } else if (OpenUp && fitsBelow) {
      top = R.Bottom;
    } else {
      // Neither way as asked: against the nearer end of the work area, beside the anchor.
      sideways = true;
      if (!OpenUp && upperHalf) top = A.Bottom - H;
      else if (fitsAbove) top = R.Top - H;
      else top = A.Top;
    }
  } else {
    // The sub-menu's first item lines up with the anchor. If the level would run past the bottom,
    // an upper-half anchor pushes it against the bottom; otherwise its bottom sits ItemsTop below
    // the anchor's bottom.
    top = R.Top - ItemsTop;
    if (top + H > A.Bottom) top = upperHalf ? A.Bottom - H : R.Bottom + ItemsTop - H;
  }
  // Never past the work area's bottom, never above its top.
  top = std::max(std::min(top, A.Bottom - H), A.Top);
  int left;
  if (!sideways) {
    left = R.Left;
    if (left + W > A.Right) left = A.Right - W;
  } else {
    // A sideways level starts one pixel right of the anchor, or ends one pixel left of it when the
    // right side has no room.
    left = R.Right + 1;
    if (left + W > A.Right) left = R.Left - W - 1;
  }
  left = std::max(left, A.Left);
  P.Window = Rect(left, top, left + W, top + H);
  P.Sideways = sideways;
  return P;
}

int lwNextMenuItem(const std::vector<bool>& Selectable, int Current, bool Down) {
  const int n = int(Selectable.size());
  if (n == 0) return -1;
  int i = Current;
  // An out-of-range Current starts just before the first item going down, or just after the last
  // going up, so the first step lands on an end.
  if (i < 0 || i >= n) i = Down ? -1 : n;
  for (int step = 0; step < n; ++step) {
    i = Down ? (i + 1 >= n ? 0 : i + 1) : (i - 1 < 0 ? n - 1 : i - 1);
    if (Selectable[size_t(i)]) return i;
  }
  return -1;
}

int lwMenuFirstShown(int First, int Shown, int Count, int Index) {
  Shown = std::max(Shown, 1);
  if (Index < 0 || Index >= Count) return std::clamp(First, 0, std::max(0, Count - Shown));
  if (Index < First) First = Index;
  else if (Index >= First + Shown) First = Index - Shown + 1;
  return std::clamp(First, 0, std::max(0, Count - Shown));
}
