// Checks on pictures of windows (see Screenshot.h): that a control shows something
// where it is, not only that a picture was written.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Screenshot.h"
#include "ui/Controls.h"

// The control's area (less a border of Margin) holds at least MinInk pixels that
// stand out from its background: text, marks or lines were drawn there.
inline void ExpectDrawn(const TShot& Shot, const TControl* C, int MinInk = 20, int Margin = 3) {
  const RECT r = TShot::Inside(Shot.Of(C), Margin);
  EXPECT_GE(Shot.Ink(r), MinInk) << C->Name << " \"" << C->Caption() << "\" shows nothing at (" << r.left
                                 << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

// A button's caption: drawn, and centred across the button.
inline void ExpectCaptionCentred(const TShot& Shot, const TControl* C, int Tolerance = 4) {
  const RECT r = TShot::Inside(Shot.Of(C), 4);
  const RECT ink = Shot.InkBounds(r);
  ASSERT_GT(Shot.Ink(r), 15) << C->Name << " \"" << C->Caption() << "\": no caption drawn";
  EXPECT_NEAR((ink.left + ink.right) / 2, (r.left + r.right) / 2, Tolerance)
      << C->Name << " \"" << C->Caption() << "\": caption off centre";
}
