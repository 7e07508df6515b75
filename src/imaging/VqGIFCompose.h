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

// A rectangle of the logical screen; right and bottom exclusive.
struct TGIFRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  // Grows to cover r as well (an empty r changes nothing).
  void Unite(const TGIFRect& r);
  bool operator==(const TGIFRect&) const = default;
};

struct TGIFScreen {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;  // Width * Height, rows top to bottom
  // The colour standing for "see through", when the composition has one.
  std::optional<uint32_t> TransparentColor;
};

// Keeps the last composition, so that stepping to the next frame costs one frame:
// the previous frame's disposal is undone on its own rectangle (cleared to the
// background, or the pixels saved from under it put back) and the new frame drawn.
// Only a jump (another frame than the next one, or the first composition) composes
// from an earlier frame again. All work stays inside the logical screen, so one
// step costs at most a few passes over the screen, whatever the frame count.
class TGIFComposer {
 public:
  // Forgets the cached composition (call after the picture changes).
  void Reset();

  // The logical screen showing frame n (clamped to the last frame) of image, with
  // windowColor as the background when neither the frame nor the picture gives
  // one. Frames reaching past the screen are clipped. Empty for an empty picture.
  // Throws EGIFError when a frame cannot be decoded (no colour table); the cache is
  // then forgotten.
  const TGIFScreen& Compose(TGIFImage& image, int n, uint32_t windowColor);

  // The last composition (empty before the first).
  const TGIFScreen& Screen() const { return Screen_; }
  int CachedIndex() const { return CachedIndex_; }
  // Frames drawn by the last Compose (1 for a step to the next frame).
  int FramesDrawn() const { return FramesDrawn_; }
  // The part of the screen the last Compose changed: the whole screen after a
  // rebuild, empty when the frame was already composed.
  const TGIFRect& Changed() const { return Changed_; }
  // Pixels the last Compose decoded, drawn, filled, saved or put back: the measure
  // of its work.
  size_t Work() const { return Work_; }

 private:
  void Rebuild(TGIFImage& image, int n, uint32_t windowColor);
  void DrawFrame(TGIFImage& image, int index);
  TGIFRect FrameRect(const TGIFFrame& frame) const;
  void FillRect(const TGIFRect& r, uint32_t color);
  void SaveUnder(const TGIFFrame& frame);
  void RestoreSaved();

  TGIFScreen Screen_;
  uint32_t Background_ = 0;
  int CachedIndex_ = -1;
  int FramesDrawn_ = 0;
  TGIFRect Changed_;
  size_t Work_ = 0;
  // The pixels under the cached frame when its disposal asks for them back (3).
  std::vector<uint32_t> Saved_;
  TGIFRect SavedRect_;
  bool HaveSaved_ = false;
};
