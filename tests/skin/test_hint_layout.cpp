// Hint window size and placement, and the tray icon's click logic.
#include <gtest/gtest.h>

#include <vector>

#include "skin/lwHintLayout.h"

namespace {

// A 40 x 30 hint picture: corners at 8 px, text area 6..34 x 5..25.
TlwSkinGeometry Picture() {
  TlwSkinGeometry G;
  G.R = {0, 0, 40, 30};
  G.LT = {8, 8}, G.RT = {32, 8}, G.LB = {8, 22}, G.RB = {32, 22};
  G.C = {6, 5, 34, 25};
  return G;
}

TEST(HintFrame, BuiltinLookIsTextPlusMargin) {
  const TlwHintFrame F = lwHintFrame(100, 13, nullptr, 0, 0);
  EXPECT_FALSE(F.Skinned);
  EXPECT_EQ(104, F.Width);
  EXPECT_EQ(17, F.Height);
  EXPECT_EQ(2, F.Client.Left);
  EXPECT_EQ(2, F.Client.Top);
  EXPECT_EQ(102, F.Client.Right);
  EXPECT_EQ(15, F.Client.Bottom);
}

TEST(HintFrame, SkinnedFrameWrapsTextButNeverShrinksBelowPicture) {
  const TlwSkinGeometry G = Picture();
  // Long text: the frame grows by the text's excess over the picture's text area.
  TlwHintFrame F = lwHintFrame(100, 40, &G, 40, 30);
  ASSERT_TRUE(F.Skinned);
  EXPECT_EQ(100 + 40 - 28, F.Width);
  EXPECT_EQ(40 + 30 - 20, F.Height);
  EXPECT_EQ(6, F.Client.Left);
  EXPECT_EQ(5, F.Client.Top);
  EXPECT_EQ(F.Width - 6, F.Client.Right);  // moved with the right edge
  EXPECT_EQ(F.Height - 5, F.Client.Bottom);
  EXPECT_EQ(F.Width - 8, F.Sized.RB.X);
  // Short text: the picture's own size.
  F = lwHintFrame(3, 3, &G, 40, 30);
  EXPECT_EQ(40, F.Width);
  EXPECT_EQ(30, F.Height);
}

TEST(HintFrame, PictureThatDoesNotFitGivesBuiltinLook) {
  struct Case {
    const char* What;
    TlwSkinGeometry G;
    int BW, BH;
  };
  TlwSkinGeometry Outside = Picture();
  Outside.C = {6, 5, 50, 25};
  TlwSkinGeometry NoClient = Picture();
  NoClient.C = {};
  const std::vector<Case> Cases = {
      {"bitmap smaller than the picture", Picture(), 20, 30},
      {"no bitmap", Picture(), 0, 0},
      {"client outside the picture", Outside, 40, 30},
      {"empty client", NoClient, 40, 30},
  };
  for (const Case& C : Cases) {
    const TlwHintFrame F = lwHintFrame(50, 10, &C.G, C.BW, C.BH);
    EXPECT_FALSE(F.Skinned) << C.What;
    EXPECT_EQ(54, F.Width) << C.What;
  }
}

TEST(HintFrame, HugeTextIsBounded) {
  const TlwSkinGeometry G = Picture();
  const TlwHintFrame F = lwHintFrame(1 << 30, 1 << 30, &G, 40, 30);
  EXPECT_LE(F.Width, lwMaxLayoutSide);
  EXPECT_LE(F.Height, lwMaxLayoutSide);
  EXPECT_GT(lwHintFrame(-5, -5, nullptr, 0, 0).Width, 0);
}

TEST(HintPlacement, EdgesOfTheScreen) {
  const TRect Screen{0, 0, 800, 600};
  struct Case {
    const char* What;
    TPoint At;
    int W, H;
    TPoint Want;
  };
  const std::vector<Case> Cases = {
      {"room everywhere", {100, 100}, 120, 20, {100, 100}},
      {"exactly at the right edge", {680, 100}, 120, 20, {680, 100}},
      {"passes the right edge", {700, 100}, 120, 20, {578, 100}},
      {"passes the bottom edge", {100, 590}, 120, 20, {100, 568}},
      {"bottom-right corner", {790, 595}, 120, 20, {668, 573}},
      {"just fits the remaining width", {300, 100}, 500, 20, {300, 100}},
      {"longer than the remaining width", {700, 100}, 500, 20, {198, 100}},
      // Moving back by its width would pass the left edge: kept on the screen.
      {"wider than the room on either side", {400, 100}, 500, 20, {0, 100}},
      {"wider than the screen", {50, 100}, 1000, 20, {0, 100}},
      {"above the top edge", {100, -30}, 120, 20, {100, 0}},
  };
  for (const Case& C : Cases) {
    const TPoint P = lwPlaceHint(C.At, C.W, C.H, Screen);
    EXPECT_EQ(C.Want.X, P.X) << C.What;
    EXPECT_EQ(C.Want.Y, P.Y) << C.What;
  }
}

TEST(HintPlacement, SecondMonitorLeftOfThePrimary) {
  const TRect Screen{-1024, 0, 0, 768};
  const TPoint P = lwPlaceHint({-50, 760}, 120, 20, Screen);
  EXPECT_EQ(-50 - 122, P.X);
  EXPECT_EQ(760 - 22, P.Y);
}

TEST(HintTiming, ShowAndHideByTheCallersClock) {
  TlwHintTiming T;
  using A = TlwHintTiming;
  struct Step {
    char What;  // p: pointer at Target, t: tick, c: click or key
    uintptr_t Target;
    uint64_t Now;
    A::TAction Want;
  };
  const std::vector<Step> Steps = {
      {'p', 1, 1000, A::haNone},
      {'t', 0, 1499, A::haNone},   // not yet rested long enough
      {'t', 0, 1500, A::haShow},
      {'p', 1, 1600, A::haNone},   // moving on the same target changes nothing
      {'p', 2, 1700, A::haHide},   // to another target while showing: hide, then a short pause
      {'t', 0, 1749, A::haNone},
      {'t', 0, 1750, A::haShow},
      {'t', 0, 4249, A::haNone},
      {'t', 0, 4250, A::haHide},   // shown long enough
      {'t', 0, 9000, A::haNone},   // and not again while the pointer stays
      {'p', 0, 9100, A::haNone},
      {'p', 3, 9200, A::haNone},   // nothing showing: the full pause again
      {'t', 0, 9650, A::haNone},
      {'t', 0, 9700, A::haShow},
      {'c', 0, 9800, A::haHide},   // a click hides it for good on this target
      {'t', 0, 20000, A::haNone},
      {'c', 0, 20001, A::haNone},
      {'p', 0, 20100, A::haNone},
      {'p', 1, 20200, A::haNone},
      {'c', 0, 20300, A::haNone},  // a click before it shows stops it showing
      {'t', 0, 21000, A::haNone},
  };
  int i = 0;
  for (const Step& S : Steps) {
    A::TAction Got = S.What == 'p' ? T.PointerAt(S.Target, S.Now)
                     : S.What == 't' ? T.Tick(S.Now)
                                     : T.Cancel();
    EXPECT_EQ(S.Want, Got) << "step " << i << " at " << S.Now;
    ++i;
  }
  EXPECT_FALSE(T.Showing());
  EXPECT_EQ(0u, T.NextTick());
}

// Drives the click logic with a script of events; returns the clicks and double clicks seen.
std::string RunClicks(const std::string& Script) {
  TlwTrayClicks T;
  std::string Out;
  for (char E : Script) {
    TlwTrayClicks::TResult R;
    switch (E) {
      case 'd': R = T.LeftDown(); break;
      case 'u': R = T.LeftUp(); break;
      case 'D': R = T.LeftDblClick(); break;
      case 't':
        if (!T.TimerRunning()) continue;  // the owner's timer only fires while it runs
        R = T.TimerExpired();
        break;
    }
    if (R.Click) Out += 'C';
    if (R.DblClick) Out += 'B';
  }
  return Out;
}

TEST(TrayClicks, ScriptsOfButtonMessagesAndTimer) {
  struct Case {
    const char* Script;  // d down, u up, D double click, t click timer runs out
    const char* Want;    // C click, B double click
  };
  const std::vector<Case> Cases = {
      {"du", ""},              // not yet: the double-click time has not passed
      {"dut", "C"},            // single click, once, after the time
      {"dutt", "C"},
      {"dtu", "C"},            // held longer than the time: click on release
      {"duDu", "B"},           // double click, no click
      {"duDut", "B"},
      {"dutdut", "CC"},        // two slow clicks
      {"duDudut", "BC"},       // a double click, then a single one
      {"u", ""},               // release without a press (press started elsewhere)
      {"t", ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Want, RunClicks(C.Script)) << C.Script;
}

TEST(TrayClicks, TimerRequests) {
  TlwTrayClicks T;
  EXPECT_TRUE(T.LeftDown().StartTimer);
  EXPECT_TRUE(T.TimerRunning());
  T.LeftUp();
  EXPECT_TRUE(T.LeftDblClick().StopTimer);
  EXPECT_FALSE(T.TimerRunning());
}

}  // namespace
