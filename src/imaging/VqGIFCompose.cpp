/*
 * Composes a picture's frames onto one 32-bit screen buffer and keeps the result, so that Compose
 * can step to the next frame by undoing the cached frame's disposal and drawing one frame; any
 * other request goes through Rebuild from a starting frame. DrawFrame, FillRect, SaveUnder and
 * RestoreSaved each add the pixels they touch to Work_, and all but SaveUnder grow Changed_; the
 * animator uses both to pace ticks and repaint. Saved_ keeps the pixels under a disposal-3 frame
 * until the following step puts them back.
 */
#include "imaging/VqGIFCompose.h"

#include <algorithm>

void TGIFRect::Unite(const TGIFRect& r) {
  if (r.Empty()) return;
  // An empty rectangle takes r whole rather than merging its zero corner: {0,0,0,0} united with
  // {5,5,10,10} gives {5,5,10,10}, not {0,0,10,10}.
  if (Empty()) {
    *this = r;
    return;
  }
  Left = std::min(Left, r.Left);
  Top = std::min(Top, r.Top);
  Right = std::max(Right, r.Right);
  Bottom = std::max(Bottom, r.Bottom);
}

void TGIFComposer::Reset() {
  Screen_ = TGIFScreen{};
  CachedIndex_ = -1;
  FramesDrawn_ = 0;
  Changed_ = {};
  Work_ = 0;
  Saved_ = {};
  SavedRect_ = {};
  HaveSaved_ = false;
}

const TGIFScreen& TGIFComposer::Compose(TGIFImage& image, int n, uint32_t windowColor) {
  FramesDrawn_ = 0;
  Changed_ = {};
  Work_ = 0;
  if (image.Empty() || image.ScreenWidth() <= 0 || image.ScreenHeight() <= 0) {
    Reset();
    return Screen_;
  }
  // With 4 frames, n = 9 becomes 3 and n = -2 becomes 0.
  n = std::clamp(n, 0, image.FrameCount() - 1);
  if (n == CachedIndex_) return Screen_;
  const std::vector<TGIFFrame>& frames = image.Frames();
  // Only a step to the very next frame is incremental; wrapping from the last frame to 0 rebuilds.
  // A disposal-3 predecessor also needs the pixels SaveUnder kept for it.
  const bool incremental = CachedIndex_ >= 0 && n == CachedIndex_ + 1 &&
                           (frames[CachedIndex_].Disposal != 3 || HaveSaved_);
  // The cache stays invalid if drawing throws half-way.
  const int previous = CachedIndex_;
  CachedIndex_ = -1;
  try {
    if (incremental) {
      const TGIFFrame& last = frames[previous];
      if (last.Disposal == 2)
        FillRect(FrameRect(last), Background_);
      else if (last.Disposal == 3)
        RestoreSaved();
    } else {
      Rebuild(image, n, windowColor);
    }
    // Cleared before the new frame, so HaveSaved_ describes only the frame about to be cached.
    HaveSaved_ = false;
    // Saved before drawing, so Saved_ holds what lies under the frame, not the frame itself.
    if (frames[n].Disposal == 3) SaveUnder(frames[n]);
    DrawFrame(image, n);
  } catch (...) {
    Reset();
    throw;
  }
  CachedIndex_ = n;
  return Screen_;
}

void TGIFComposer::Rebuild(TGIFImage& image, int n, uint32_t windowColor) {
  const int width = image.ScreenWidth();
  const int height = image.ScreenHeight();
  const std::vector<TGIFFrame>& frames = image.Frames();
  const TGIFFrame& target = frames[n];
  Screen_.TransparentColor.reset();
  // The frame's transparent colour also marks the screen as see-through; the picture's background
  // is used only when some frame is transparent.
  if (target.TransparentColor) {
    Background_ = GIFPixel(*target.TransparentColor);
    Screen_.TransparentColor = Background_;
  } else if (image.BackgroundColor() && image.Transparent()) {
    Background_ = GIFPixel(*image.BackgroundColor());
  } else {
    Background_ = windowColor;
  }
  Screen_.Width = width;
  Screen_.Height = height;
  Screen_.Pixels.assign(size_t(width) * height, Background_);
  Changed_ = {0, 0, width, height};
  Work_ += Screen_.Pixels.size();

  // The latest frame that covers the whole screen and leaves nothing of the earlier
  // ones visible: drawing can start there. An earlier frame that asks for the
  // picture before it back (disposal 3) leaves the earlier ones visible.
  int start = 0;
  for (int k = n; k >= 1; --k) {
    const TGIFFrame& f = frames[k];
    if (f.FrameWidth != width || f.FrameHeight != height) continue;
    const bool opaque = !f.TransparentColor;
    // The target frame hides everything below only if opaque; an earlier frame does if it is
    // cleared afterwards (2) or is opaque and not restored (3).
    if (k == n ? opaque : (f.Disposal == 2 || (opaque && f.Disposal != 3))) {
      start = k;
      break;
    }
  }
  // Disposal methods 4 to 7 are undefined and leave the frame in place, as a step
  // from frame to frame does.
  for (int j = start; j < n; ++j) {
    const TGIFFrame& f = frames[j];
    if (f.Disposal == 2) {
      // A disposal-2 frame is never drawn, only cleared afterwards; at start the screen already
      // holds the background. Disposal-3 frames are skipped because their pixels are put back.
      if (j > start) FillRect(FrameRect(f), Background_);
    } else if (f.Disposal != 3) {
      DrawFrame(image, j);
    }
  }
}

TGIFRect TGIFComposer::FrameRect(const TGIFFrame& frame) const {
  // With Left 100, VisibleWidth 50 and a screen 120 wide, Right becomes 120; a frame starting past
  // the screen gives an empty rectangle.
  TGIFRect r{frame.Left, frame.Top, frame.Left + frame.VisibleWidth, frame.Top + frame.VisibleHeight};
  r.Right = std::min(r.Right, Screen_.Width);
  r.Bottom = std::min(r.Bottom, Screen_.Height);
  return r;
}

void TGIFComposer::DrawFrame(TGIFImage& image, int index) {
  const TGIFFrame& frame = image.Frames()[index];
  // Only a frame's first decode counts as work.
  const bool decoding = !frame.Decoded();
  const TGIFBitmap& bmp = image.GetFrameBitmap(index);
  // Decoding costs what the data reaches; the rest of the bitmap is one clear.
  if (decoding) Work_ += size_t(bmp.Width) * bmp.RowsReached;
  ++FramesDrawn_;
  // With Left 100, a bitmap 50 wide and a screen 120 wide, only 20 columns are drawn.
  const int cols = std::min(bmp.Width, Screen_.Width - frame.Left);
  const int rows = std::min(bmp.Height, Screen_.Height - frame.Top);
  if (cols <= 0 || rows <= 0) return;
  uint32_t lut[256];
  // Only palette entries are filled; the bitmap keeps every index below Palette.size().
  for (size_t i = 0; i < bmp.Palette.size(); ++i) lut[i] = GIFPixel(bmp.Palette[i]);
  const int transparent = frame.TransparentIndex;
  const int reached = std::clamp(bmp.RowsReached, 0, rows);
  Work_ += size_t(cols) * reached;
  for (int y = 0; y < reached; ++y) {
    const uint8_t* src = bmp.Pixels.data() + size_t(y) * bmp.Width;
    uint32_t* dst = Screen_.Pixels.data() + size_t(frame.Top + y) * Screen_.Width + frame.Left;
    if (transparent < 0) {
      for (int x = 0; x < cols; ++x) dst[x] = lut[src[x]];
    } else {
      for (int x = 0; x < cols; ++x)
        if (src[x] != transparent) dst[x] = lut[src[x]];
    }
  }
  // Rows the data never reached hold index 0: one fill, or nothing at all when
  // index 0 is the transparent one (a frame of empty data costs no pixel work).
  const int last = transparent == 0 ? reached : rows;
  if (last > reached)
    FillRect({frame.Left, frame.Top + reached, frame.Left + cols, frame.Top + last}, lut[0]);
  // The whole drawn area counts as changed, transparent pixels included.
  Changed_.Unite({frame.Left, frame.Top, frame.Left + cols, frame.Top + last});
}

void TGIFComposer::FillRect(const TGIFRect& r, uint32_t color) {
  if (r.Empty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint32_t* dst = Screen_.Pixels.data() + size_t(y) * Screen_.Width;
    std::fill(dst + r.Left, dst + r.Right, color);
  }
  Work_ += size_t(r.Right - r.Left) * (r.Bottom - r.Top);
  Changed_.Unite(r);
}

void TGIFComposer::SaveUnder(const TGIFFrame& frame) {
  SavedRect_ = FrameRect(frame);
  // Set even for an empty rectangle, so the next step stays incremental and RestoreSaved puts back
  // nothing.
  HaveSaved_ = true;
  Saved_.clear();
  if (SavedRect_.Empty()) return;
  const int w = SavedRect_.Right - SavedRect_.Left;
  Work_ += size_t(w) * (SavedRect_.Bottom - SavedRect_.Top);
  Saved_.resize(size_t(w) * (SavedRect_.Bottom - SavedRect_.Top));
  for (int y = SavedRect_.Top; y < SavedRect_.Bottom; ++y) {
    const uint32_t* src = Screen_.Pixels.data() + size_t(y) * Screen_.Width + SavedRect_.Left;
    std::copy_n(src, w, Saved_.begin() + size_t(y - SavedRect_.Top) * w);
  }
}

void TGIFComposer::RestoreSaved() {
  if (SavedRect_.Empty()) return;
  const int w = SavedRect_.Right - SavedRect_.Left;
  Work_ += size_t(w) * (SavedRect_.Bottom - SavedRect_.Top);
  for (int y = SavedRect_.Top; y < SavedRect_.Bottom; ++y) {
    uint32_t* dst = Screen_.Pixels.data() + size_t(y) * Screen_.Width + SavedRect_.Left;
    std::copy_n(Saved_.begin() + size_t(y - SavedRect_.Top) * w, w, dst);
  }
  Changed_.Unite(SavedRect_);
}
