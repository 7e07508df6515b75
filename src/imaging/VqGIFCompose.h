// Composing the frames of a GIF picture onto its logical screen, following each
// frame's disposal and transparency. Portable: the result is a plain 32-bit pixel
// buffer that the animator copies into a device bitmap.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/VqGIF.h"

// 0x00RRGGBB: the layout of a 32-bit DIB's pixels in memory on little-endian.
inline uint32_t GIFPixel(TGIFColor c) { return uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | c.B; }

struct TGIFScreen {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // Width * Height, rows top to bottom
  // The colour standing for "see through", when the composition has one.
  std::optional<uint32_t> TransparentColor;
};

// Keeps the last composition, so that stepping to the next frame draws only that
// frame unless the previous one asks for the earlier picture back (disposal 3).
class TGIFComposer {
 public:
  // Forgets the cached composition (call after the picture changes).
  void Reset();

  // The logical screen showing frame n (clamped to the last frame) of image, with
  // windowColor as the background when neither the frame nor the picture gives
  // one. Frames reaching past the screen are clipped; a screen above
  // the image's MaxFramePixels keeps only the rows that fit. Empty for an empty picture.
  // Throws EGIFError when a frame cannot be decoded (no colour table).
  const TGIFScreen& Compose(TGIFImage& image, int n, uint32_t windowColor);

  int CachedIndex() const { return CachedIndex_; }
  // Frames drawn by the last Compose (1 for an incremental step).
  int FramesDrawn() const { return FramesDrawn_; }

 private:
  void Rebuild(TGIFImage& image, int n, uint32_t windowColor);
  void DrawFrame(TGIFImage& image, int index);
  void FillFrameRect(const TGIFFrame& frame, uint32_t color);

  TGIFScreen Screen_;
  uint32_t Background_ = 0;
  int CachedIndex_ = -1;
  int FramesDrawn_ = 0;
};
