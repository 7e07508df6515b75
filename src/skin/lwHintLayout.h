// Size, look and place of a hint window (portable), and the click logic of the tray icon.
#pragma once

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
