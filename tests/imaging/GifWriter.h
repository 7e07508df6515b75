// A small GIF encoder for generating test and benchmark fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/VqGIF.h"

namespace gifw {

using Bytes = std::vector<uint8_t>;

// LZW codes for pixels: a clear code first, the end code last. With deferClear the
// table stays full instead of being cleared once it reaches 4096 entries.
std::vector<int> LzwCodes(const Bytes& pixels, int minCodeSize, bool deferClear = false);
// Packs codes LSB first with the widths a decoder uses at each point.
Bytes PackCodes(const std::vector<int>& codes, int minCodeSize);
// Splits into data sub-blocks of at most blockSize bytes and adds the terminator.
Bytes SubBlocks(const Bytes& raw, size_t blockSize = 255);

// Builds a GIF file block by block.
class GifWriter {
 public:
  // An empty global table writes none. The table is padded to a power of two.
  GifWriter(int width, int height, std::vector<TGIFColor> global = {}, int background = 0,
            const std::string& signature = "GIF89a");

  GifWriter& Loop(int count, const std::string& id = "NETSCAPE2.0");
  GifWriter& GraphicControl(int delayCs, int disposal, int transparentIndex = -1);
  GifWriter& Comment(const std::string& text);
  GifWriter& PlainText(const std::string& text);
  GifWriter& Extension(uint8_t label, const Bytes& fixed, const std::vector<Bytes>& blocks);
  GifWriter& Raw(const Bytes& bytes);

  struct Image {
    int left = 0, top = 0, width = 0, height = 0;
    Bytes pixels;                  // width * height indexes, rows top to bottom
    std::vector<TGIFColor> local;  // written as a local table when not empty
    bool interlaced = false;
    int minCodeSize = 0;           // 0: from the table size
    bool deferClear = false;
  };
  GifWriter& Frame(const Image& image);
  // A frame whose compressed data is given as is (code-size byte and sub-blocks).
  GifWriter& FrameRaw(const Image& descriptor, const Bytes& imageData);

  Bytes Finish(bool trailer = true);
  Bytes& bytes() { return Out_; }

 private:
  void Put16(int v);
  void PutTable(const std::vector<TGIFColor>& table);
  void PutDescriptor(const Image& image);
  Bytes Out_;
  int GlobalCount_ = 0;
};

// Hostile files, for the tests, the benchmarks and the fuzz corpus.
// frames frames of width x height on a screen of that size, each without any pixel
// data (12 bytes a frame).
Bytes EmptyFrames(int frames, int width, int height);
// frames transparent frames of side x side on a screen of that size, each with a
// delay of 5 hundredths and data that ends at once (22 bytes a frame).
Bytes TransparentEmptyFrames(int frames, int side);

// A palette of n colours spread over the colour cube.
std::vector<TGIFColor> Palette(int n, int seed = 0);
// Pixels that compress like a picture: smooth bands with some noise. Values < colors.
Bytes PatternPixels(int width, int height, int colors, uint32_t seed);
// Rows in the order an interlaced GIF stores them.
Bytes InterlaceOrder(const Bytes& pixels, int width, int height);

}  // namespace gifw
