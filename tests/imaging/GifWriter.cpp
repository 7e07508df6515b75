/*
 * Encodes GIF files for tests. LzwCodes turns pixel indexes into LZW codes, PackCodes packs them
 * at the widening code sizes a decoder expects, and SubBlocks wraps the bytes in length-prefixed
 * blocks. GifWriter appends the header, tables, extensions and frames to one byte buffer in call
 * order, so an extension must be written before the frame it belongs to, and Finish comes last.
 * Helpers build degenerate files, palettes, noisy pixel patterns and interlaced row order.
 */
#include "GifWriter.h"

#include <algorithm>
#include <unordered_map>

namespace gifw {

namespace {
// Returns the smallest bit count, at least 1, whose power of two holds count entries: 2 gives 1, 3
// gives 2, 256 gives 8 and 257 gives 9.
int TableBits(size_t count) {
  int bits = 1;
  while ((size_t(1) << bits) < count) ++bits;
  return bits;
}
}  // namespace

std::vector<int> LzwCodes(const Bytes& pixels, int minCodeSize, bool deferClear) {
  const int clear = 1 << minCodeSize;
  const int endCode = clear + 1;
  std::vector<int> codes{clear};
  if (pixels.empty()) {
    codes.push_back(endCode);
    return codes;
  }
  std::unordered_map<uint32_t, int> dict;
  dict.reserve(8192);
  int next = endCode + 1;
  int prefix = pixels[0];
  for (size_t i = 1; i < pixels.size(); ++i) {
    const int c = pixels[i];
    // The pixel sits in the low 9 bits and the prefix code, which stays below 4096, sits above it,
    // so distinct pairs never share a key.
    const uint32_t key = (uint32_t(prefix) << 9) | uint32_t(c);
    auto it = dict.find(key);
    if (it != dict.end()) {
      prefix = it->second;
      continue;
    }
    // When prefix plus c has no entry, the longest match found so far is emitted, and the extended
    // string takes the next free code while there is room.
    codes.push_back(prefix);
    if (next < 4096) {
      dict.emplace(key, next++);
      // At 4096 entries the table is full; without deferClear a clear code follows and numbering
      // restarts (for minCodeSize 8: clear 256, first new code 258). With deferClear, later
      // strings simply get no codes.
      if (next == 4096 && !deferClear) {
        codes.push_back(clear);
        dict.clear();
        next = endCode + 1;
      }
    }
    prefix = c;
  }
  codes.push_back(prefix);
  codes.push_back(endCode);
  return codes;
}

Bytes PackCodes(const std::vector<int>& codes, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  Bytes out;
  uint32_t acc = 0;
  int bits = 0;
  // The width starts at minCodeSize+1 and tracks the decoder: every code except the first after a
  // clear adds a table entry, and the width grows when the next free code reaches 1<<width, up to
  // 12.
  int width = minCodeSize + 1;
  int next = clear + 2;
  bool havePrev = false;
  for (int code : codes) {
    // Each code is written at the width in force before its own entry is counted, least
    // significant bits first, which is how a decoder reads it.
    acc |= uint32_t(code & ((1 << width) - 1)) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(uint8_t(acc));
      acc >>= 8;
      bits -= 8;
    }
    if (code == clear) {
      width = minCodeSize + 1;
      next = clear + 2;
      havePrev = false;
      continue;
    }
    // For minCodeSize 2, next starts at 6; the second and third codes after a clear take it to 8,
    // so the fourth code is written in 4 bits.
    if (havePrev && next < 4096) {
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    havePrev = true;
  }
  // Leftover bits go out in a final byte, zero-padded above.
  if (bits > 0) out.push_back(uint8_t(acc));
  return out;
}

// Each block carries a one-byte length, so blockSize must not exceed 255; a zero byte ends the
// sequence, and empty input yields only that terminator.
Bytes SubBlocks(const Bytes& raw, size_t blockSize) {
  Bytes out;
  for (size_t i = 0; i < raw.size(); i += blockSize) {
    const size_t n = std::min(blockSize, raw.size() - i);
    out.push_back(uint8_t(n));
    out.insert(out.end(), raw.begin() + i, raw.begin() + i + n);
  }
  out.push_back(0);
  return out;
}

GifWriter::GifWriter(int width, int height, std::vector<TGIFColor> global, int background,
                     const std::string& signature) {
  Out_.assign(signature.begin(), signature.end());
  Put16(width);
  Put16(height);
  GlobalCount_ = static_cast<int>(global.size());
  const int bits = global.empty() ? 1 : TableBits(global.size());
  // Sets 0x80 for a global table, the full colour-resolution field, and table bits minus one in
  // the low bits; for example, 5 colours give bits 3 and the value 0xF2.
  Out_.push_back(uint8_t((global.empty() ? 0 : 0x80) | 0x70 | (bits - 1)));
  Out_.push_back(uint8_t(background));
  Out_.push_back(0);
  if (!global.empty()) PutTable(global);
}

// Writes the value little-endian, as GIF stores all 16-bit fields.
void GifWriter::Put16(int v) {
  Out_.push_back(uint8_t(v));
  Out_.push_back(uint8_t(v >> 8));
}

void GifWriter::PutTable(const std::vector<TGIFColor>& table) {
  // Pads with black up to the power of two the flag bits announce, so 5 colours write 8 entries.
  const size_t n = size_t(1) << TableBits(table.size());
  for (size_t i = 0; i < n; ++i) {
    const TGIFColor c = i < table.size() ? table[i] : TGIFColor{};
    Out_.insert(Out_.end(), {c.R, c.G, c.B});
  }
}

GifWriter& GifWriter::Extension(uint8_t label, const Bytes& fixed, const std::vector<Bytes>& blocks) {
  Out_.push_back(0x21);
  Out_.push_back(label);
  Out_.insert(Out_.end(), fixed.begin(), fixed.end());
  for (const Bytes& b : blocks) {
    // Each block's length takes one byte, so callers keep blocks to 255 bytes or fewer.
    Out_.push_back(uint8_t(b.size()));
    Out_.insert(Out_.end(), b.begin(), b.end());
  }
  Out_.push_back(0);
  return *this;
}

GifWriter& GifWriter::Loop(int count, const std::string& id) {
  Bytes fixed{uint8_t(id.size())};
  fixed.insert(fixed.end(), id.begin(), id.end());
  // The single sub-block holds 1 followed by the little-endian repeat count.
  return Extension(0xFF, fixed, {{1, uint8_t(count), uint8_t(count >> 8)}});
}

GifWriter& GifWriter::GraphicControl(int delayCs, int disposal, int transparentIndex) {
  // Disposal goes in bits 2–4 and bit 0 marks a transparent index, so disposal 1 with index 0
  // gives 0x05; without an index the index byte is 0.
  const uint8_t flags = uint8_t((disposal & 7) << 2 | (transparentIndex >= 0 ? 1 : 0));
  return Extension(0xF9, {4, flags, uint8_t(delayCs), uint8_t(delayCs >> 8),
                          uint8_t(transparentIndex >= 0 ? transparentIndex : 0)}, {});
}

static std::vector<Bytes> TextBlocks(const std::string& text) {
  std::vector<Bytes> blocks;
  // Splits the text into chunks of at most 255 bytes; empty text yields no blocks at all.
  for (size_t i = 0; i < text.size(); i += 255)
    blocks.emplace_back(text.begin() + i, text.begin() + std::min(text.size(), i + 255));
  return blocks;
}

GifWriter& GifWriter::Comment(const std::string& text) { return Extension(0xFE, {}, TextBlocks(text)); }

GifWriter& GifWriter::PlainText(const std::string& text) {
  return Extension(0x01, {12, 0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 1, 0}, TextBlocks(text));
}

GifWriter& GifWriter::Raw(const Bytes& bytes) {
  Out_.insert(Out_.end(), bytes.begin(), bytes.end());
  return *this;
}

void GifWriter::PutDescriptor(const Image& image) {
  Out_.push_back(0x2C);
  Put16(image.left);
  Put16(image.top);
  Put16(image.width);
  Put16(image.height);
  // 0x40 marks interlacing, and a local table adds 0x80 with its size bits, as in the screen
  // flags.
  uint8_t flags = image.interlaced ? 0x40 : 0;
  if (!image.local.empty()) flags |= uint8_t(0x80 | (TableBits(image.local.size()) - 1));
  Out_.push_back(flags);
  if (!image.local.empty()) PutTable(image.local);
}

GifWriter& GifWriter::FrameRaw(const Image& descriptor, const Bytes& imageData) {
  PutDescriptor(descriptor);
  return Raw(imageData);
}

GifWriter& GifWriter::Frame(const Image& image) {
  int minCodeSize = image.minCodeSize;
  // With no code size given, it comes from the local table's colour count, otherwise from the
  // global one, and is at least 2: 4 colours give 2, 5 give 3 and 256 give 8.
  if (minCodeSize == 0) {
    const size_t colors = image.local.empty() ? size_t(GlobalCount_) : image.local.size();
    minCodeSize = std::max(2, TableBits(std::max<size_t>(colors, 2)));
  }
  // Interlaced frames are compressed in stored row order, not display order.
  const Bytes ordered = image.interlaced ? InterlaceOrder(image.pixels, image.width, image.height)
                                         : image.pixels;
  Bytes data{uint8_t(minCodeSize)};
  const Bytes blocks = SubBlocks(PackCodes(LzwCodes(ordered, minCodeSize, image.deferClear), minCodeSize));
  data.insert(data.end(), blocks.begin(), blocks.end());
  return FrameRaw(image, data);
}

Bytes GifWriter::Finish(bool trailer) {
  // 0x3B is the GIF trailer; omitting it lets tests build truncated files.
  if (trailer) Out_.push_back(0x3B);
  return Out_;
}

Bytes EmptyFrames(int frames, int width, int height) {
  GifWriter out(width, height, Palette(2));
  GifWriter::Image desc;
  desc.width = width;
  desc.height = height;
  // Code size 2 followed at once by the block terminator, so the frame has no codes at all.
  for (int i = 0; i < frames; ++i) out.FrameRaw(desc, {2, 0});
  return out.Finish();
}

Bytes TransparentEmptyFrames(int frames, int side) {
  GifWriter out(side, side, Palette(4));
  GifWriter::Image desc;
  desc.width = desc.height = side;
  // Code size 2: a clear code (4) and the end code (5) in three bits each.
  for (int i = 0; i < frames; ++i) out.GraphicControl(5, 1, 0).FrameRaw(desc, {2, 1, 4 | 5 << 3, 0});
  return out.Finish();
}

std::vector<TGIFColor> Palette(int n, int seed) {
  std::vector<TGIFColor> p(n);
  for (int i = 0; i < n; ++i)
    p[i] = {uint8_t(i * 37 + seed * 11), uint8_t(i * 91 + seed * 5), uint8_t(i * 13 + seed * 29)};
  return p;
}

Bytes PatternPixels(int width, int height, int colors, uint32_t seed) {
  Bytes px(size_t(width) * height);
  uint32_t rng = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      rng = rng * 1664525u + 1013904223u;
      // Diagonal bands, 7 pixels wide in x and 5 in y, are shifted by the seed.
      int v = (x / 7 + y / 5 + int(seed) * 3) % colors;
      // About 40 pixels in 256 replace the band value with a random index.
      if ((rng >> 24) < 40) v = int((rng >> 8) % uint32_t(colors));
      px[size_t(y) * width + x] = uint8_t(v);
    }
  return px;
}

Bytes InterlaceOrder(const Bytes& pixels, int width, int height) {
  Bytes out;
  out.reserve(pixels.size());
  // Pass order: every eighth row from 0, every eighth from 4, every fourth from 2, then every
  // second from 1; for example, height 5 gives rows 0, 4, 2, 1, 3.
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass])
      out.insert(out.end(), pixels.begin() + size_t(y) * width, pixels.begin() + size_t(y + 1) * width);
  return out;
}

}  // namespace gifw
