// Size, look and place of a hint window (portable), and the click logic of the tray icon.
#pragma once

#include <cstdint>

#include "skin/lwEffects.h"

// The hint window at a text size. Without a usable hint picture (Skinned false) the window is
// the text plus 4 pixels each way and the text sits inside a 2-pixel margin (Client). With one,
// the picture's frame is wrapped around the text, but the window is never smaller than the
// picture; Sized is the picture's geometry laid out at the window's size.
struct TlwHintFrame {
  bool Skinned = false;
  int Width = 0, Height = 0;
  TRect Client;  // where the text goes, window coordinates
  TlwSizedGeometry Sized;
};

// Picture is the hint picture's geometry (R the whole picture, the rest from the skin's hint
// record), BitmapWidth x BitmapHeight its bitmap's size; a Picture of null, or one that does not
// fit its bitmap, gives the built-in look.
TlwHintFrame lwHintFrame(int TextWidth, int TextHeight, const TlwSkinGeometry* Picture,
                         int BitmapWidth, int BitmapHeight);

// The top-left corner of a Width x Height hint asked for at At: a hint that would pass the right
// or bottom edge of Screen moves left by its width + 2 or up by its height + 2; it is then kept
// inside Screen where it fits, so a hint never opens beyond the top or left edge either.
TPoint lwPlaceHint(TPoint At, int Width, int Height, const TRect& Screen);

// When a hint shows and hides, from what lies under the pointer and a clock in milliseconds the
// caller gives. A hint shows once the pointer has rested on a target for Pause (ShortPause when
// it comes from a target whose hint is still showing), hides after HidePause, when the pointer
// leaves the target, or on a click or key; after that the target shows no hint again until the
// pointer leaves it.
class TlwHintTiming {
 public:
  enum TAction { haNone, haShow, haHide };
  unsigned Pause = 500, ShortPause = 50, HidePause = 2500;

  // The pointer is over Target (0 for nothing with a hint) at Now.
  TAction PointerAt(uintptr_t Target, uint64_t Now);
  // The caller's timer came round.
  TAction Tick(uint64_t Now);
  // A click or key on the target.
  TAction Cancel();
  bool Showing() const { return FState == sShowing; }
  uintptr_t Target() const { return FTarget; }
  // When Tick has something to do next; 0 when nothing waits.
  uint64_t NextTick() const;

 private:
  enum TState { sIdle, sWaiting, sShowing, sDone };
  TState FState = sIdle;
  uintptr_t FTarget = 0;
  uint64_t FDue = 0;
};

// Turns the tray icon's button messages into clicks. A single click is reported once, when
// both the button is up and the double-click time has passed since the press; a double click is
// reported as such and never also as a click. The owner runs the timer: StartTimer asks it to
// (re)start the click timer, which reports back through TimerExpired.
class TlwTrayClicks {
 public:
  struct TResult {
    bool StartTimer = false, StopTimer = false, Click = false, DblClick = false;
  };
  TResult LeftDown();
  TResult LeftUp();
  TResult LeftDblClick();
  TResult TimerExpired();
  bool TimerRunning() const { return FTimer; }

 private:
  bool FTimer = false, FStarted = false, FReady = false, FDouble = false;
};
