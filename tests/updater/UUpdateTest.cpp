/*
 * Tests the update manifest parser and writer, version comparison, the download address builder
 * and the SHA-256 digest. Manifest cases start from four valid lines, drop one by prefix or append
 * one, then check either the parsed fields or that parsing fails with an error containing a given
 * phrase. Digest cases compare known inputs fed whole and in uneven pieces.
 */
#include "updater/UUpdate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Expected digest of "abc", as the Sha256 test asserts; manifests below use it as a well-formed
// checksum.
const char* const kHashOfAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Joins the four valid lines with CRLF, leaving out any line that begins with Skip, and appends
// Extra as is; Skip "SHA256" drops only the last line.
std::string ManifestWith(const std::string& Extra, const std::string& Skip = "") {
  std::string s;
  for (std::string line : {std::string("Version=1.5"), std::string("Setup=ProjectZint-1.5-setup.exe"), std::string("Size=1234"),
                           std::string("SHA256=") + kHashOfAbc})
    if (Skip.empty() || line.rfind(Skip, 0) != 0) s += line + "\r\n";
  return s + Extra;
}

TEST(UpdateManifest, ReadsWhatTheReleaseStepWrites) {
  TUpdateManifest m;
  std::string error;
  // Comment lines starting with '#' or ';', a blank line and the unrecognised key Channel must not
  // stop parsing.
  ASSERT_TRUE(ParseUpdateManifest(ManifestWith("# comment\r\n\r\n; another\r\nChannel=A\r\n"), m, error)) << error;
  EXPECT_EQ(m.Version, "1.5");
  EXPECT_EQ(m.Setup, "ProjectZint-1.5-setup.exe");
  EXPECT_EQ(m.Size, 1234u);
  EXPECT_EQ(ToHex(m.Sha256), kHashOfAbc);
  TUpdateManifest again;
  // Format, parse, format again must give the same text, so writer and parser agree.
  ASSERT_TRUE(ParseUpdateManifest(FormatUpdateManifest(m), again, error));
  EXPECT_EQ(FormatUpdateManifest(again), FormatUpdateManifest(m));
  // A byte-order mark, blanks around values, lower-case keys and bare line feeds.
  ASSERT_TRUE(ParseUpdateManifest("\xEF\xBB\xBFversion = 2\nsetup=a.EXE\nsize= 7 \nsha256=" +
                                      std::string(kHashOfAbc),
                                  m, error))
      << error;
  EXPECT_EQ(m.Version, "2");
  EXPECT_EQ(m.Setup, "a.EXE");
}

// Each case breaks one rule and names a phrase the error must contain. Where Extra repeats a key
// already present, the refusal shows the repeated line's value is checked. The oversized text is
// all comment lines, yet its error must still say too large.
TEST(UpdateManifest, RefusesWhatCouldHurt) {
  struct {
    std::string Text, Why;
  } cases[] = {
      {ManifestWith("", "Version"), "Version is missing"},
      {ManifestWith("", "SHA256"), "SHA256 is missing"},
      {ManifestWith("Version=1.5beta\r\n"), "not a number"},
      {ManifestWith("Version=.5\r\n"), "not a number"},
      {ManifestWith("Setup=..\\..\\Windows\\evil.exe\r\n"), "plain"},
      {ManifestWith("Setup=C:evil.exe\r\n"), "plain"},
      {ManifestWith("Setup=sub/evil.exe\r\n"), "plain"},
      {ManifestWith("Setup=readme.txt\r\n"), "plain"},
      {ManifestWith("Size=0\r\n"), "size"},
      {ManifestWith("Size=-5\r\n"), "size"},
      {ManifestWith("Size=99999999999999999999\r\n"), "size"},
      {ManifestWith("Size=600000000\r\n"), "size"},
      {ManifestWith("SHA256=abc\r\n"), "checksum"},
      {ManifestWith(std::string("SHA256=") + std::string(63, '0') + "g\r\n"), "checksum"},
      {ManifestWith("just some words\r\n"), "without '='"},
      {std::string(MaxManifestBytes + 1, '#'), "too large"},
  };
  for (const auto& c : cases) {
    TUpdateManifest m;
    std::string error;
    EXPECT_FALSE(ParseUpdateManifest(c.Text, m, error)) << c.Text;
    EXPECT_NE(error.find(c.Why), std::string::npos) << error << " for " << c.Text;
  }
}

// Versions compare as decimal numbers, not as dotted parts: 1.10 is below 1.9 since .10 < .9, and
// zeros that change no value are ignored, so 1.50 equals 1.5.
TEST(UpdateVersions, CompareAsDecimalNumbers) {
  struct {
    const char *A, *B;
    int Order;
  } cases[] = {
      {"1", "1", 0},      {"1", "1.0", 0},   {"1.50", "1.5", 0}, {"01", "1", 0},   {"1", "1.01", -1},
      {"1.10", "1.9", -1}, {"2", "1.99", 1}, {"10", "9", 1},     {"1.5", "1.25", 1}, {"0", "0.0001", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareVersions(c.A, c.B), c.Order) << c.A << " vs " << c.B;
    // Swapping the arguments must negate the result.
    EXPECT_EQ(CompareVersions(c.B, c.A), -c.Order) << c.B << " vs " << c.A;
  }
  for (const std::string& bad : {std::string(), std::string("1."), std::string(".1"), std::string("1.2.3"),
                                 std::string("1e5"), std::string("-1"), std::string(" 1"), std::string(33, '1')})
    EXPECT_FALSE(IsVersionText(bad)) << bad;
}

// Any number of trailing slashes on the folder collapse to one, and a folder without one gets one.
TEST(UpdateAddresses, OneSlashBetweenFolderAndName) {
  EXPECT_EQ(UpdateFileAddress("http://h/a/", "update.txt"), "http://h/a/update.txt");
  EXPECT_EQ(UpdateFileAddress("http://h/a", "update.txt"), "http://h/a/update.txt");
  EXPECT_EQ(UpdateFileAddress("http://h/a//", "x.exe"), "http://h/a/x.exe");
}

TEST(Sha256, KnownDigestsWholeAndInPieces) {
  auto digest = [](const std::string& Text) {
    TSha256 s;
    s.Update(Text.data(), Text.size());
    return ToHex(s.Final());
  };
  EXPECT_EQ(digest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(digest("abc"), kHashOfAbc);
  EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // Lengths around the padding boundary, fed in uneven pieces, agree with one piece.
  for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
    // Lengths 55 and 56 straddle the point where the length field stops fitting in the last
    // 64-byte block; 119 and 120 do the same one block later.
    std::string text(n, 'q');
    for (size_t i = 0; i < n; ++i) text[i] = char('a' + i % 26);
    TSha256 pieces;
    // Piece sizes run 1 to 13 and start over, clipped to what is left: for n = 55, pieces 1 to 9
    // cover 45 bytes and a tenth covers the last 10.
    for (size_t at = 0, step = 1; at < n; at += step, step = step % 13 + 1)
      pieces.Update(text.data() + at, std::min(step, n - at));
    EXPECT_EQ(ToHex(pieces.Final()), digest(text)) << n;
  }
  std::string million(1000000, 'a');
  EXPECT_EQ(digest(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
