// BMP reading and writing on pixel buffers.
#include <gtest/gtest.h>

#include "SkinTestUtil.h"

using namespace skintest;

namespace {

// Wraps the bytes in a fresh byte reader and reads one BMP from offset 0; any bytes after the
// image are left unread and ignored.
TlwPixelBuffer ReadOne(const std::vector<uint8_t>& File) {
  TlwByteReader R(File);
  return lwReadBmp(R);
}

// Writes V little-endian into Bytes consecutive bytes starting at Offset, overwriting what was
// there. For example, V = 0x12345678 with Bytes = 4 stores 78 56 34 12, and Bytes = 1 stores only
// the low byte. The range must already lie inside B.
void PutAt(std::vector<uint8_t>& B, size_t Offset, uint32_t V, int Bytes = 4) {
  for (int i = 0; i < Bytes; ++i) B[Offset + i] = uint8_t(V >> (8 * i));
}

// Widths 1, 3, 7 and 33 give row byte counts that need different amounts of the 4-byte row padding
// the BMP format requires. For example, 3 pixels at 24 bits is 9 bytes, padded to 12.
TEST(SkinBmp, EveryDepthRoundTripsPixelEqual) {
  const struct {
    int Bits, Colors;
  } Cases[] = {{1, 2}, {4, 16}, {8, 256}, {24, 0}, {32, 0}};
  for (const auto& C : Cases) {
    for (int W : {1, 3, 7, 33}) {
      const TlwPixelBuffer P = Picture(W, 5, W, C.Colors, C.Bits);
      const std::vector<uint8_t> File = Bmp(P);
      const TlwPixelBuffer Back = ReadOne(File);
      EXPECT_TRUE(Back == P) << C.Bits << " bits, width " << W;
      EXPECT_EQ(Back.BitCount, C.Bits);
      // the file-size field equals the byte length
      EXPECT_EQ(uint32_t(File[2] | File[3] << 8 | File[4] << 16 | File[5] << 24), File.size());
    }
  }
  // Colours that do not fit the palette of the depth are written at 24 bits.
  for (const auto& [Bits, Colors] : {std::pair{8, 0}, std::pair{4, 17}}) {
    const TlwPixelBuffer P = Picture(40, 40, 0, Colors, Bits);
    const TlwPixelBuffer Back = ReadOne(Bmp(P));
    EXPECT_TRUE(Back == P);
    // The depth actually written is chosen by the writer: 8 and 4 bits were requested here, but
    // the file reads back as 24.
    EXPECT_EQ(Back.BitCount, 24);
  }
}

// Two files are written back to back, followed by one stray byte. The reader must consume exactly
// the first file, so that a second read starts on the second header and leaves only the stray
// byte.
TEST(SkinBmp, ReaderStopsRightAfterThePixelRows) {
  std::vector<uint8_t> Two = Bmp(Picture(5, 3, 1, 16, 4));
  const size_t First = Two.size();
  // Appends the second file to the same vector, so it begins at byte First.
  lwWriteBmp(Picture(2, 2, 2), Two);
  Two.push_back(0xAB);
  TlwByteReader R(Two);
  EXPECT_EQ(lwReadBmp(R).Width, 5);
  EXPECT_EQ(R.Position(), First);
  EXPECT_EQ(lwReadBmp(R).Width, 2);
  EXPECT_EQ(R.Remaining(), 1u);
}

TEST(SkinBmp, TopDownAndPixelOffsetAreHonoured) {
  const TlwPixelBuffer P = Picture(4, 3, 9);
  std::vector<uint8_t> File = Bmp(P);
  // Flip the rows and mark the picture top-down.
  const size_t Off = 54, Row = 12;
  std::vector<uint8_t> Flipped(File.begin(), File.begin() + Off);
  for (int Y = 2; Y >= 0; --Y)
    Flipped.insert(Flipped.end(), File.begin() + Off + Y * Row, File.begin() + Off + (Y + 1) * Row);
  // The height field at byte 22 is set to -3; in BMP, a negative height marks top-down row order.
  PutAt(Flipped, 22, uint32_t(-3));
  EXPECT_TRUE(ReadOne(Flipped) == P);
  // A gap before the pixel bits, announced by the offset field.
  std::vector<uint8_t> Gap(File.begin(), File.begin() + Off);
  Gap.insert(Gap.end(), 6, 0xEE);
  Gap.insert(Gap.end(), File.begin() + Off, File.end());
  // The pixel-offset field at byte 10 moves 6 bytes later, so the reader must skip the six 0xEE
  // filler bytes.
  PutAt(Gap, 10, uint32_t(Off + 6));
  EXPECT_TRUE(ReadOne(Gap) == P);
}

TEST(SkinBmp, SixteenBitFieldsScaleToEightBits) {
  // 2 x 1 picture, 16 bits, BI_BITFIELDS 5-6-5: white and pure green.
  std::vector<uint8_t> F = {'B', 'M'};
  // The file size is 14 + 40 + 12 + 4 = 70: the headers, three 4-byte masks and 2 pixels of 2
  // bytes each. The pixel row is already a multiple of 4 bytes, so it needs no padding.
  lwPutUInt32(F, 14 + 40 + 12 + 4);
  lwPutUInt32(F, 0);
  lwPutUInt32(F, 14 + 40 + 12);
  lwPutUInt32(F, 40);
  lwPutInt32(F, 2);
  lwPutInt32(F, 1);
  lwPutUInt16(F, 1);
  lwPutUInt16(F, 16);
  // Compression 3 is BI_BITFIELDS, so the three masks after the info header define the channels.
  lwPutUInt32(F, 3);
  // These are image size, both resolutions, colours used and colours important, all zero.
  for (int i = 0; i < 5; ++i) lwPutUInt32(F, 0);
  lwPutUInt32(F, 0xF800);
  lwPutUInt32(F, 0x07E0);
  lwPutUInt32(F, 0x001F);
  // 0xFFFF sets every mask bit. 0x07E0 sets only the 6-bit green field, whose maximum of 63 must
  // scale to 0xFF, just as 31 in a 5-bit field does.
  lwPutUInt16(F, 0xFFFF);
  lwPutUInt16(F, 0x07E0);
  const TlwPixelBuffer P = ReadOne(F);
  ASSERT_EQ(P.Width, 2);
  EXPECT_EQ(P.Pixel(0, 0), 0xFFFFFFu & 0xFFFFFF);
  EXPECT_EQ(P.Pixel(1, 0), 0x00FF00u);
}

TEST(SkinBmp, BadFilesFailCleanly) {
  const std::vector<uint8_t> Good = Bmp(Picture(6, 4, 3, 200, 8));
  struct Case {
    const char* What;
    size_t Offset;
    uint32_t Value;
    int Bytes;
    // The flag selects which exception the case expects.
    bool Invalid;  // ElwInvalidGraphic, else ElwReadError
  };
  // The offsets are BMP header fields: signature 0, pixel offset 10, header size 14, width 18,
  // height 22, bit count 28, compression 30, colours used 46. The last two cases pass the header
  // checks and then run out of bytes.
  const Case Cases[] = {
      {"signature", 0, 'X', 1, true},
      {"header size", 14, 12, 4, true},
      {"zero width", 18, 0, 4, true},
      {"absurd width", 18, 100000, 4, true},
      {"absurd height", 22, 0x7FFFFFFF, 4, true},
      {"most negative height", 22, 0x80000000u, 4, true},
      {"bit count", 28, 7, 2, true},
      {"rle compression", 30, 1, 4, true},
      {"palette larger than depth", 46, 257, 4, true},
      {"huge but plausible size", 18, 16000, 4, false},  // rows beyond the data
      {"offset beyond the data", 10, 0x7FFFFFF0, 4, false},
  };
  for (const Case& C : Cases) {
    std::vector<uint8_t> Bad = Good;
    PutAt(Bad, C.Offset, C.Value, C.Bytes);
    if (C.Invalid) EXPECT_THROW(ReadOne(Bad), ElwInvalidGraphic) << C.What;
    else EXPECT_THROW(ReadOne(Bad), ElwReadError) << C.What;
  }
  // The cuts are empty input, one byte, inside the file header, the last byte of the info header,
  // inside the palette, and one byte short. Each must throw ElwSkinError.
  for (size_t Cut : {size_t(0), size_t(1), size_t(13), size_t(53), size_t(100), Good.size() - 1})
    EXPECT_THROW(ReadOne(std::vector<uint8_t>(Good.begin(), Good.begin() + Cut)), ElwSkinError)
        << "cut at " << Cut;
}

TEST(SkinBmp, PaletteIndexBeyondTheUsedColoursReadsBlack) {
  std::vector<uint8_t> F = Bmp(Picture(2, 1, 0, 2, 8));  // 256-entry table written
  PutAt(F, 46, 2);                                       // now only 2 colours used...
  // This keeps the 54 header bytes plus 2 palette entries of 4 bytes each. The single row then
  // holds indices 5 and 1, followed by 2 padding bytes.
  std::vector<uint8_t> Short(F.begin(), F.begin() + 54 + 8);
  Short.insert(Short.end(), {5, 1, 0, 0});  // ...and the first pixel points past them
  // Points the pixel offset at the row that follows the shortened palette.
  PutAt(Short, 10, 54 + 8);
  const TlwPixelBuffer P = ReadOne(Short);
  EXPECT_EQ(P.Pixel(0, 0), 0u);
}

}  // namespace
