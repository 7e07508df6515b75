// Control entries at the control's size: stretch modes, sizes, mapped rectangles, pictures and
// window shapes.
#include <gtest/gtest.h>

#include "SkinTestUtil.h"
#include "skin/lwSkinGeometry.h"

namespace {

// A 64 x 24 entry at (0, 8) of its picture, corners 4 px, client 4..60 x 4..20.
TlwEntryGeometry Button() {
  // Rect takes left, top, right and bottom, so the entry spans picture rows 8 to 32; the points
  // follow in the order LT, RT, LB, RB, each 4 px in from two edges of the entry.
  return {Rect(0, 8, 64, 32), {4, 4}, {60, 4}, {4, 20}, {60, 20}, Rect(4, 4, 60, 20)};
}

// Each step clears one more point and the mode drops a step: RB with x 0 gives Horizontal,
// clearing RT gives Vertical, clearing LB too gives Fixed, and a SkinRect of zero width gives None
// though LT is still set.
TEST(EntryGeometry, ModesFollowThePointsThatAreSet) {
  TlwEntryGeometry G = Button();
  EXPECT_EQ(lwStretchModeOf(G), TlwStretchMode::Corners);
  G.RB = {0, 20};
  EXPECT_EQ(lwStretchModeOf(G), TlwStretchMode::Horizontal);
  G.RT = {};
  EXPECT_EQ(lwStretchModeOf(G), TlwStretchMode::Vertical);
  G.LB = {};
  EXPECT_EQ(lwStretchModeOf(G), TlwStretchMode::Fixed);
  G.SkinRect = Rect(5, 5, 5, 30);
  EXPECT_EQ(lwStretchModeOf(G), TlwStretchMode::None);
}

// Fitting a 100 x 40 control: a mode that stretches an axis keeps the asked size on it and moves
// the client's right or bottom edge by the growth, 36 or 16 px; an axis that does not stretch
// snaps back to 64 or 24, and None keeps the size without moving the client.
TEST(EntryGeometry, FitSkinSizeByMode) {
  const TlwEntryGeometry G = Button();
  const struct {
    TlwStretchMode Mode;
    int W, H;  // after fitting 100 x 40
    TRect Client;
  } Cases[] = {
      {TlwStretchMode::None, 100, 40, Rect(4, 4, 60, 20)},
      {TlwStretchMode::Fixed, 64, 24, Rect(4, 4, 60, 20)},
      {TlwStretchMode::Corners, 100, 40, Rect(4, 4, 96, 36)},
      {TlwStretchMode::Horizontal, 100, 24, Rect(4, 4, 96, 20)},
      {TlwStretchMode::Vertical, 64, 40, Rect(4, 4, 60, 36)},
  };
  for (const auto& C : Cases) {
    // W and H go in as the wanted size and come back as the size the mode allows.
    int W = 100, H = 40;
    const TlwSizedEntry S = lwFitSkinSize(G, C.Mode, W, H);
    EXPECT_EQ(W, C.W) << int(C.Mode);
    EXPECT_EQ(H, C.H) << int(C.Mode);
    EXPECT_EQ(S.Client, C.Client) << int(C.Mode);
  }
  // Corners moves RT, LB and RB by the growth: RT.x is 60 + 36 = 96 and LB.y is 20 + 16 = 36.
  int W = 100, H = 40;
  const TlwSizedEntry S = lwFitSkinSize(G, TlwStretchMode::Corners, W, H);
  EXPECT_EQ(S.RT, (TPoint{96, 4}));
  EXPECT_EQ(S.LB, (TPoint{4, 36}));
  EXPECT_EQ(S.RB, (TPoint{96, 36}));
}

// A rectangle right of RT.x moves 36 px right and one below LB.y moves 16 px down; one that
// crosses a point's line stretches across the growth instead, and one between the points stays
// put.
TEST(EntryGeometry, MapSkinRectMovesWithTheCornerItSitsIn) {
  const TlwEntryGeometry G = Button();
  const TlwStretchMode C = TlwStretchMode::Corners;
  const struct {
    TlwStretchMode Mode;
    TRect In, Out;
  } Cases[] = {
      {C, Rect(1, 1, 3, 3), Rect(1, 1, 3, 3)},            // left-top zone stays
      {C, Rect(61, 1, 63, 3), Rect(97, 1, 99, 3)},        // right-top moves right
      {C, Rect(1, 21, 3, 23), Rect(1, 37, 3, 39)},        // left-bottom moves down
      {C, Rect(61, 21, 63, 23), Rect(97, 37, 99, 39)},    // right-bottom moves both ways
      {C, Rect(2, 2, 62, 22), Rect(2, 2, 98, 38)},        // spans all four: grows
      {C, Rect(2, 2, 62, 3), Rect(2, 2, 98, 3)},          // top band: grows right
      {C, Rect(2, 21, 62, 22), Rect(2, 37, 98, 38)},      // bottom band: grows, moves down
      {C, Rect(2, 2, 3, 22), Rect(2, 2, 3, 38)},          // left band: grows down
      {C, Rect(61, 2, 62, 22), Rect(97, 2, 98, 38)},      // right band
      {C, Rect(20, 10, 30, 12), Rect(20, 10, 30, 12)},    // the middle stays
      {TlwStretchMode::Horizontal, Rect(2, 0, 62, 5), Rect(2, 0, 98, 5)},
      {TlwStretchMode::Horizontal, Rect(61, 0, 63, 5), Rect(97, 0, 99, 5)},
      {TlwStretchMode::Vertical, Rect(0, 2, 5, 22), Rect(0, 2, 5, 38)},
      {TlwStretchMode::Vertical, Rect(0, 21, 5, 23), Rect(0, 37, 5, 39)},
      {TlwStretchMode::Fixed, Rect(61, 21, 63, 23), Rect(61, 21, 63, 23)},
  };
  // The message gives the mode and the left-top corner of the failing input.
  for (const auto& K : Cases)
    EXPECT_EQ(lwMapSkinRect(G, K.Mode, K.In, 100, 40), K.Out)
        << int(K.Mode) << ": " << K.In.Left << "," << K.In.Top;
}

// The 64 x 56 picture holds the entry at rows 8 to 32 and a second rectangle of the same size at
// rows 32 to 56, used below as a state picture.
TEST(EntryGeometry, LayoutAndRegionOfEachMode) {
  const TlwPixelBuffer Pic = skintest::Picture(64, 56, 3);
  const TlwEntryGeometry G = Button();
  TlwPixelBuffer Out;
  // Fixed ignores the 100 x 40 control and copies the entry as is, so output pixel (63, 23) is
  // picture pixel (63, 8 + 23).
  lwRunLayout(lwEntryLayout(G, TlwStretchMode::Fixed, G.SkinRect, 64, 56, 100, 40), Pic, Out);
  EXPECT_EQ(Out.Width, 64);
  EXPECT_EQ(Out.Pixel(63, 23), Pic.Pixel(63, 31));
  // With the state rectangle at row 32, the stretched output's bottom-right pixel (99, 39) maps to
  // that rectangle's own corner (63, 55).
  lwRunLayout(lwEntryLayout(G, TlwStretchMode::Corners, Rect(0, 32, 64, 56), 64, 56, 100, 40), Pic,
              Out);
  EXPECT_EQ(Out.Width, 100);
  EXPECT_EQ(Out.Pixel(99, 39), Pic.Pixel(63, 55));  // a state picture, same geometry
  // Horizontal stretches to 100 px, so output column 99 takes picture column 63, and output row 0
  // is picture row 8.
  lwRunLayout(lwEntryLayout(G, TlwStretchMode::Horizontal, G.SkinRect, 64, 56, 100, 24), Pic, Out);
  EXPECT_EQ(Out.Pixel(99, 0), Pic.Pixel(63, 8));
  // Vertical stretches to 50 rows, so output row 49 takes the entry's last row, picture row 31.
  lwRunLayout(lwEntryLayout(G, TlwStretchMode::Vertical, G.SkinRect, 64, 56, 64, 50), Pic, Out);
  EXPECT_EQ(Out.Pixel(0, 49), Pic.Pixel(0, 31));
  // A state rectangle of another size, one past the picture, or no mode: nothing.
  EXPECT_TRUE(lwEntryLayout(G, TlwStretchMode::Corners, Rect(0, 0, 60, 24), 64, 56, 100, 40).Empty());
  // Rows 40 to 64 reach past the 56-row picture, so no layout is made, as for the 60-wide
  // rectangle just above.
  EXPECT_TRUE(lwEntryLayout(G, TlwStretchMode::Corners, Rect(0, 40, 64, 64), 64, 56, 100, 40).Empty());
  // None gives no layout at all.
  EXPECT_TRUE(lwEntryLayout(G, TlwStretchMode::None, G.SkinRect, 64, 56, 100, 40).Empty());

  // Mask: black inside SkinRect except its four corner pixels.
  TlwPixelBuffer Mask = Pic;
  // Black marks what the region keeps: entry rows 8 to 31 across all 64 columns, except the
  // entry's four corner pixels, which stay white like the rest of the picture.
  for (int Y = 0; Y < 56; ++Y)
    for (int X = 0; X < 64; ++X)
      Mask.Pixels[size_t(Y) * 64 + size_t(X)] =
          (Y >= 8 && Y < 32 && !((X == 0 || X == 63) && (Y == 8 || Y == 31))) ? 0 : 0xFFFFFF;
  // True when any rectangle of the region holds the point.
  auto In = [](const std::vector<TRect>& Rs, int X, int Y) {
    for (const TRect& R : Rs)
      if (R.Contains(X, Y)) return true;
    return false;
  };
  // At the entry's own 64 x 24, region point (0, 0) is the white mask pixel (0, 8) and (63, 23) is
  // the white pixel (63, 31).
  const std::vector<TRect> Fixed = lwEntryRegionRects(G, TlwStretchMode::Fixed, Mask, 64, 24);
  EXPECT_FALSE(In(Fixed, 0, 0));
  EXPECT_TRUE(In(Fixed, 1, 0));
  EXPECT_FALSE(In(Fixed, 63, 23));
  // At 100 px wide the right-top corner pixel of the mask lands on column 99, while column 98 and
  // the stretched middle stay inside.
  for (TlwStretchMode M : {TlwStretchMode::Corners, TlwStretchMode::Horizontal}) {
    const std::vector<TRect> R = lwEntryRegionRects(G, M, Mask, 100, 24);
    EXPECT_FALSE(In(R, 99, 0)) << int(M);
    EXPECT_TRUE(In(R, 98, 0)) << int(M);
    EXPECT_TRUE(In(R, 50, 12)) << int(M);
  }
  // None yields no rectangles, as it yields no layout.
  EXPECT_TRUE(lwEntryRegionRects(G, TlwStretchMode::None, Mask, 100, 24).empty());
}

}  // namespace

namespace {

// What the platform side derives from a load goes with the skin it came from.
TEST(SkinLoadCache, DroppedWhenTheSkinChanges) {
  // Counts its own destruction through the referenced counter, so the test sees when the skin data
  // drops its cache.
  struct TProbe : TlwSkinData::TLoadCache {
    explicit TProbe(int& Count) : FCount(Count) {}
    ~TProbe() override { ++FCount; }
    int& FCount;
  };
  int Dropped = 0;
  TlwSkinData SD;
  skintest::ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  S.Text = "[SKINCONTROLS]\r\ncount=1\r\n0=button:button\r\n";
  const std::vector<uint8_t> A = skintest::Archive(S);
  // A skin is loaded first, so the cache below is set on a loaded skin and the second apply
  // replaces that skin.
  SD.ApplyArchive(A.data(), A.size());
  SD.SetLoadCache(std::make_unique<TProbe>(Dropped));
  SD.ApplyArchive(A.data(), A.size());
  // Applying again destroyed the cache and left none in its place.
  EXPECT_EQ(Dropped, 1);
  EXPECT_EQ(SD.LoadCache(), nullptr);
  SD.SetLoadCache(std::make_unique<TProbe>(Dropped));
  // ResetSkin drops the new cache too, bringing the count to 2.
  SD.ResetSkin();
  EXPECT_EQ(Dropped, 2);
}

}  // namespace
