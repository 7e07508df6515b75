#include "skin/lwScrollGeometry.h"

#include <algorithm>
#include <cstdint>

#include "skin/lwEffects.h"

namespace {
// Range arithmetic in 64 bits: skin and caller values may be anywhere in int.
int64_t Span(const TlwScrollRange& R) { return int64_t(R.Max) - R.Min; }
int ClampInt(int64_t V) {
  return int(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}
}  // namespace

int lwScrollTop(const TlwScrollRange& R) {
  int64_t top = R.PageSize > 0 ? int64_t(R.Max) - R.PageSize + 1 : int64_t(R.Max);
  return ClampInt(std::max<int64_t>(top, R.Min));
}

int lwClampScrollPosition(const TlwScrollRange& R, int Position) {
  return std::clamp(Position, R.Min, lwScrollTop(R));
}

TlwScrollRange lwScrollWithMax(TlwScrollRange R, int Max) {
  R.Max = Max;
  R.Position = lwClampScrollPosition(R, R.Position);
  return R;
}

TlwScrollRange lwScrollWithMin(TlwScrollRange R, int Min) {
  R.Min = Min;
  R.Position = lwClampScrollPosition(R, R.Position);
  return R;
}

TlwScrollRange lwScrollWithPageSize(TlwScrollRange R, int PageSize) {
  if (PageSize < 0) return R;
  // The page must still leave the position inside the range.
  if (PageSize > 0 && int64_t(R.Max) - PageSize + 1 < R.Position) return R;
  R.PageSize = PageSize;
  return R;
}

namespace {
// Where the thumb sits, 0 (start) .. 1 (end).
double ThumbFraction(const TlwScrollRange& R, bool Vertical) {
  if (R.PageSize <= 0) {
    int64_t span = Span(R);
    if (span <= 0) return 0;
    return std::clamp(double(int64_t(R.Position) - R.Min) / double(span), 0.0, 1.0);
  }
  int64_t room = Span(R) - R.PageSize + 1;
  if (room <= 0) return Vertical ? 0 : 1;
  return std::clamp(double(int64_t(R.Position) - R.Min) / double(room), 0.0, 1.0);
}
}  // namespace

TlwThumb lwThumbOf(const TlwScrollRange& R, int TrackLength, int BaseLength, bool Vertical) {
  TlwThumb T;
  if (TrackLength <= 0) return T;
  int base = std::max(BaseLength, 1);
  int len = base;
  int64_t count = Span(R) + 1;
  if (R.PageSize > 0 && count > 0) {
    len = lwRoundHalfEven(double(TrackLength) * R.PageSize / double(count));
    len = std::max(len, base);
  }
  len = 2 * (len / 2);
  // A thumb as long as the whole track (or longer) fills it.
  len = std::clamp(len, std::min(2, TrackLength), TrackLength);
  T.Length = len;
  T.Offset = lwRoundHalfEven(ThumbFraction(R, Vertical) * (TrackLength - len));
  return T;
}

int lwScrollPositionAt(const TlwScrollRange& R, int TrackLength, int ThumbLength, int Offset) {
  int travel = TrackLength - ThumbLength;  // distance between the first and last thumb centre
  if (travel <= 0) return lwClampScrollPosition(R, R.Position);
  double f = std::clamp(double(Offset) / travel, 0.0, 1.0);
  int64_t room = R.PageSize > 0 ? Span(R) - R.PageSize + 1 : Span(R);
  if (room < 0) room = 0;
  return lwClampScrollPosition(R, ClampInt(R.Min + int64_t(lwRoundHalfEven(f * double(room)))));
}

TlwScrollParts lwDefaultScrollParts(int Width, int Height, bool Vertical) {
  TlwScrollParts P;
  const int B = 17;
  if (Vertical) {
    P.LowButton = Rect(1, 1, Width - 1, B);
    P.HighButton = Rect(1, Height - B, Width - 1, Height - 1);
    P.Track = Rect(1, B, Width - 1, Height - B);
  } else {
    P.LowButton = Rect(1, 1, B, Height - 1);
    P.HighButton = Rect(Width - B, 1, Width - 1, Height - 1);
    P.Track = Rect(B, 1, Width - B, Height - 1);
  }
  // A bar shorter than its two buttons shares the length between them and has no track.
  if (Vertical && Height < 2 * B) {
    int mid = Height / 2;
    P.LowButton.Bottom = mid;
    P.HighButton.Top = mid;
    P.Track = Rect(1, mid, Width - 1, mid);
  } else if (!Vertical && Width < 2 * B) {
    int mid = Width / 2;
    P.LowButton.Right = mid;
    P.HighButton.Left = mid;
    P.Track = Rect(mid, 1, mid, Height - 1);
  }
  return P;
}
