// Where the parts of a scroll bar go and how its range behaves (portable). The bar's
// position lives in Min..Max, or Min..Max - PageSize + 1 when a page size is set; every
// division here is guarded, so a collapsed range or a track shorter than the thumb yields a
// sane thumb instead of a fault.
#pragma once

#include "ui/Types.h"

struct TlwScrollRange {
  int Min = 0;
  int Max = 100;
  int PageSize = 0;
  int Position = 0;
};

// The highest position the range allows (never below Min).
int lwScrollTop(const TlwScrollRange& R);
// Position clamped into Min..lwScrollTop.
int lwClampScrollPosition(const TlwScrollRange& R, int Position);
// The range after setting Max, Min or PageSize the way the bar's properties do. A page size
// that would not leave room for the position is refused (the range stays as it was).
TlwScrollRange lwScrollWithMax(TlwScrollRange R, int Max);
TlwScrollRange lwScrollWithMin(TlwScrollRange R, int Min);
TlwScrollRange lwScrollWithPageSize(TlwScrollRange R, int PageSize);

// The thumb along a track of TrackLength pixels: its length (BaseLength without a page size,
// else the page's share of the track, at least BaseLength, even, never longer than the
// track) and its offset from the track start. A track of no length gives a zero thumb.
struct TlwThumb {
  int Length = 0;
  int Offset = 0;
};
// Vertical bars without room for the range sit at the start, horizontal ones at the end.
TlwThumb lwThumbOf(const TlwScrollRange& R, int TrackLength, int BaseLength, bool Vertical);
// The position for a thumb dragged to Offset (from the track start) on the same track.
int lwScrollPositionAt(const TlwScrollRange& R, int TrackLength, int ThumbLength, int Offset);

// The three parts of a bar without a skin: button at the low end (left or top), button at the
// high end, and the track between them. Width excludes the marker of a "both" bar.
struct TlwScrollParts {
  TRect LowButton, HighButton, Track;
};
TlwScrollParts lwDefaultScrollParts(int Width, int Height, bool Vertical);
