// Decoding a frame's LZW data into its indexed bitmap.
#include "imaging/VqGIF.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "imaging/VqGIFErrors.h"
#include "imaging/VqLZW.h"

namespace {

// Rows of an interlaced frame arrive in four passes: every 8th row from row 0,
// every 8th from row 4, every 4th from row 2, every 2nd from row 1.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

// The frame row of each received row, for the first `rows` received rows.
std::vector<int> InterlaceTargets(int height, size_t rows) {
  std::vector<int> target;
  target.reserve(rows);
  for (int pass = 0; pass < 4; ++pass)
    for (int row = kPassStart[pass]; row < height && target.size() < rows; row += kPassStep[pass])
      target.push_back(row);
  return target;
}

// How many rows must be received before the first `visible` rows of an interlaced
// frame of `height` rows are all in: up to the last visible row of the last pass
// that has one.
size_t InterlacedRowsNeeded(int height, int visible) {
  const std::vector<int> target = InterlaceTargets(height, size_t(height));
  size_t needed = 0;
  for (size_t s = 0; s < target.size(); ++s)
    if (target[s] < visible) needed = s + 1;
  return needed;
}

// The most pixels `bytes` bytes of LZW data can produce: each code is at least
// minCodeSize + 1 bits, and a string is at most one longer than the longest before
// it (and at most 4096 long), so n codes give at most n * min(n, 4096) pixels.
size_t MaxDecodedFrom(size_t bytes, int minCodeSize) {
  const size_t codes = bytes * 8 / size_t(minCodeSize + 1) + 1;
  const size_t longest = std::min<size_t>(codes, 4096);
  return codes > SIZE_MAX / longest ? SIZE_MAX : codes * longest;
}

}  // namespace

const TGIFBitmap& TGIFFrame::GetFrameBitmap(const TGIFProgress& progress, size_t maxPixels) {
  if (Decoded_) return Bitmap_;
  if (BitsPerPixel < 1 || BitsPerPixel > 8) throw EGIFError(gif_errors::kInvalidColors);

  TGIFBitmap& bmp = Bitmap_;
  bmp.BitsPerPixel = BitsPerPixel == 1 ? 1 : BitsPerPixel <= 4 ? 4 : 8;
  const int paletteSize = 1 << bmp.BitsPerPixel;
  const int colorCount = std::min(ColorTable.Count, paletteSize);
  bmp.Palette.assign(paletteSize, TGIFColor{128, 128, 128});
  std::copy_n(ColorTable.Colors.begin(), colorCount, bmp.Palette.begin());

  // Only the part on the logical screen is kept; the rows below it are not decoded.
  bmp.Width = VisibleWidth;
  bmp.Height = VisibleHeight;
  bmp.RowsReached = 0;
  bmp.Pixels.clear();
  const size_t total = size_t(bmp.Width) * bmp.Height;
  Decoded_ = true;

  if (ImageData.empty()) {
    Corrupted = true;
    return bmp;
  }
  if (total == 0) return bmp;
  int minCodeSize = ImageData[0];
  if (minCodeSize < 2 || minCodeSize > 9) {
    minCodeSize = std::clamp(minCodeSize, 2, 9);
    Corrupted = true;
  }

  // The data holds whole frame rows, so rows are decoded at the frame's width.
  const size_t frameWidth = FrameWidth;
  size_t rows = Interlaced ? InterlacedRowsNeeded(FrameHeight, bmp.Height) : size_t(bmp.Height);
  if (rows * frameWidth > maxPixels) {
    rows = maxPixels / frameWidth;
    Corrupted = true;
  }
  const size_t streamPixels = rows * frameWidth;
  // The output buffer needs no more whole rows than the data can fill.
  const size_t reachable = MaxDecodedFrom(ImageData.size() - 1, minCodeSize);
  const size_t outPixels =
      std::min(streamPixels, reachable >= streamPixels ? streamPixels
                                                       : (reachable / frameWidth + 1) * frameWidth);
  const bool direct = !Interlaced && frameWidth == size_t(bmp.Width);
  std::vector<uint8_t> stream(outPixels, 0);
  uint8_t* out = stream.data();

  TLZWParams params;
  params.MinCodeSize = minCodeSize;
  params.ColorCount = colorCount;
  params.PaletteSize = paletteSize;
  params.Progress = &progress;
  TLZWResult r = LZWDecode(ImageData.data() + 1, ImageData.size() - 1, params, out, outPixels);
  if (r.BadCode || r.BadIndex || r.Written < streamPixels) Corrupted = true;

  const size_t rowsIn = outPixels == 0 ? 0 : (r.Written + frameWidth - 1) / frameWidth;
  if (direct) {
    bmp.RowsReached = static_cast<int>(rowsIn);
    stream.resize(rowsIn * frameWidth);
    if (stream.capacity() > 2 * stream.size()) stream.shrink_to_fit();
    bmp.Pixels = std::move(stream);
    return bmp;
  }
  const std::vector<int> target =
      Interlaced ? InterlaceTargets(FrameHeight, rowsIn) : std::vector<int>();
  for (size_t s = 0; s < rowsIn; ++s) {
    const int t = Interlaced ? target[s] : static_cast<int>(s);
    if (t < bmp.Height) bmp.RowsReached = std::max(bmp.RowsReached, t + 1);
  }
  bmp.Pixels.assign(size_t(bmp.RowsReached) * bmp.Width, 0);
  for (size_t s = 0; s < rowsIn; ++s) {
    const int t = Interlaced ? target[s] : static_cast<int>(s);
    if (t >= bmp.Height) continue;
    std::memcpy(bmp.Pixels.data() + size_t(t) * bmp.Width, stream.data() + s * frameWidth,
                size_t(bmp.Width));
  }
  return bmp;
}

size_t TGIFFrame::DecodeBound() const {
  const size_t visible = size_t(VisibleWidth) * VisibleHeight;
  if (ImageData.size() < 2) return 0;
  return std::min(visible, MaxDecodedFrom(ImageData.size() - 1, std::clamp<int>(ImageData[0], 2, 9)));
}

void TGIFFrame::ReleaseBitmap() {
  Bitmap_ = TGIFBitmap{};
  Decoded_ = false;
}
