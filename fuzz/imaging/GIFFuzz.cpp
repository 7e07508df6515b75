// Loads arbitrary bytes as a GIF, decodes its frames and plays them through the
// composer as the animator does. Errors are expected; crashes, sanitizer reports,
// broken bitmap invariants and work beyond the caps are not.
#include <cstdint>
#include <cstdlib>

#include "imaging/VqGIF.h"
#include "imaging/VqGIFCompose.h"

namespace {
// Smaller caps than the program's keep every input well inside the one-second
// limit; the capping paths are the same.
constexpr size_t kMaxScreen = size_t(1) << 18;
constexpr size_t kMaxFramePixels = size_t(1) << 18;
constexpr int kMaxFrames = 256;
// Pixels decoded, and pixels composed, per input over all frames: small enough
// that an input stays far below the one-second limit with the sanitizers on a
// busy machine.
constexpr size_t kWorkBudget = size_t(1) << 21;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckBitmap(const TGIFFrame& frame, const TGIFBitmap& bmp) {
  Check(bmp.Width == frame.VisibleWidth && bmp.Height == frame.VisibleHeight);
  Check(bmp.RowsReached >= 0 && bmp.RowsReached <= bmp.Height);
  Check(bmp.Pixels.size() == size_t(bmp.Width) * size_t(bmp.RowsReached));
  Check(bmp.Pixels.size() <= kMaxScreen);
  Check(bmp.Palette.size() == size_t(1) << bmp.BitsPerPixel);
  for (uint8_t p : bmp.Pixels) Check(p < bmp.Palette.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGIFImage gif;
  gif.MaxScreenPixels = kMaxScreen;
  gif.MaxFramePixels = kMaxFramePixels;
  gif.MaxDecodedPixels = 4 * kMaxFramePixels;
  gif.MaxFrames = kMaxFrames;
  try {
    gif.LoadGIF(data, size);
  } catch (const EGIFError&) {
    Check(gif.Empty() && gif.FrameIndex() == -1);
    return 0;
  }
  Check(gif.FrameIndex() == (gif.Empty() ? -1 : 0));
  Check(gif.FrameCount() <= kMaxFrames);
  Check(size_t(gif.ScreenWidth()) * size_t(gif.ScreenHeight()) <= kMaxScreen);
  size_t work = 0;
  for (int i = 0; i < gif.FrameCount() && work < kWorkBudget; ++i) {
    // Decode a copy, so that many large frames are not all held at once.
    TGIFFrame frame = gif.Frames()[i];
    Check(frame.Left + frame.VisibleWidth <= gif.ScreenWidth() || frame.VisibleWidth == 0);
    Check(frame.Top + frame.VisibleHeight <= gif.ScreenHeight() || frame.VisibleHeight == 0);
    work += size_t(frame.VisibleWidth) * frame.VisibleHeight + frame.ImageData.size();
    try {
      CheckBitmap(frame, frame.GetFrameBitmap({}, kMaxFramePixels));
    } catch (const EGIFError&) {
      Check(frame.BitsPerPixel < 1 || frame.BitsPerPixel > 8);
    }
  }
  // Two rounds of playing, as the animator's ticks do: each step after the first
  // draws one frame and stays inside the screen buffer.
  TGIFComposer composer;
  const size_t screen = size_t(gif.ScreenWidth()) * size_t(gif.ScreenHeight());
  bool stepping = false;  // the previous step succeeded, so this one is a step
  work = 0;
  for (int step = 0; step < 2 * gif.FrameCount() && work < kWorkBudget; ++step) {
    const int n = step % gif.FrameCount();
    const bool wasStepping = stepping;
    stepping = false;
    try {
      const TGIFScreen& s = composer.Compose(gif, n, 0);
      Check(s.Pixels.size() == screen);
      // An empty logical screen (0 wide, say) has nothing to draw a frame on.
      if (wasStepping && gif.FrameCount() > 1 && screen > 0) Check(composer.FramesDrawn() == 1);
      stepping = true;
      const TGIFRect& r = composer.Changed();
      Check(r.Empty() || (r.Left >= 0 && r.Top >= 0 && r.Right <= s.Width && r.Bottom <= s.Height));
    } catch (const EGIFError&) {
    }
    work += 3 * screen;
  }
  return 0;
}
