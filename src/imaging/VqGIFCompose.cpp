#include "imaging/VqGIFCompose.h"

#include <algorithm>

void TGIFComposer::Reset() {
  Screen_ = TGIFScreen{};
  CachedIndex_ = -1;
  FramesDrawn_ = 0;
}

const TGIFScreen& TGIFComposer::Compose(TGIFImage& image, int n, uint32_t windowColor) {
  FramesDrawn_ = 0;
  if (image.Empty() || image.ScreenWidth() <= 0 || image.ScreenHeight() <= 0) {
    Reset();
    return Screen_;
  }
  n = std::clamp(n, 0, image.FrameCount() - 1);
  if (n == CachedIndex_) return Screen_;
  const bool incremental = CachedIndex_ >= 0 && n == CachedIndex_ + 1 &&
                           image.Frames()[CachedIndex_].Disposal != 3;
  // The cache stays invalid if drawing throws half-way.
  const int previous = CachedIndex_;
  CachedIndex_ = -1;
  if (incremental) {
    const TGIFFrame& last = image.Frames()[previous];
    if (last.Disposal == 2) FillFrameRect(last, Background_);
  } else {
    Rebuild(image, n, windowColor);
  }
  DrawFrame(image, n);
  CachedIndex_ = n;
  return Screen_;
}

void TGIFComposer::Rebuild(TGIFImage& image, int n, uint32_t windowColor) {
  const int width = image.ScreenWidth();
  int height = image.ScreenHeight();
  if (size_t(width) * height > image.MaxFramePixels) height = int(image.MaxFramePixels / width);

  const std::vector<TGIFFrame>& frames = image.Frames();
  const TGIFFrame& target = frames[n];
  Screen_.TransparentColor.reset();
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

  // The latest frame that covers the whole screen and leaves nothing of the earlier
  // ones visible: drawing can start there.
  int start = 0;
  for (int k = n; k >= 1; --k) {
    const TGIFFrame& f = frames[k];
    if (f.FrameWidth == image.ScreenWidth() && f.FrameHeight == image.ScreenHeight() &&
        (!f.TransparentColor || (f.Disposal == 2 && k < n))) {
      start = k;
      break;
    }
  }
  for (int j = start; j < n; ++j) {
    const TGIFFrame& f = frames[j];
    if (f.Disposal == 0 || f.Disposal == 1)
      DrawFrame(image, j);
    else if (f.Disposal == 2 && j > start)
      FillFrameRect(f, Background_);
  }
}

void TGIFComposer::DrawFrame(TGIFImage& image, int index) {
  const TGIFBitmap& bmp = image.GetFrameBitmap(index);
  const TGIFFrame& frame = image.Frames()[index];
  ++FramesDrawn_;
  uint32_t lut[256];
  for (size_t i = 0; i < bmp.Palette.size(); ++i) lut[i] = GIFPixel(bmp.Palette[i]);
  const int transparent = frame.TransparentIndex;
  const int cols = std::min(bmp.Width, Screen_.Width - frame.Left);
  const int rows = std::min(bmp.Height, Screen_.Height - frame.Top);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* src = bmp.Pixels.data() + size_t(y) * bmp.Width;
    uint32_t* dst = Screen_.Pixels.data() + size_t(frame.Top + y) * Screen_.Width + frame.Left;
    if (transparent < 0) {
      for (int x = 0; x < cols; ++x) dst[x] = lut[src[x]];
    } else {
      for (int x = 0; x < cols; ++x)
        if (src[x] != transparent) dst[x] = lut[src[x]];
    }
  }
}

void TGIFComposer::FillFrameRect(const TGIFFrame& frame, uint32_t color) {
  const int cols = std::min<int>(frame.FrameWidth, Screen_.Width - frame.Left);
  const int rows = std::min<int>(frame.FrameHeight, Screen_.Height - frame.Top);
  for (int y = 0; y < rows; ++y) {
    uint32_t* dst = Screen_.Pixels.data() + size_t(frame.Top + y) * Screen_.Width + frame.Left;
    std::fill(dst, dst + std::max(cols, 0), color);
  }
}
