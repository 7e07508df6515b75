// The skinned frame's geometry: what a skin's form values give at any window size, what each
// point of the frame is for, where the caption buttons go, and the size limits.
#include <gtest/gtest.h>

#include <climits>

#include "skin/lwFrameGeometry.h"

namespace {

// The shape of the built-in skin's frame: a 260 x 140 picture, corners at 30 px, the client
// 8 px in from the sides and bottom and 25 px below the top, the caption at 6..259 x 3..24.
TlwFrameInfo Frame() {
  // Bands: the top and bottom are 200 px wide (30..230), and the sides are 80 px high (30..110).
  // The client leaves 8, 25, 260 - 252 = 8 and 140 - 132 = 8 px. Hit points and the mask area copy
  // the form points and the client.
  TlwFrameInfo F;
  F.PictureWidth = 260, F.PictureHeight = 140;
  F.LT = {30, 30}, F.RT = {230, 30}, F.LB = {30, 110}, F.RB = {230, 110};
  F.HitLT = F.LT, F.HitRT = F.RT, F.HitLB = F.LB, F.HitRB = F.RB;
  F.Client = Rect(8, 25, 252, 132);
  F.MaskArea = F.Client;
  F.CaptionRect = Rect(6, 3, 259, 24);
  F.BorderWidth = 4;
  return F;
}

// Same compares all four edges, and Show formats a rectangle for the failure messages.
bool Same(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}
std::string Show(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) +
         "," + std::to_string(R.Bottom);
}

TEST(FrameGeometry, ClientFollowsTheWindowFromTheSkinsOffsets) {
  const TlwFrameInfo F = Frame();
  const TlwFrameInsets I = lwFrameInsets(&F, lwBuiltinFrame(false));
  EXPECT_EQ(I.Left, 8);
  EXPECT_EQ(I.Top, 25);
  EXPECT_EQ(I.Right, 8);
  EXPECT_EQ(I.Bottom, 8);
  // The main window: a 772 x 566 client in a 788 x 599 window.
  const TlwFrameLayout L = lwLayoutFrame(F, 788, 599);
  // The window is 528 wider (788 - 260) and 459 taller (599 - 140) than the picture. The client's
  // right becomes 252 + 528 = 780 and its bottom 132 + 459 = 591. The caption's right becomes 259
  // + 528 = 787, RT.X becomes 230 + 528 = 758, and RB.Y becomes 110 + 459 = 569.
  EXPECT_TRUE(Same(L.Client, Rect(8, 25, 780, 591))) << Show(L.Client);
  EXPECT_TRUE(Same(L.Caption, Rect(6, 3, 787, 24))) << Show(L.Caption);
  EXPECT_EQ(L.RT.X, 758);
  EXPECT_EQ(L.RB.Y, 569);
  // Without frame info, the insets come from the built-in frame alone.
  const TlwFrameInsets B = lwFrameInsets(nullptr, lwBuiltinFrame(false));
  EXPECT_EQ(B.Left, 3);
  EXPECT_EQ(B.Top, 22);
  EXPECT_EQ(B.Bottom, 3);
}

// Each case spoils one field of a usable frame. For example, "no bottom band" sets RB.X to 29,
// left of LB.X 30, and "no side band" gives the sides zero height.
TEST(FrameGeometry, FramesThatCannotBeLaidOutAreRefused) {
  EXPECT_TRUE(lwFrameInfoUsable(Frame()));
  const struct {
    const char* What;
    void (*Spoil)(TlwFrameInfo&);
  } Cases[] = {
      {"no picture", [](TlwFrameInfo& F) { F.PictureWidth = 0; }},
      {"huge picture", [](TlwFrameInfo& F) { F.PictureHeight = 1 << 20; }},
      {"negative picture", [](TlwFrameInfo& F) { F.PictureWidth = -260; }},
      {"empty client", [](TlwFrameInfo& F) { F.Client = Rect(8, 25, 8, 132); }},
      {"client outside", [](TlwFrameInfo& F) { F.Client = Rect(8, 25, 300, 132); }},
      {"negative client", [](TlwFrameInfo& F) { F.Client = Rect(-5, 25, 252, 132); }},
      {"no top band", [](TlwFrameInfo& F) { F.RT.X = F.LT.X; }},
      {"no bottom band", [](TlwFrameInfo& F) { F.RB.X = F.LB.X - 1; }},
      {"no side band", [](TlwFrameInfo& F) { F.LB.Y = F.LT.Y; }},
      {"point outside", [](TlwFrameInfo& F) { F.RB = {INT_MAX, 110}; }},
      {"negative point", [](TlwFrameInfo& F) { F.LT = {-1, 30}; }},
  };
  for (const auto& C : Cases) {
    TlwFrameInfo F = Frame();
    C.Spoil(F);
    EXPECT_FALSE(lwFrameInfoUsable(F)) << C.What;
  }
}

// In every case, an edge right of RT.X (230) moves by DX, an edge below LB.Y (110) moves by DY,
// and any other edge stays. The caption 6..259 therefore keeps its left edge and grows to 359.
TEST(FrameGeometry, FrameRectanglesMoveWithTheirCornerPieces) {
  const TlwFrameInfo F = Frame();
  const int DX = 100, DY = 50;
  const struct {
    TRect In, Out;
  } Cases[] = {
      {Rect(2, 2, 20, 20), Rect(2, 2, 20, 20)},          // top-left: kept
      {Rect(240, 2, 258, 20), Rect(340, 2, 358, 20)},    // top-right: by DX
      {Rect(2, 115, 20, 138), Rect(2, 165, 20, 188)},    // bottom-left: by DY
      {Rect(240, 115, 258, 138), Rect(340, 165, 358, 188)},  // bottom-right: by both
      {Rect(6, 3, 259, 24), Rect(6, 3, 359, 24)},        // top-left to top-right: grows by DX
      {Rect(2, 2, 258, 138), Rect(2, 2, 358, 188)},      // top-left to bottom-right
      {Rect(2, 115, 258, 138), Rect(2, 165, 358, 188)},  // bottom-left to bottom-right
      {Rect(2, 2, 20, 138), Rect(2, 2, 20, 188)},        // top-left to bottom-left
      {Rect(240, 2, 258, 138), Rect(340, 2, 358, 188)},  // top-right to bottom-right
      {Rect(100, 60, 120, 80), Rect(100, 60, 120, 80)},  // the middle: kept
  };
  for (const auto& C : Cases) {
    const TRect Out = lwMapFrameRect(F, C.In, DX, DY);
    EXPECT_TRUE(Same(Out, C.Out)) << Show(C.In) << " -> " << Show(Out);
  }
}

TEST(FrameGeometry, CaptionButtonsRunFromTheRightAndTheMenuButtonSitsLeft) {
  // At a width of 400, DX is 140, so the caption right is 259 + 140 = 399.
  const TlwFrameLayout L = lwLayoutFrame(Frame(), 400, 200);  // caption 6..399
  std::vector<TlwFrameButton> B = {
      {cmSysMenu, 22, 21}, {cmMinimize, 34, 21}, {cmClose, 34, 21},
      {cmRollUp, 34, 21, false}, {cmMaximize, 34, 21}, {cmDefault, 20, 21},
  };
  TRect Caption = L.Caption;
  // Placement does not follow the vector's order. Close (34 wide) takes the right end at 365..399,
  // then maximise, then minimise, and the cmDefault button (20 wide) comes last at 277..297. The
  // rollup entry, whose fourth field is false, gets empty bounds. The system menu button (22 wide)
  // sits at the left, and the caption shrinks to the gap 28..277.
  lwPlaceFrameButtons(L, 0, false, B, Caption);
  EXPECT_TRUE(Same(B[2].Bounds, Rect(365, 3, 399, 24))) << Show(B[2].Bounds);  // close
  EXPECT_TRUE(Same(B[4].Bounds, Rect(331, 3, 365, 24))) << Show(B[4].Bounds);  // maximise
  EXPECT_TRUE(Same(B[1].Bounds, Rect(297, 3, 331, 24))) << Show(B[1].Bounds);  // minimise
  EXPECT_TRUE(B[3].Bounds.IsEmpty());                                          // hidden
  EXPECT_TRUE(Same(B[5].Bounds, Rect(277, 3, 297, 24))) << Show(B[5].Bounds);  // custom last
  EXPECT_TRUE(Same(B[0].Bounds, Rect(6, 3, 28, 24))) << Show(B[0].Bounds);     // menu button
  EXPECT_TRUE(Same(Caption, Rect(28, 3, 277, 24))) << Show(Caption);

  // With the offset and from the left.
  TRect Caption2 = L.Caption;
  std::vector<TlwFrameButton> C = {{cmClose, 30, 21}, {cmMinimize, 30, 21}};
  // From the left with offset 2: close is at 6..36, a 2 px gap follows, then minimise is at
  // 38..68, and the caption's left moves to 68.
  lwPlaceFrameButtons(L, 2, true, C, Caption2);
  EXPECT_TRUE(Same(C[0].Bounds, Rect(6, 3, 36, 24))) << Show(C[0].Bounds);
  EXPECT_TRUE(Same(C[1].Bounds, Rect(38, 3, 68, 24))) << Show(C[1].Bounds);
  EXPECT_EQ(Caption2.Left, 68);

  // Nowhere to go: nothing placed.
  TlwFrameInfo F = Frame();
  // With an empty caption rectangle there is no room, so every button's bounds stay empty.
  F.CaptionRect = TRect{};
  const TlwFrameLayout Bare = lwLayoutFrame(F, 400, 200);
  TRect Caption3;
  lwPlaceFrameButtons(Bare, 0, false, B, Caption3);
  for (const auto& X : B) EXPECT_TRUE(X.Bounds.IsEmpty());
}

TEST(FrameGeometry, HitTestTellsMovingSizingAndClient) {
  const TlwFrameInfo F = Frame();
  const int W = 788, H = 599;
  const TlwFrameLayout L = lwLayoutFrame(F, W, H);
  TlwFrameState S;
  // The caption object ends at 685, so (750, 12) in the caption band falls outside it.
  S.CaptionObject = Rect(28, 3, 685, 24);
  // A window shape with rounded 6-pixel corners, as the built-in mask gives.
  auto InShape = [&](int X, int Y) {
    if (X < 0 || Y < 0 || X >= W || Y >= H) return false;
    // CX and CY give the distance into a 6 px corner square. Both X = 0 and X = W - 1 = 787 give
    // 6, so the corners are symmetric.
    const int CX = X < 6 ? 6 - X : X >= W - 6 ? X - (W - 7) : 0;
    const int CY = Y < 6 ? 6 - Y : Y >= H - 6 ? Y - (H - 7) : 0;
    return CX * CX + CY * CY <= 36;
  };
  const struct {
    int X, Y;
    TlwFrameHit Hit;
  } Cases[] = {
      {300, 12, TlwFrameHit::Caption},    {400, 300, TlwFrameHit::Client},
      {1, 1, TlwFrameHit::TopLeft},       {786, 2, TlwFrameHit::TopRight},
      {2, 597, TlwFrameHit::BottomLeft},  {787, 598, TlwFrameHit::BottomRight},
      {400, 1, TlwFrameHit::Top},         {400, 597, TlwFrameHit::Bottom},
      {1, 300, TlwFrameHit::Left},        {786, 300, TlwFrameHit::Right},
      {750, 12, TlwFrameHit::Object},     {5, 300, TlwFrameHit::Object},  // border, not the edge
  };
  for (const auto& C : Cases) {
    // Both calls must give the same answer. The corner points lie outside the rounded shape (at
    // (1, 1), CX = CY = 5 and 25 + 25 = 50 > 36) yet still report their corner. (1, 300) is the
    // left edge, while (5, 300), still inside the 8 px left border, is not.
    EXPECT_EQ(lwFrameHitTest(F, L, S, C.X, C.Y, nullptr), C.Hit) << C.X << "," << C.Y;
    EXPECT_EQ(lwFrameHitTest(F, L, S, C.X, C.Y, InShape), C.Hit) << "shaped " << C.X << "," << C.Y;
  }
  // A hovered button wins over the caption band's edge; a maximised or fixed window has no
  // sizing edges; a rolled-up one only its caption.
  TlwFrameState Hover = S;
  Hover.ObjectHovered = true;
  // Hovering turns the point that gave TopRight above into Object.
  EXPECT_EQ(lwFrameHitTest(F, L, Hover, 786, 2, nullptr), TlwFrameHit::Object);
  TlwFrameState Max = S;
  Max.Maximized = true;
  // When maximised, points on the left and top edges no longer size.
  EXPECT_EQ(lwFrameHitTest(F, L, Max, 1, 300, nullptr), TlwFrameHit::Object);
  EXPECT_EQ(lwFrameHitTest(F, L, Max, 300, 1, nullptr), TlwFrameHit::Object);
  TlwFrameState Fixed = S;
  Fixed.Sizeable = false;
  EXPECT_EQ(lwFrameHitTest(F, L, Fixed, 400, 597, nullptr), TlwFrameHit::Object);
  TlwFrameState Rolled = S;
  Rolled.RolledUp = true;
  // When rolled up, the caption still moves the window, but a point in the client area gives
  // Object.
  EXPECT_EQ(lwFrameHitTest(F, L, Rolled, 300, 12, nullptr), TlwFrameHit::Caption);
  EXPECT_EQ(lwFrameHitTest(F, L, Rolled, 400, 300, nullptr), TlwFrameHit::Object);
}

// The built-in frame has a 19 px caption and 17 px buttons, and a 15 px caption when the argument
// is true. Here it is tested in a 300 x 200 window whose caption object ends at 250.
TEST(FrameGeometry, BuiltinFrameHitTest) {
  const TlwBuiltinFrame B = lwBuiltinFrame(false);
  EXPECT_EQ(B.Caption, 19);
  EXPECT_EQ(B.Button, 17);
  EXPECT_EQ(lwBuiltinFrame(true).Caption, 15);
  TlwFrameState S;
  S.CaptionObject = Rect(3, 3, 250, 22);
  const struct {
    int X, Y;
    TlwFrameHit Hit;
  } Cases[] = {
      {0, 0, TlwFrameHit::TopLeft},    {299, 1, TlwFrameHit::TopRight},
      {1, 199, TlwFrameHit::BottomLeft}, {298, 198, TlwFrameHit::BottomRight},
      {0, 100, TlwFrameHit::Left},     {100, 0, TlwFrameHit::Top},
      {299, 100, TlwFrameHit::Right},  {100, 199, TlwFrameHit::Bottom},
      {100, 10, TlwFrameHit::Caption}, {100, 100, TlwFrameHit::Client},
      {270, 10, TlwFrameHit::Object},  {2, 100, TlwFrameHit::Object},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(lwBuiltinHitTest(B, S, 300, 200, C.X, C.Y), C.Hit) << C.X << "," << C.Y;
  S.Sizeable = false;
  EXPECT_EQ(lwBuiltinHitTest(B, S, 300, 200, 0, 100), TlwFrameHit::Object);
  // A 5 x 5 window leaves no room for a client.
  EXPECT_TRUE(lwBuiltinClient(B, 5, 5).IsEmpty());
  // Button 0 is 17 x 17: 278..295 across, ending 5 px short of the 300 px width, and 4..21 down.
  EXPECT_TRUE(Same(lwBuiltinButton(B, 300, 0), Rect(278, 4, 295, 21))) << Show(lwBuiltinButton(B, 300, 0));
}

TEST(FrameGeometry, SizeLimits) {
  const TlwFrameInfo F = Frame();
  const TlwBuiltinFrame B = lwBuiltinFrame(false);
  TlwSizeRequest R;
  R.WorkWidth = 1024, R.WorkHeight = 738;
  TlwSizeLimits L = lwFrameSizeLimits(&F, B, R);
  // The minimum width is the picture width, 260. The minimum height is 33, the top and bottom
  // insets 25 + 8. The maximum is the work area.
  EXPECT_EQ(L.MinWidth, 260);
  EXPECT_EQ(L.MinHeight, 33);  // the frame without its client area
  EXPECT_EQ(L.MaxWidth, 1024);
  EXPECT_EQ(L.MaxHeight, 738);
  R.MinWidth = 400, R.MinHeight = 300, R.MaxWidth = 800, R.MaxHeight = 5000;
  L = lwFrameSizeLimits(&F, B, R);
  EXPECT_EQ(L.MinWidth, 400);
  EXPECT_EQ(L.MinHeight, 300);
  EXPECT_EQ(L.MaxWidth, 800);
  // A requested maximum height of 5000 is clamped to the work height, 738, while the requested
  // minimums and the maximum width are kept.
  EXPECT_EQ(L.MaxHeight, 738);
  R.RolledUp = true;
  // When rolled up, the minimum height drops back to the frame's 33 despite the request for 300.
  EXPECT_EQ(lwFrameSizeLimits(&F, B, R).MinHeight, 33);
  // A maximum below the minimum would leave no size at all.
  R.MaxWidth = 10;
  // A maximum width of 10 is raised to the 400 minimum.
  EXPECT_EQ(lwFrameSizeLimits(&F, B, R).MaxWidth, 400);
  TlwSizeRequest None;
  L = lwFrameSizeLimits(nullptr, B, None);
  // With no frame info and no request, the limits fall back to 120 x 25.
  EXPECT_EQ(L.MinWidth, 120);
  EXPECT_EQ(L.MinHeight, 25);
}

TEST(FrameGeometry, SnappingAndMaximisedBounds) {
  const TRect Area = Rect(0, 0, 1024, 738);
  // Within 5 px of an edge, the rectangle moves flush with it and keeps its 200 x 100 size. At 10
  // px away it is left alone, and a distance of 0 never snaps.
  EXPECT_TRUE(Same(lwMagneticSnap(Rect(3, 4, 203, 104), Area, 5), Rect(0, 0, 200, 100)));
  EXPECT_TRUE(Same(lwMagneticSnap(Rect(822, 636, 1022, 736), Area, 5), Rect(824, 638, 1024, 738)));
  EXPECT_TRUE(Same(lwMagneticSnap(Rect(10, 10, 210, 110), Area, 5), Rect(10, 10, 210, 110)));
  EXPECT_TRUE(Same(lwMagneticSnap(Rect(1, 1, 201, 101), Area, 0), Rect(1, 1, 201, 101)));
  const TRect Screen = Rect(0, 0, 1024, 768);
  // When the work area is the whole screen, the bounds are inset by 1 px on each side. A smaller
  // work area is used as it is.
  EXPECT_TRUE(Same(lwMaximizedBounds(Screen, Screen, Screen), Rect(1, 1, 1023, 767)));
  EXPECT_TRUE(Same(lwMaximizedBounds(Area, Screen, Screen), Area));
}

TEST(FrameGeometry, SystemMenuItemsFollowIconsAndState) {
  auto Items = [](unsigned Icons, bool Min, bool Max, bool Rolled) {
    std::string S;
    for (const char* I : lwSystemMenuItems({Icons, Min, Max, Rolled})) S += std::string(I) + " ";
    return S;
  };
  // The items are joined with spaces, and "-" is the separator. With only the system menu icon
  // there is just LWF_CLOSE and no separator. Maximised replaces LWF_MAXITEM with LWF_RESTORE, and
  // rolled up replaces LWF_ROLLUP with it.
  EXPECT_EQ(Items(lwbiSystemMenu, false, false, false), "LWF_CLOSE ");
  const unsigned Main = lwbiSystemMenu | lwbiMinimize | lwbiMaximize;
  EXPECT_EQ(Items(Main, false, false, false), "LWF_MINITEM LWF_MAXITEM - LWF_CLOSE ");
  EXPECT_EQ(Items(Main, false, true, false), "LWF_MINITEM LWF_RESTORE - LWF_CLOSE ");
  EXPECT_EQ(Items(Main | lwbiRollUp, false, false, false),
            "LWF_MINITEM LWF_MAXITEM LWF_ROLLUP - LWF_CLOSE ");
  EXPECT_EQ(Items(Main | lwbiRollUp, false, false, true),
            "LWF_MINITEM LWF_MAXITEM LWF_RESTORE - LWF_CLOSE ");
}

}  // namespace
