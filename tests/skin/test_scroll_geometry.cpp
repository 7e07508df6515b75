// A scroll bar's range rules and where its thumb goes, including collapsed ranges and tracks
// shorter than the thumb.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "skin/lwScrollGeometry.h"

namespace {

// Field order is Min, Max, PageSize, Position.
TlwScrollRange Range(int Min, int Max, int Page, int Pos) { return {Min, Max, Page, Pos}; }

// The highest position is Max with no page, and Max - PageSize + 1 with one: Max 60 and page 10
// give 51. Lowering Max or raising Min moves Position back into range. A page size that would
// leave Position past its top is refused and the old size is kept: page 12 at position 45 with Max
// 49 gives top 38. A negative page size is refused the same way.
TEST(ScrollRange, PropertySettersKeepThePositionInside) {
  struct Case {
    const char* What;
    TlwScrollRange Result;
    int Position, Max, PageSize;
  } cases[] = {
      {"max below position, no page", lwScrollWithMax(Range(0, 100, 0, 80), 50), 50, 50, 0},
      {"max shrinks under the page", lwScrollWithMax(Range(0, 100, 10, 85), 60), 51, 60, 10},
      {"max below min keeps min", lwScrollWithMax(Range(5, 100, 10, 50), 3), 5, 3, 10},
      {"min raises position", lwScrollWithMin(Range(0, 100, 0, 4), 10), 10, 100, 0},
      {"page that fits", lwScrollWithPageSize(Range(0, 49, 0, 21), 12), 21, 49, 12},
      {"page past the position refused", lwScrollWithPageSize(Range(0, 49, 0, 45), 12), 45, 49, 0},
      {"negative page refused", lwScrollWithPageSize(Range(0, 49, 5, 3), -1), 3, 49, 5},
      {"page with a non-zero min", lwScrollWithMax(Range(10, 40, 5, 36), 30), 26, 30, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(c.Result.Position, c.Position);
    EXPECT_EQ(c.Result.Max, c.Max);
    EXPECT_EQ(c.Result.PageSize, c.PageSize);
  }
  // Clamping uses the same bounds, 0..38 for 0..49 with page 12. A page larger than the range
  // keeps the top at Min, and the full int range with no page gives INT_MAX without overflowing.
  EXPECT_EQ(lwClampScrollPosition(Range(0, 49, 12, 0), 1000), 38);
  EXPECT_EQ(lwClampScrollPosition(Range(0, 49, 12, 0), -5), 0);
  EXPECT_EQ(lwScrollTop(Range(0, 5, 20, 0)), 0);  // a page larger than the range
  EXPECT_EQ(lwScrollTop(Range(INT_MIN, INT_MAX, 0, 0)), INT_MAX);
}

// With a page, the length is the page's share of the track, 200 * 12 / 50 = 48, and never below
// Base. Without one, the length is Base and the offset is proportional to the position: (200 - 16)
// * 50 / 100 = 92. In the odd-length case, 170 * 1 / 10 = 17 comes out as 16. A short track cuts
// the thumb to its length, 0 for no track. A collapsed range fills the track, and a zero Base
// still gives a thumb of 2.
TEST(ScrollThumb, LengthAndOffset) {
  struct Case {
    const char* What;
    TlwScrollRange R;
    int Track, Base;
    bool Vertical;
    int Length, Offset;
  } cases[] = {
      {"no page: base length, at the start", Range(0, 100, 0, 0), 200, 16, false, 16, 0},
      {"no page: at the end", Range(0, 100, 0, 100), 200, 16, false, 16, 184},
      {"no page: half way", Range(0, 100, 0, 50), 200, 16, false, 16, 92},
      {"page share of the track", Range(0, 49, 12, 0), 200, 16, true, 48, 0},
      {"page share at the end", Range(0, 49, 12, 38), 200, 16, true, 48, 152},
      {"page share is at least the base", Range(0, 999, 1, 0), 200, 16, true, 16, 0},
      {"odd length made even", Range(0, 9, 1, 0), 170, 16, false, 16, 0},
      {"collapsed range, vertical at the start", Range(0, 5, 20, 0), 100, 16, true, 100, 0},
      {"collapsed range, horizontal at the end", Range(0, 5, 20, 0), 100, 16, false, 100, 0},
      {"max equals min", Range(7, 7, 0, 7), 100, 16, false, 16, 0},
      {"track shorter than the base", Range(0, 100, 0, 100), 9, 16, false, 9, 0},
      {"no track", Range(0, 100, 10, 50), 0, 16, true, 0, 0},
      {"negative track", Range(0, 100, 10, 50), -4, 16, true, 0, 0},
      {"zero base length", Range(0, 100, 0, 100), 50, 0, false, 2, 48},
      {"extreme range", Range(INT_MIN, INT_MAX, INT_MAX, 0), 200, 16, true, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TlwThumb T = lwThumbOf(c.R, c.Track, c.Base, c.Vertical);
    EXPECT_EQ(T.Length, c.Length);
    EXPECT_EQ(T.Offset, c.Offset);
    // In every case the thumb must stay within the track, or within zero for a negative track.
    EXPECT_GE(T.Offset, 0);
    EXPECT_LE(T.Offset + T.Length, std::max(c.Track, 0));
  }
}

// Offsets before the track map to Min, and an offset at the track's end maps to the top position.
TEST(ScrollThumb, DraggingToTheEndsGivesExactlyTheRangeEnds) {
  for (TlwScrollRange R : {Range(0, 49, 12, 21), Range(0, 23, 9, 3), Range(10, 500, 0, 100)}) {
    const int track = 183;
    TlwThumb T = lwThumbOf(R, track, 16, true);
    EXPECT_EQ(lwScrollPositionAt(R, track, T.Length, -50), R.Min);
    EXPECT_EQ(lwScrollPositionAt(R, track, T.Length, track), lwScrollTop(R));
    // Every position survives a round trip through its thumb offset.
    for (int p = R.Min; p <= lwScrollTop(R); ++p) {
      TlwScrollRange At = R;
      At.Position = p;
      TlwThumb Tp = lwThumbOf(At, track, 16, true);
      // Each position gets its own offset only where the free length is at least the number of
      // position steps, so only then must the round trip be exact.
      if (track - Tp.Length >= lwScrollTop(R) - R.Min)
        EXPECT_EQ(lwScrollPositionAt(R, track, Tp.Length, Tp.Offset), p);
    }
  }
  // A thumb that fills the track cannot move the position.
  EXPECT_EQ(lwScrollPositionAt(Range(0, 5, 20, 0), 100, 100, 60), 0);
}

// A 19 px thick bar has buttons that end 17 px from each end, which leaves 200 - 34 = 166 for the
// track.
TEST(ScrollParts, DefaultLayoutAndShortBars) {
  TlwScrollParts V = lwDefaultScrollParts(19, 200, true);
  EXPECT_EQ(V.LowButton.Bottom, 17);
  EXPECT_EQ(V.HighButton.Top, 183);
  EXPECT_EQ(V.Track.Height(), 166);
  TlwScrollParts H = lwDefaultScrollParts(200, 19, false);
  EXPECT_EQ(H.HighButton.Left, 183);
  EXPECT_EQ(H.Track.Width(), 166);
  // Shorter than two buttons: the buttons share the length and the track is empty.
  TlwScrollParts S = lwDefaultScrollParts(19, 20, true);
  EXPECT_EQ(S.LowButton.Bottom, 10);
  EXPECT_EQ(S.HighButton.Top, 10);
  EXPECT_LE(S.Track.Height(), 0);
}

}  // namespace
