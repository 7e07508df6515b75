/*
 * Sizes the hint window around a text size, places it on the screen, and runs two small state
 * machines that hold only flags and a due time. One turns the tray icon's button messages into
 * single or double clicks. The other decides from the pointer's target and the caller's clock when
 * a hint shows and hides. Callers feed each machine events and act on the flags or actions it
 * returns.
 */
#include "skin/lwHintLayout.h"

#include <algorithm>

TlwHintFrame lwHintFrame(int TextWidth, int TextHeight, const TlwSkinGeometry* Picture,
                         int BitmapWidth, int BitmapHeight) {
  TlwHintFrame F;
  // Negative sizes become 0, and half of lwMaxLayoutSide leaves room for the 4-pixel margin or the
  // picture's frame on top of the text.
  TextWidth = std::clamp(TextWidth, 0, lwMaxLayoutSide / 2);
  TextHeight = std::clamp(TextHeight, 0, lwMaxLayoutSide / 2);
  const bool Usable = Picture && lwGeometryFits(*Picture, BitmapWidth, BitmapHeight) &&
                      !Picture->C.IsEmpty();
  if (!Usable) {
    F.Width = TextWidth + 4;
    F.Height = TextHeight + 4;
    F.Client = {2, 2, F.Width - 2, F.Height - 2};
    return F;
  }
  const int PW = Picture->R.Width(), PH = Picture->R.Height();
  F.Skinned = true;
  // The frame around the text is the picture's size minus its client's. With a picture 40 wide and
  // a client 30 wide, text 100 wide gives 110, while text 20 wide gives 30, which is raised to the
  // picture's 40.
  F.Width = std::max(TextWidth + PW - Picture->C.Width(), PW);
  F.Height = std::max(TextHeight + PH - Picture->C.Height(), PH);
  F.Sized = lwSizeGeometry(*Picture, F.Width, F.Height);
  F.Client = F.Sized.C;
  return F;
}

TPoint lwPlaceHint(TPoint At, int Width, int Height, const TRect& Screen) {
  TPoint P = At;
  // With a screen ending at 1024, At.X 1000 and a width of 100, 1100 passes the edge, so X becomes
  // 1000 - 102 = 898.
  if (P.X + Width > Screen.Right) P.X -= Width + 2;
  if (P.Y + Height > Screen.Bottom) P.Y -= Height + 2;
  // Moving back by the hint's size can overshoot the other edge (a hint wider than the room
  // left of the point); keep it on the screen, its top-left corner first.
  P.X = std::max(Screen.Left, std::min(P.X, Screen.Right - Width));
  P.Y = std::max(Screen.Top, std::min(P.Y, Screen.Bottom - Height));
  return P;
}

// Each press starts the cycle afresh: an earlier release or double click no longer counts, and the
// owner restarts the timer.
TlwTrayClicks::TResult TlwTrayClicks::LeftDown() {
  TResult R;
  R.StartTimer = true;
  FTimer = true;
  FStarted = true;
  FReady = false;
  FDouble = false;
  return R;
}

TlwTrayClicks::TResult TlwTrayClicks::LeftUp() {
  TResult R;
  // A release with no press before it, or the release that follows a double click, reports
  // nothing.
  if (!FStarted || FDouble) return R;
  FReady = true;
  // The timer has already expired, so the double-click time passed while the button was held: the
  // click is reported on release.
  if (!FTimer) {
    R.Click = true;
    FStarted = FReady = false;
  }
  return R;
}

TlwTrayClicks::TResult TlwTrayClicks::LeftDblClick() {
  TResult R;
  // FDouble stays set until the next LeftDown, so the release that follows and a late timer report
  // no single click.
  FDouble = true;
  FStarted = FReady = false;
  R.DblClick = true;
  if (FTimer) {
    FTimer = false;
    R.StopTimer = true;
  }
  return R;
}

TlwTrayClicks::TResult TlwTrayClicks::TimerExpired() {
  TResult R;
  R.StopTimer = true;
  FTimer = false;
  // If the button is still down, FReady is false and LeftUp reports the click later.
  if (FReady && !FDouble) {
    R.Click = true;
    FStarted = FReady = false;
  }
  return R;
}

TlwHintTiming::TAction TlwHintTiming::PointerAt(uintptr_t Target, uint64_t Now) {
  // Staying on the same target, or on nothing, keeps the running pause instead of restarting it on
  // every move.
  if (Target == FTarget) return haNone;
  const bool WasShowing = FState == sShowing;
  FTarget = Target;
  if (!Target) {
    FState = sIdle;
    return WasShowing ? haHide : haNone;
  }
  FState = sWaiting;
  // With the defaults, moving from a showing hint to another target makes the new hint due at Now
  // + 50 instead of Now + 500.
  FDue = Now + (WasShowing ? ShortPause : Pause);
  return WasShowing ? haHide : haNone;
}

TlwHintTiming::TAction TlwHintTiming::Tick(uint64_t Now) {
  if (FState == sWaiting && Now >= FDue) {
    FState = sShowing;
    FDue = Now + HidePause;
    return haShow;
  }
  if (FState == sShowing && Now >= FDue) {
    // sDone keeps this target hintless until PointerAt sees a different one.
    FState = sDone;
    return haHide;
  }
  return haNone;
}

TlwHintTiming::TAction TlwHintTiming::Cancel() {
  const bool WasShowing = FState == sShowing;
  // With no target the state stays idle, so a later target still shows its hint normally.
  if (FTarget) FState = sDone;
  return WasShowing ? haHide : haNone;
}

uint64_t TlwHintTiming::NextTick() const {
  return FState == sWaiting || FState == sShowing ? FDue : 0;
}
