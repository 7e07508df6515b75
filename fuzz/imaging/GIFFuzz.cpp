// Loads arbitrary bytes as a GIF and decodes every frame. Errors are expected;
// crashes, sanitizer reports and broken bitmap invariants are not.
#include <cstdint>
#include <cstdlib>

#include "imaging/VqGIF.h"
#include "imaging/VqGIFCompose.h"

namespace {
// A smaller cap than the program's keeps every run fast; the capping path is the same.
constexpr size_t kMaxPixels = size_t(1) << 18;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckBitmap(const TGIFBitmap& bmp) {
  Check(bmp.Pixels.size() == size_t(bmp.Width) * size_t(bmp.Height));
  Check(bmp.Pixels.size() <= kMaxPixels);
  Check(bmp.Palette.size() == size_t(1) << bmp.BitsPerPixel);
  for (uint8_t p : bmp.Pixels) Check(p < bmp.Palette.size());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TGIFImage gif;
  gif.MaxFramePixels = kMaxPixels;
  gif.MaxDecodedPixels = 4 * kMaxPixels;
  try {
    gif.LoadGIF(data, size);
  } catch (const EGIFError&) {
  }
  Check(gif.FrameIndex() == (gif.Empty() ? -1 : 0) || gif.FrameIndex() == -1);
  for (int i = 0; i < gif.FrameCount(); ++i) {
    // Decode a copy, so that many large frames are not all held at once.
    TGIFFrame frame = gif.Frames()[i];
    try {
      CheckBitmap(frame.GetFrameBitmap({}, kMaxPixels));
    } catch (const EGIFError&) {
      Check(frame.BitsPerPixel < 1 || frame.BitsPerPixel > 8);
    }
  }
  // Play the frames through the composer as the animator does: geometry from the
  // file must stay inside the screen buffer.
  TGIFComposer composer;
  for (int i = 0; i < gif.FrameCount() && i < 64; ++i) {
    try {
      const TGIFScreen& s = composer.Compose(gif, i, 0);
      Check(s.Pixels.size() == size_t(s.Width) * size_t(s.Height));
      Check(s.Pixels.size() <= kMaxPixels);
    } catch (const EGIFError&) {
    }
  }
  return 0;
}
