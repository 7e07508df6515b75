// Pictures of controls painted into a bitmap of their size, read back as 0xRRGGBB pixels,
// for tests that check what a control draws without going through the display.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/Graphics.h"

struct TPixels {
  int W = 0, H = 0;
  std::vector<uint32_t> Px;
  uint32_t At(int X, int Y) const { return Px[size_t(Y) * W + X] & 0xFFFFFF; }
  int Count(uint32_t C) const {
    int n = 0;
    for (uint32_t p : Px) n += (p & 0xFFFFFF) == C;
    return n;
  }
};

inline uint32_t Rgb(TColor C) {
  const COLORREF c = ColorToRGB(C);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

inline TPixels ReadPicture(TBitmap& B) {
  GdiFlush();
  TPixels P;
  P.W = B.Width(), P.H = B.Height();
  for (int y = 0; y < P.H; ++y) P.Px.insert(P.Px.end(), B.ScanLine(y), B.ScanLine(y) + P.W);
  return P;
}

// A windowed control that can paint itself into a picture.
template <class Base>
struct TPaintProbe : Base {
  using Base::Base;
  TPixels Picture() {
    TBitmap B(this->Width(), this->Height());
    this->PaintWindow(B.Canvas().Handle());
    return ReadPicture(B);
  }
};
