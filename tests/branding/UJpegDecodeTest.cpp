// JPEG decoding: colours survive a round trip, and every kind of bad input is
// refused cleanly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "JpegWriter.h"
#include "branding/UJpegDecode.h"

namespace {

// Passes the string's bytes to the decoder unchanged.
bool Decode(const std::string& Bytes, TJpegPixels& Out, std::string& Error) {
  return DecodeJpeg(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size(), Out, Error);
}

// Each of the three colour bytes may differ by at most Tolerance. The top byte must be zero, so
// the decoder has to leave it clear.
bool Near(uint32_t A, uint32_t B, int Tolerance = 24) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((A >> shift) & 255) - int((B >> shift) & 255)) > Tolerance) return false;
  return (A >> 24) == 0;
}

TEST(JpegDecode, ColourBaselineAndProgressiveRoundTrip) {
  const int w = 32, h = 16;
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive);
    TJpegPixels px;
    std::string error;
    ASSERT_TRUE(Decode(jpegw::Encode(jpegw::Quadrants(w, h), w, h, 95, 3, progressive), px, error))
        << error;
    ASSERT_EQ(px.Width, w);
    ASSERT_EQ(px.Height, h);
    ASSERT_EQ(px.Pixels.size(), size_t(w * h));
    // Each sample sits two pixels in from a corner, away from the quadrant borders where
    // compression blurs the colours.
    EXPECT_TRUE(Near(px.Pixels[2 * w + 2], 0xFF0000u));
    EXPECT_TRUE(Near(px.Pixels[2 * w + w - 3], 0x00FF00u));
    EXPECT_TRUE(Near(px.Pixels[(h - 3) * w + 2], 0x0000FFu));
    EXPECT_TRUE(Near(px.Pixels[(h - 3) * w + w - 3], 0xFFFFFFu));
  }
}

TEST(JpegDecode, GreyscaleGivesGreyPixels) {
  std::vector<uint32_t> src(8 * 8, 0x008000u);
  TJpegPixels px;
  std::string error;
  ASSERT_TRUE(Decode(jpegw::Encode(src, 8, 8, 95, 1), px, error)) << error;
  // A green level of 0x80 must come back as the same grey in all three channels, within 4.
  EXPECT_TRUE(Near(px.Pixels[27], 0x808080u, 4));
}

// Each refused input must give an error text. It must also reset Out, with Width back to 0 from
// the preset 5 and no pixels.
TEST(JpegDecode, BadInputIsRefusedWithATextAndNoPixels) {
  const std::string good = jpegw::Encode(jpegw::Quadrants(16, 16), 16, 16);
  std::string huge = good;
  // Raise the frame's declared size (SOF0: FF C0, length, precision, height, width).
  size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // Height and width both become 0xFFF0 (65520 pixels each), a size the decoder must refuse.
  huge[sof + 5] = huge[sof + 7] = '\xFF';
  huge[sof + 6] = huge[sof + 8] = '\xF0';
  std::string zeroWidth = good;
  // Only the width is zeroed; the height stays as encoded.
  zeroWidth[sof + 7] = zeroWidth[sof + 8] = '\0';
  const std::string cases[] = {
      "",
      "not a jpeg at all",
      "\xFF\xD8",                // start of image and nothing else
      good.substr(0, 40),        // cut inside the tables
      huge,
      zeroWidth,
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    TJpegPixels px;
    px.Width = 5;
    std::string error;
    EXPECT_FALSE(Decode(bytes, px, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(px.Width, 0);
    EXPECT_TRUE(px.Pixels.empty());
  }
}

TEST(JpegDecode, PictureCutInsideItsDataStillDecodesToFullSize) {
  // libjpeg fills the missing rows; a banner cut short in transfer still shows.
  const std::string good = jpegw::Encode(jpegw::Quadrants(64, 64), 64, 64);
  TJpegPixels px;
  std::string error;
  size_t sos = good.find("\xFF\xDA");
  ASSERT_NE(sos, std::string::npos);
  // Keeps every table and the first half of the bytes from the start-of-scan marker onward.
  ASSERT_TRUE(Decode(good.substr(0, sos + (good.size() - sos) / 2), px, error)) << error;
  EXPECT_EQ(px.Width, 64);
  EXPECT_EQ(px.Pixels.size(), size_t(64 * 64));
}

}  // namespace
