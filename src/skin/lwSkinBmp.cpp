/*
 * Decodes BMP files into top-down buffers of 0x00RRGGBB pixels and encodes such buffers back into
 * BMP bytes. lwReadBmp checks the header and bounds the decoded size. It then reads bit masks or a
 * palette, skips to the pixel offset and expands each row by bit depth, leaving the reader after
 * the last row. lwWriteBmp keeps a palette depth when the colours fit, else writes 24 bits, with
 * bottom-up padded rows.
 */
#include "skin/lwSkinBmp.h"

#include <unordered_map>

namespace {

constexpr uint32_t BI_RGB_ = 0, BI_BITFIELDS_ = 3;

[[noreturn]] void Invalid() { throw ElwInvalidGraphic("Bitmap image is not valid"); }

// Shift and width of a contiguous colour mask, for scaling a masked channel to 8 bits.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0, Bits = 0;
  // Shift counts the zero bits below the mask and Bits counts the run of ones above them; a zero
  // mask leaves both 0, so Get returns 0.
  explicit TChannel(uint32_t M) : Mask(M) {
    if (!M) return;
    while (!((M >> Shift) & 1)) ++Shift;
    while (Bits < 32 - Shift && ((M >> (Shift + Bits)) & 1)) ++Bits;
  }
  uint32_t Get(uint32_t V) const {
    if (!Bits) return 0;
    uint32_t C = (V & Mask) >> Shift;
    if (Bits >= 8) return C >> (Bits - 8);
    // Channels narrower than 8 bits are scaled by 255/(2^Bits-1) with rounding: a 5-bit value of
    // 31 gives (7905+15)/31 = 255, and 16 gives (4080+15)/31 = 132. Wider channels keep their top
    // 8 bits.
    return (C * 255 + ((1u << Bits) - 1) / 2) / ((1u << Bits) - 1);
  }
};

}  // namespace

TlwPixelBuffer lwReadBmp(TlwByteReader& R, uint64_t MaxPixels) {
  // OffBits counts from the signature, so the start is kept to compare it with the bytes consumed.
  const size_t Start = R.Position();
  if (R.ReadByte() != 'B' || R.ReadByte() != 'M') Invalid();
  R.ReadUInt32();  // file size: not trusted, the rows define the end
  R.ReadUInt32();  // reserved words
  const uint32_t OffBits = R.ReadUInt32();
  const uint32_t HeaderSize = R.ReadUInt32();
  if (HeaderSize != 40 && HeaderSize != 52 && HeaderSize != 56 && HeaderSize != 108 &&
      HeaderSize != 124)
    Invalid();
  const int32_t Width = R.ReadInt32();
  const int32_t RawHeight = R.ReadInt32();
  R.ReadUInt16();  // planes
  const int BitCount = R.ReadUInt16();
  const uint32_t Compression = R.ReadUInt32();
  R.Skip(12);  // image size, resolution
  const uint32_t ClrUsed = R.ReadUInt32();
  R.ReadUInt32();  // important colours
  if (Width <= 0 || Width > lwMaxBmpSide || RawHeight == 0 || RawHeight < -lwMaxBmpSide ||
      RawHeight > lwMaxBmpSide)
    Invalid();
  // A negative height marks rows stored top-down.
  const bool TopDown = RawHeight < 0;
  const int Height = TopDown ? -RawHeight : RawHeight;
  // A few bits per pixel compress to almost nothing: the decoded size is what must be bounded.
  if (uint64_t(Width) * uint64_t(Height) > MaxPixels)
    throw ElwInvalidGraphic("Bitmap image is too large");

  // These are the masks for BI_RGB: 5-5-5 at 16 bits and 8-8-8 at 32 bits, so the top byte of a
  // 32-bit pixel is ignored.
  uint32_t Masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (BitCount == 32) Masks[0] = 0xFF0000, Masks[1] = 0xFF00, Masks[2] = 0xFF;
  if (Compression == BI_BITFIELDS_ && (BitCount == 16 || BitCount == 32)) {
    // The masks follow a 40-byte header and are part of the longer headers.
    if (HeaderSize == 40) {
      for (auto& M : Masks) M = R.ReadUInt32();
    } else {
      // In the longer headers the three masks are the fields after the first 40 bytes, so whatever
      // follows byte 52 is skipped.
      for (auto& M : Masks) M = R.ReadUInt32();
      R.Skip(HeaderSize - 52);
    }
  } else if (Compression != BI_RGB_) {
    // BI_BITFIELDS at other depths, and any other compression, is refused.
    Invalid();
  } else {
    R.Skip(HeaderSize - 40);
  }
  if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 16 && BitCount != 24 &&
      BitCount != 32)
    Invalid();

  uint32_t PaletteCount = ClrUsed;
  if (BitCount <= 8) {
    // A colour count of zero means the full table for the depth (16 entries at 4 bits). A count
    // larger than the depth can index is refused.
    if (PaletteCount == 0) PaletteCount = 1u << BitCount;
    if (PaletteCount > (1u << BitCount)) Invalid();
  } else if (PaletteCount > 256) {
    Invalid();
  }
  R.Need(size_t(PaletteCount) * 4);
  // The table always has 256 entries, so every 1, 4 or 8-bit index stays in range; entries not
  // listed stay black.
  std::vector<uint32_t> Palette(256, 0);
  for (uint32_t i = 0; i < PaletteCount; ++i) Palette[i] = R.ReadUInt32() & 0xFFFFFF;

  // The pixel bits start at the header's offset when that lies further on.
  const size_t Consumed = R.Position() - Start;
  // When OffBits points at or before what was already read, the pixels are read from the current
  // position.
  if (OffBits > Consumed) R.Skip(OffBits - Consumed);

  // Rows are padded to 4 bytes: 10 pixels at 24 bits take 30 bytes, which round up to 32.
  const uint64_t RowSize = ((uint64_t(Width) * uint64_t(BitCount) + 31) / 32) * 4;
  R.Need(size_t(RowSize * uint64_t(Height)));

  TlwPixelBuffer P;
  P.Width = Width;
  P.Height = Height;
  P.BitCount = BitCount;
  P.Pixels.resize(size_t(Width) * size_t(Height));
  const TChannel Red(Masks[0]), Green(Masks[1]), Blue(Masks[2]);
  for (int Row = 0; Row < Height; ++Row) {
    const uint8_t* Src = R.Current();
    // Bottom-up files store the last picture row first.
    const int Y = TopDown ? Row : Height - 1 - Row;
    uint32_t* Dst = &P.Pixels[size_t(Y) * size_t(Width)];
    for (int X = 0; X < Width; ++X) {
      switch (BitCount) {
        // At 1 bit, pixel X is bit 7-(X mod 8) of byte X/8, most significant first; at 4 bits the
        // even pixel is in the high nibble.
        case 1: Dst[X] = Palette[(Src[X >> 3] >> (7 - (X & 7))) & 1]; break;
        case 4: Dst[X] = Palette[(Src[X >> 1] >> ((X & 1) ? 0 : 4)) & 15]; break;
        case 8: Dst[X] = Palette[Src[X]]; break;
        case 24: Dst[X] = uint32_t(Src[3 * X]) | (uint32_t(Src[3 * X + 1]) << 8) |
                          (uint32_t(Src[3 * X + 2]) << 16);
          break;
        default: {
          uint32_t V = BitCount == 16 ? uint32_t(Src[2 * X] | (Src[2 * X + 1] << 8))
                                      : uint32_t(Src[4 * X]) | (uint32_t(Src[4 * X + 1]) << 8) |
                                            (uint32_t(Src[4 * X + 2]) << 16) |
                                            (uint32_t(Src[4 * X + 3]) << 24);
          Dst[X] = (Red.Get(V) << 16) | (Green.Get(V) << 8) | Blue.Get(V);
        }
      }
    }
    // Src came from Current without advancing the reader, so this moves past the row and its
    // padding.
    R.Skip(size_t(RowSize));
  }
  return P;
}

void lwWriteBmp(const TlwPixelBuffer& P, std::vector<uint8_t>& Out) {
  if (P.Empty()) return;
  int Bits = P.BitCount;
  std::vector<uint32_t> Palette;
  std::unordered_map<uint32_t, uint32_t> Index;
  if (Bits == 1 || Bits == 4 || Bits == 8) {
    for (uint32_t C : P.Pixels) {
      C &= 0xFFFFFF;
      // Collects distinct colours in first-seen order and stops as soon as there is one more than
      // the depth can hold.
      if (Index.emplace(C, uint32_t(Palette.size())).second) {
        Palette.push_back(C);
        if (Palette.size() > (1u << Bits)) break;
      }
    }
    // Too many colours fall back to 24 bits; otherwise the palette is padded with black to the
    // full 2^Bits entries.
    if (Palette.size() > (1u << Bits)) Bits = 24;
    else Palette.resize(size_t(1) << Bits, 0);
  } else if (Bits != 32) {
    Bits = 24;
  }
  if (Bits > 8) Palette.clear();

  const uint32_t RowSize = ((uint32_t(P.Width) * uint32_t(Bits) + 31) / 32) * 4;
  // The pixels start after the 14-byte file header, the 40-byte information header and 4 bytes per
  // palette entry: 256 entries at 8 bits give 1078.
  const uint32_t OffBits = 14 + 40 + uint32_t(Palette.size()) * 4;
  const uint32_t ImageSize = RowSize * uint32_t(P.Height);
  Out.reserve(Out.size() + OffBits + ImageSize);
  Out.push_back('B');
  Out.push_back('M');
  lwPutUInt32(Out, OffBits + ImageSize);
  lwPutUInt32(Out, 0);
  lwPutUInt32(Out, OffBits);
  lwPutUInt32(Out, 40);
  lwPutInt32(Out, P.Width);
  lwPutInt32(Out, P.Height);
  lwPutUInt16(Out, 1);
  lwPutUInt16(Out, uint16_t(Bits));
  lwPutUInt32(Out, BI_RGB_);
  lwPutUInt32(Out, ImageSize);
  lwPutUInt32(Out, 0);
  lwPutUInt32(Out, 0);
  lwPutUInt32(Out, 0);
  lwPutUInt32(Out, 0);
  for (uint32_t C : Palette) lwPutUInt32(Out, C);

  std::vector<uint8_t> Row(RowSize);
  for (int Y = P.Height - 1; Y >= 0; --Y) {
    // Zeroing each row keeps the padding bytes at 0 and gives the 1 and 4-bit cases a clean byte
    // to OR into.
    std::fill(Row.begin(), Row.end(), 0);
    const uint32_t* Src = &P.Pixels[size_t(Y) * size_t(P.Width)];
    for (int X = 0; X < P.Width; ++X) {
      const uint32_t C = Src[X] & 0xFFFFFF;
      switch (Bits) {
        case 1: Row[X >> 3] |= uint8_t(Index[C] << (7 - (X & 7))); break;
        case 4: Row[X >> 1] |= uint8_t(Index[C] << ((X & 1) ? 0 : 4)); break;
        case 8: Row[X] = uint8_t(Index[C]); break;
        case 24:
          Row[3 * X] = uint8_t(C);
          Row[3 * X + 1] = uint8_t(C >> 8);
          Row[3 * X + 2] = uint8_t(C >> 16);
          break;
        default:
          // 32-bit pixels get a zero top byte because the colour was masked to 24 bits.
          for (int i = 0; i < 4; ++i) Row[4 * X + i] = uint8_t(C >> (8 * i));
      }
    }
    Out.insert(Out.end(), Row.begin(), Row.end());
  }
}
