// Decoding a frame's LZW data into its indexed bitmap.
#include "imaging/VqGIF.h"

#include <algorithm>

#include "imaging/VqGIFErrors.h"
#include "imaging/VqLZW.h"

namespace {

// Rows of an interlaced frame arrive in four passes: every 8th row from row 0,
// every 8th from row 4, every 4th from row 2, every 2nd from row 1.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

// Moves the rows of an interlaced frame, decoded in the order they arrived, to
// their places, in place: the permutation is followed cycle by cycle through one
// spare row, so no second frame buffer is needed.
void DeinterlaceRows(std::vector<uint8_t>& pixels, int width, int height) {
  if (height < 2 || width == 0) return;
  std::vector<int> target(height);  // received row -> frame row
  int seq = 0;
  for (int pass = 0; pass < 4; ++pass)
    for (int row = kPassStart[pass]; row < height; row += kPassStep[pass]) target[seq++] = row;
  std::vector<uint8_t> carry(width);
  std::vector<bool> placed(height, false);
  const size_t w = static_cast<size_t>(width);
  for (int start = 0; start < height; ++start) {
    if (placed[start] || target[start] == start) continue;
    std::copy_n(pixels.begin() + start * w, w, carry.begin());
    int j = start;
    do {
      int k = target[j];
      std::swap_ranges(carry.begin(), carry.end(), pixels.begin() + k * w);
      placed[k] = true;
      j = k;
    } while (j != start);
  }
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

  bmp.Width = FrameWidth;
  bmp.Height = FrameHeight;
  if (bmp.Width > 0 && size_t(bmp.Width) * bmp.Height > maxPixels) {
    bmp.Height = static_cast<int>(maxPixels / bmp.Width);
    Corrupted = true;
  }
  const size_t total = size_t(bmp.Width) * bmp.Height;
  bmp.Pixels.assign(total, 0);
  Decoded_ = true;

  if (ImageData.empty()) {
    Corrupted = true;
    return bmp;
  }
  int minCodeSize = ImageData[0];
  if (minCodeSize < 2 || minCodeSize > 9) {
    minCodeSize = std::clamp(minCodeSize, 2, 9);
    Corrupted = true;
  }
  TLZWParams params;
  params.MinCodeSize = minCodeSize;
  params.ColorCount = colorCount;
  params.PaletteSize = paletteSize;
  params.Progress = &progress;
  TLZWResult r = LZWDecode(ImageData.data() + 1, ImageData.size() - 1, params,
                           bmp.Pixels.data(), total);
  if (r.BadCode || r.BadIndex || r.Written < total) Corrupted = true;
  if (Interlaced) DeinterlaceRows(bmp.Pixels, bmp.Width, bmp.Height);
  return bmp;
}

void TGIFFrame::ReleaseBitmap() {
  Bitmap_ = TGIFBitmap{};
  Decoded_ = false;
}

