// Decodes arbitrary bytes as a JPEG. Refusals are expected; crashes, sanitizer
// reports and a result that breaks its own invariants are not.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "branding/UJpegDecode.h"

// A header may ask for the full 16 M pixels from a few bytes; decoding that many under
// the sanitizers takes about a second, so the target works with a smaller limit.
constexpr uint64_t kFuzzMaxPixels = 1u << 20;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TJpegPixels px;
  std::string error;
  bool ok = DecodeJpeg(Data, Size, px, error, kFuzzMaxPixels);
  if (ok) {
    if (px.Width <= 0 || px.Height <= 0) std::abort();
    if (px.Pixels.size() != size_t(px.Width) * size_t(px.Height)) std::abort();
    if (px.Pixels.size() > kFuzzMaxPixels) std::abort();
    for (uint32_t p : px.Pixels)
      if (p >> 24) std::abort();
  } else if (error.empty() || !px.Pixels.empty()) {
    std::abort();
  }
  return 0;
}
