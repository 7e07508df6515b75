#include "imaging/VqLZW.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the bit reader loads words little-endian");

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxWidth = 12;

// Little-endian bit reader over GIF data sub-blocks. A block whose length byte
// claims more than is left is read up to the end of the data.
class TBlockBits {
 public:
  TBlockBits(const uint8_t* data, size_t size) : Begin_(data), P_(data), End_(data + size) {}

  // Tops the buffer up to at least 57 bits, or less at the end of the data.
  void Refill() {
    if (BlockLeft_ >= 8) {
      // Inside a block: one 8-byte load. The bits above the counted bytes belong to
      // the next byte and are ORed in again, unchanged, by the next refill.
      uint64_t v;
      std::memcpy(&v, P_, 8);
      Buf_ |= v << Bits_;
      const size_t n = static_cast<size_t>(63 - Bits_) >> 3;
      P_ += n;
      BlockLeft_ -= n;
      Bits_ += static_cast<int>(n * 8);
      return;
    }
    while (Bits_ <= 56) {
      if (BlockLeft_ == 0) {
        if (Done_ || P_ >= End_) {
          Done_ = true;
          return;
        }
        BlockLeft_ = *P_++;
        size_t avail = static_cast<size_t>(End_ - P_);
        if (BlockLeft_ > avail) BlockLeft_ = avail;
        if (BlockLeft_ == 0) {
          Done_ = true;
          return;
        }
      }
      size_t n = static_cast<size_t>(64 - Bits_) / 8;
      if (n > BlockLeft_) n = BlockLeft_;
      BlockLeft_ -= n;
      while (n--) {
        Buf_ |= uint64_t(*P_++) << Bits_;
        Bits_ += 8;
      }
    }
  }

  int Bits() const { return Bits_; }
  uint32_t Take(int width, uint32_t mask) {
    uint32_t v = static_cast<uint32_t>(Buf_) & mask;
    Buf_ >>= width;
    Bits_ -= width;
    return v;
  }
  size_t Consumed() const { return static_cast<size_t>(P_ - Begin_); }

 private:
  const uint8_t* Begin_;
  const uint8_t* P_;
  const uint8_t* End_;
  size_t BlockLeft_ = 0;
  bool Done_ = false;
  uint64_t Buf_ = 0;
  int Bits_ = 0;
};

// Copies a string that was already written earlier in the output. Strings are
// short on average, so a byte loop beats a library call for the common case.
inline void CopyString(uint8_t* dst, const uint8_t* src, size_t n) {
  if (n > 16) {
    std::memcpy(dst, src, n);
    return;
  }
  for (size_t i = 0; i < n; ++i) dst[i] = src[i];
}

}  // namespace

// Every table entry is the previous string plus one byte, and that string was
// written to the output immediately before the byte. So an entry is kept as the
// position and length of its first appearance in the output, and emitting a code is
// one copy from earlier output: no prefix chains to walk, no stack, no allocation.
TLZWResult LZWDecode(const uint8_t* blocks, size_t size, const TLZWParams& params,
                     uint8_t* out, size_t outSize) {
  TLZWResult r;
  if (outSize == 0) return r;
  const int minCodeSize = params.MinCodeSize;
  const uint32_t clear = 1u << minCodeSize;
  const uint32_t endCode = clear + 1;
  const uint32_t colorCount = static_cast<uint32_t>(params.ColorCount);
  const uint32_t paletteSize = static_cast<uint32_t>(params.PaletteSize);

  uint32_t offsets[kMaxCodes];
  uint16_t lengths[kMaxCodes];

  TBlockBits bits(blocks, size);
  uint32_t next = clear + 2;
  int width = minCodeSize + 1;
  uint32_t mask = (1u << width) - 1;
  bool havePrev = false;
  size_t prevPos = 0;
  size_t prevLen = 0;
  size_t pos = 0;
  int lastPercent = -1;

  for (;;) {
    if (bits.Bits() < width) {
      bits.Refill();
      if (params.Progress && *params.Progress && size > 0) {
        int percent = static_cast<int>(bits.Consumed() * 100 / size);
        if (percent != lastPercent) {
          lastPercent = percent;
          (*params.Progress)(percent);
        }
      }
      if (bits.Bits() < width) break;
    }
    const uint32_t code = bits.Take(width, mask);
    size_t len;
    const size_t room = outSize - pos;
    if (code < clear) {
      if (code >= colorCount) r.BadIndex = true;
      out[pos] = code < paletteSize ? static_cast<uint8_t>(code) : 0;
      len = 1;
    } else if (code == clear) {
      next = clear + 2;
      width = minCodeSize + 1;
      mask = (1u << width) - 1;
      havePrev = false;
      continue;
    } else if (code == endCode) {
      r.EndCode = true;
      break;
    } else if (!havePrev) {
      r.BadCode = true;
      break;
    } else if (code < next) {
      len = lengths[code];
      const uint8_t* src = out + offsets[code];
      if (len <= 16 && room >= 16) {
        // Most strings are short: copy a fixed 16 bytes in two loads and two stores.
        // The bytes beyond the string are overwritten by the next strings, or
        // cleared below when decoding stops.
        uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + 8, 8);
        std::memcpy(out + pos, &a, 8);
        std::memcpy(out + pos + 8, &b, 8);
      } else {
        CopyString(out + pos, src, len < room ? len : room);
      }
    } else if (code == next) {
      // The string being defined right now: the previous one plus its own first byte.
      len = prevLen + 1;
      CopyString(out + pos, out + prevPos, prevLen < room ? prevLen : room);
      if (prevLen < room) out[pos + prevLen] = out[prevPos];
    } else {
      r.BadCode = true;
      break;
    }
    if (havePrev && next < kMaxCodes) {
      offsets[next] = static_cast<uint32_t>(prevPos);
      lengths[next] = static_cast<uint16_t>(prevLen + 1);
      ++next;
      if (next == (1u << width) && width < kMaxWidth) {
        ++width;
        mask = (1u << width) - 1;
      }
    }
    havePrev = true;
    prevPos = pos;
    prevLen = len;
    if (len >= room) {
      pos = outSize;
      break;
    }
    pos += len;
  }
  // Pixels the data did not reach stay 0, also those the wide copy touched.
  std::memset(out + pos, 0, std::min<size_t>(16, outSize - pos));
  r.Written = pos;
  return r;
}
