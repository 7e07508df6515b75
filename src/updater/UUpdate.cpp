/*
 * Parses and writes the update manifest, compares version texts and computes SHA-256 digests.
 * ParseUpdateManifest splits the text into key=value lines and checks each known value with
 * IsVersionText, IsPlainSetupName, ParseSize or FromHex; it fails on the first bad value or
 * missing key. TSha256 keeps eight state words, a 64-byte buffer and a byte count: Update hashes
 * whole blocks and buffers the rest, and Final pads and returns the digest, so every Update must
 * come before Final.
 */
#include "updater/UUpdate.h"

#include <algorithm>
#include <cstring>

namespace {

// Strips spaces and tabs in front, and spaces, tabs and carriage returns behind, so a line ending
// in CRLF loses its CR.
std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
  return S;
}

bool SameText(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
           auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return low(x) == low(y);
         });
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int HexValue(char C) {
  if (IsDigit(C)) return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// At most 12 digits, so the largest value, 999999999999, cannot overflow; an empty text, a sign or
// a blank fails.
bool ParseSize(std::string_view V, std::uint64_t& Out) {
  if (V.empty() || V.size() > 12) return false;
  std::uint64_t n = 0;
  for (char c : V) {
    if (!IsDigit(c)) return false;
    n = n * 10 + std::uint64_t(c - '0');
  }
  Out = n;
  return true;
}

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

std::uint32_t Rotr(std::uint32_t X, int N) { return (X >> N) | (X << (32 - N)); }

}  // namespace

bool IsVersionText(std::string_view V) {
  // A digit at both ends and at most one point rejects ".5" and "1.", leaving forms such as "12"
  // or "1.05".
  if (V.empty() || V.size() > 32 || !IsDigit(V.front()) || !IsDigit(V.back())) return false;
  int points = 0;
  for (char c : V) {
    if (c == '.') {
      if (++points > 1) return false;
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

int CompareVersions(std::string_view A, std::string_view B) {
  // Drops leading zeros of the whole part, keeping one digit, and trailing zeros of the fraction:
  // "007.50" becomes "7" and "5".
  auto split = [](std::string_view V, std::string_view& Whole, std::string_view& Fraction) {
    size_t dot = V.find('.');
    Whole = V.substr(0, dot);
    Fraction = dot == std::string_view::npos ? std::string_view() : V.substr(dot + 1);
    while (Whole.size() > 1 && Whole.front() == '0') Whole.remove_prefix(1);
    while (!Fraction.empty() && Fraction.back() == '0') Fraction.remove_suffix(1);
  };
  std::string_view wa, fa, wb, fb;
  split(A, wa, fa);
  split(B, wb, fb);
  // Without leading zeros, a longer whole part is the larger one, so "10" beats "9" by length;
  // equal lengths compare as text.
  if (wa.size() != wb.size()) return wa.size() < wb.size() ? -1 : 1;
  if (int c = wa.compare(wb)) return c < 0 ? -1 : 1;
  // Fractions without trailing zeros compare digit by digit; a missing digit is 0.
  if (int c = fa.compare(fb)) return c < 0 ? -1 : 1;
  return 0;
}

bool IsPlainSetupName(std::string_view Name) {
  if (Name.size() < 5 || Name.size() > 100) return false;
  // The suffix test ignores case, so "Setup.EXE" passes; the minimum of 5 characters leaves at
  // least one before ".exe".
  if (!SameText(Name.substr(Name.size() - 4), ".exe")) return false;
  if (Name.front() == '.' || Name.front() == ' ') return false;
  for (char c : Name) {
    if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  return true;
}

// All trailing slashes of Folder collapse into one: "base//" and "a.exe" give "base/a.exe".
std::string UpdateFileAddress(std::string_view Folder, std::string_view Name) {
  std::string s(Folder);
  while (!s.empty() && s.back() == '/') s.pop_back();
  s += '/';
  s += Name;
  return s;
}

bool ParseUpdateManifest(std::string_view Text, TUpdateManifest& Out, std::string& Error) {
  Out = TUpdateManifest();
  if (Text.size() > MaxManifestBytes) {
    Error = "the update information is too large";
    return false;
  }
  // This exact three-byte prefix is dropped so that it does not become part of the first key.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  bool haveVersion = false, haveSetup = false, haveSize = false, haveHash = false;
  while (!Text.empty()) {
    size_t end = Text.find('\n');
    std::string_view line = Trim(Text.substr(0, end));
    Text = end == std::string_view::npos ? std::string_view() : Text.substr(end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      Error = "a line without '=': " + std::string(line.substr(0, 40));
      return false;
    }
    std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    // Unknown keys are skipped, and a repeated key replaces the earlier value.
    if (SameText(key, "Version")) {
      if (!IsVersionText(value)) {
        Error = "the version is not a number";
        return false;
      }
      Out.Version = value;
      haveVersion = true;
    } else if (SameText(key, "Setup")) {
      if (!IsPlainSetupName(value)) {
        Error = "the setup program's name is not a plain .exe file name";
        return false;
      }
      Out.Setup = value;
      haveSetup = true;
    } else if (SameText(key, "Size")) {
      if (!ParseSize(value, Out.Size) || Out.Size == 0 || Out.Size > MaxSetupBytes) {
        Error = "the size is missing or out of range";
        return false;
      }
      haveSize = true;
    } else if (SameText(key, "SHA256")) {
      if (!FromHex(value, Out.Sha256)) {
        Error = "the checksum is not 64 hexadecimal digits";
        return false;
      }
      haveHash = true;
    }
  }
  // Only the first missing key is named, in the order Version, Setup, Size, SHA256.
  const char* missing = !haveVersion ? "Version" : !haveSetup ? "Setup" : !haveSize ? "Size" : !haveHash ? "SHA256" : nullptr;
  if (missing) {
    Error = std::string("the entry ") + missing + " is missing";
    return false;
  }
  return true;
}

std::string FormatUpdateManifest(const TUpdateManifest& M) {
  // Lines end in CRLF and the digest is lowercase hex; ParseUpdateManifest reads valid fields back
  // unchanged.
  return "Version=" + M.Version + "\r\nSetup=" + M.Setup + "\r\nSize=" + std::to_string(M.Size) +
         "\r\nSHA256=" + ToHex(M.Sha256) + "\r\n";
}

TSha256::TSha256()
    : FState{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void TSha256::Block(const std::uint8_t* P) {
  std::uint32_t w[64];
  // Reads the block as sixteen big-endian words; the rest of the 64-word schedule is expanded from
  // them.
  for (int i = 0; i < 16; ++i)
    w[i] = std::uint32_t(P[4 * i]) << 24 | std::uint32_t(P[4 * i + 1]) << 16 | std::uint32_t(P[4 * i + 2]) << 8 |
           P[4 * i + 3];
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // Works on copies of the state and adds them back after the 64 rounds, so the state carries from
  // block to block.
  std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3], e = FState[4], f = FState[5],
                g = FState[6], h = FState[7];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
  FState[4] += e;
  FState[5] += f;
  FState[6] += g;
  FState[7] += h;
}

void TSha256::Update(const void* Data, std::size_t Size) {
  auto* p = static_cast<const std::uint8_t*>(Data);
  // Counted at once, since Final needs the whole length, including bytes still waiting in FBuffer.
  FBytes += Size;
  // First tops up a partly filled buffer; data too short to fill it just waits there.
  if (FUsed) {
    std::size_t n = std::min(Size, sizeof FBuffer - FUsed);
    std::memcpy(FBuffer + FUsed, p, n);
    FUsed += n;
    p += n;
    Size -= n;
    if (FUsed < sizeof FBuffer) return;
    Block(FBuffer);
    FUsed = 0;
  }
  // Full blocks are hashed straight from the caller's data, and the remainder, under 64 bytes, is
  // kept.
  for (; Size >= 64; p += 64, Size -= 64) Block(p);
  std::memcpy(FBuffer, p, Size);
  FUsed = Size;
}

std::array<std::uint8_t, 32> TSha256::Final() {
  // Taken before padding, because the padding passed to Update below also raises FBytes.
  std::uint64_t bits = FBytes * 8;
  std::uint8_t pad[72] = {0x80};
  // Puts the length in a block's last 8 bytes: with FUsed 10, n is 46 and 54 bytes fill the block;
  // with FUsed 60, n is 60 and 68 bytes end a second block.
  std::size_t n = (FUsed < 56 ? 56 : 120) - FUsed;
  for (int i = 0; i < 8; ++i) pad[n + i] = std::uint8_t(bits >> (56 - 8 * i));
  Update(pad, n + 8);
  std::array<std::uint8_t, 32> out{};
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 4; ++k) out[4 * i + k] = std::uint8_t(FState[i] >> (24 - 8 * k));
  return out;
}

std::string ToHex(const std::array<std::uint8_t, 32>& Digest) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : Digest) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

bool FromHex(std::string_view Text, std::array<std::uint8_t, 32>& Out) {
  // Both letter cases are accepted; Out may be partly written when a later digit is bad.
  if (Text.size() != 64) return false;
  for (size_t i = 0; i < 32; ++i) {
    int hi = HexValue(Text[2 * i]), lo = HexValue(Text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    Out[i] = std::uint8_t(hi << 4 | lo);
  }
  return true;
}
