// Where menu levels open against the screen's work area and how the arrow keys and scrolling
// move through a level's items.
#include <gtest/gtest.h>

#include "skin/lwMenuGeometry.h"

namespace {

// Every placement case uses this area, 1280 wide and 1000 tall, and each result is also checked to
// lie inside it.
const TRect Work = Rect(0, 0, 1280, 1000);

// Rect takes left, top, right, bottom, so each Want is W wide and H tall. A level that would pass
// an edge is moved back. Anchored at x 1250, 1250 + 150 passes 1280, so the level ends at 1280 and
// starts at 1130. In the sub-menu cases Top sits two above the item (298 for 300), or Bottom two
// below it (922 for 920) when the level is moved up.
TEST(MenuPlacement, LevelsStayInsideTheWorkArea) {
  struct Case {
    const char* What;
    TRect Anchor;
    int W, H;
    bool First, Up, Scrolling;
    TRect Want;
  } cases[] = {
      {"below the point", Rect(100, 100, 100, 100), 150, 200, true, false, false, Rect(100, 100, 250, 300)},
      {"at the right edge: moved left", Rect(1250, 100, 1250, 100), 150, 200, true, false, false,
       Rect(1130, 100, 1280, 300)},
      {"at the bottom: above the point, beside it", Rect(100, 950, 100, 950), 150, 200, true, false,
       false, Rect(101, 750, 251, 950)},
      {"upper half, too tall for below: ends at the bottom", Rect(100, 300, 100, 320), 150, 800, true, false,
       false, Rect(101, 200, 251, 1000)},
      {"open upwards", Rect(100, 500, 180, 520), 150, 200, true, true, false, Rect(100, 300, 250, 500)},
      {"open upwards at the top: below instead", Rect(100, 50, 180, 70), 150, 200, true, true, false,
       Rect(100, 70, 250, 270)},
      {"scrolling level starts at the top", Rect(100, 500, 100, 500), 150, 1000, true, false, true,
       Rect(101, 0, 251, 1000)},
      {"sub-menu beside its item", Rect(200, 300, 350, 320), 150, 200, false, false, false,
       Rect(351, 298, 501, 498)},
      {"sub-menu at the right edge: left of the item", Rect(1100, 300, 1250, 320), 150, 200, false, false,
       false, Rect(949, 298, 1099, 498)},
      {"sub-menu low on the screen ends at its item", Rect(200, 900, 350, 920), 150, 200, false, false,
       false, Rect(351, 722, 501, 922)},
      {"left of the work area", Rect(-500, 100, -500, 100), 150, 200, true, false, false,
       Rect(0, 100, 150, 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TRect w = lwPlaceMenuLevel(Work, c.Anchor, c.W, c.H, c.First, c.Up, c.Scrolling, 2).Window;
    EXPECT_EQ(w.Left, c.Want.Left);
    EXPECT_EQ(w.Top, c.Want.Top);
    EXPECT_EQ(w.Right, c.Want.Right);
    EXPECT_EQ(w.Bottom, c.Want.Bottom);
    // Whatever the wanted rectangle is, no side may leave the work area.
    EXPECT_GE(w.Left, Work.Left);
    EXPECT_GE(w.Top, Work.Top);
    EXPECT_LE(w.Right, Work.Right);
    EXPECT_LE(w.Bottom, Work.Bottom);
  }
}

// s marks the items that can be chosen. Down from 0 skips 1 and 2 to reach 3, and down from 4
// wraps to 0. -1 and an out-of-range 99 start from the matching end. With nothing choosable, or no
// items at all, the result is -1.
TEST(MenuKeys, ArrowsSkipWhatCannotBeChosenAndWrap) {
  // item, separator, disabled, item, item
  const std::vector<bool> s = {true, false, false, true, true};
  struct {
    int From;
    bool Down;
    int Want;
  } cases[] = {{-1, true, 0}, {0, true, 3}, {3, true, 4}, {4, true, 0}, {-1, false, 4},
               {0, false, 4}, {3, false, 0}, {99, true, 0}};
  for (auto& c : cases) EXPECT_EQ(lwNextMenuItem(s, c.From, c.Down), c.Want) << c.From << c.Down;
  EXPECT_EQ(lwNextMenuItem({false, false}, -1, true), -1);
  EXPECT_EQ(lwNextMenuItem({}, 0, true), -1);
}

// Arguments are First, Shown, Count, Index. Index 5, just below rows 0..4, moves First to 1. Index
// 1, above rows 3..7, becomes First. With Index -1, First 7 is pulled back to 3 so that 5 rows end
// at the last of 8. With 0 rows shown, First becomes Index.
TEST(MenuScroll, FirstShownFollowsTheHighlight) {
  struct {
    int First, Shown, Count, Index, Want;
  } cases[] = {{0, 5, 8, 4, 0}, {0, 5, 8, 5, 1}, {3, 5, 8, 7, 3}, {3, 5, 8, 1, 1},
               {0, 5, 8, -1, 0}, {7, 5, 8, -1, 3}, {0, 0, 8, 6, 6}, {0, 5, 3, 2, 0}};
  for (auto& c : cases)
    EXPECT_EQ(lwMenuFirstShown(c.First, c.Shown, c.Count, c.Index), c.Want) << c.First << " " << c.Index;
}

}  // namespace
