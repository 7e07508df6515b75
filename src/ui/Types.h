// Plain geometry and input types shared by the controls (portable).
#pragma once

#include <cstdint>

struct TPoint {
  int X = 0, Y = 0;
};

// Right and bottom are exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  // Because Right and Bottom are exclusive, Rect(0, 0, 10, 10) contains (9, 9) but not (10, 0).
  bool Contains(int X, int Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
  // A rectangle with zero or negative width or height is empty, e.g. Bounds(5, 5, 0, 3).
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

inline TRect Rect(int L, int T, int R, int B) { return TRect{L, T, R, B}; }
// Bounds takes a size and Rect takes the far corner: Bounds(10, 20, 30, 40) equals Rect(10, 20,
// 40, 60).
inline TRect Bounds(int L, int T, int W, int H) { return TRect{L, T, L + W, T + H}; }

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TAnchors = unsigned;
// Anchors are bit flags combined with |, e.g. akLeft | akRight == 5.
constexpr TAnchors akLeft = 1, akTop = 2, akRight = 4, akBottom = 8;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                      ssDouble = 64;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};
