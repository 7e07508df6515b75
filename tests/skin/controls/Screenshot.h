// Pictures of this program's windows for tests to check and for a person to look at.
// A picture is read from what the window itself drew, not from the screen, and only
// while no window of another program lies over it: ctest runs several window tests
// on one display at the same time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class TControl;

// A window with its frame: 0x00RRGGBB pixels, top row first.
struct TShot {
  int Width = 0, Height = 0;
  RECT Screen{};  // where the window was on the screen
  std::vector<uint32_t> Pixels;

  bool Empty() const { return Pixels.empty(); }
  uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
  // Where a control of the window is in the picture (its bounds; for a windowless
  // control, the part of its parent it paints).
  RECT Of(const TControl* Control) const;
  // R moved in by D on every side.
  static RECT Inside(const RECT& R, int D) { return RECT{R.left + D, R.top + D, R.right - D, R.bottom - D}; }
  // The most common colour in R.
  uint32_t Dominant(const RECT& R) const;
  // Pixels in R that stand out from R's most common colour (text, lines, marks).
  int Ink(const RECT& R) const;
  // The smallest rectangle holding those pixels; empty when there are none.
  RECT InkBounds(const RECT& R) const;
  // Pixels in R that are close to Colour.
  int Count(const RECT& R, uint32_t Colour, int Tolerance = 24) const;
};

// Paints Wnd (and any window of this thread over it), waits until no other program's
// window covers it, and reads it. Empty when that did not happen within a generous
// limit, which a test reports as a failure.
TShot CaptureWindow(HWND Wnd);
// Writes Shot as a 24-bit BMP named Name under $ZINT_BINARY_DIR/screenshots (or the
// working folder); returns the file written, or "" on failure.
std::string SaveShot(const TShot& Shot, const std::string& Name);
// Both of the above.
std::string SaveWindowShot(HWND Wnd, const std::string& Name);

// Colour distance: the largest difference of the three channels.
int ColourDistance(uint32_t A, uint32_t B);
