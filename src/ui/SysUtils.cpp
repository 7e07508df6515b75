/*
 * Implements the ASCII-only text helpers and integer parsing declared in SysUtils.h. Case mapping
 * changes only 'A'-'Z' and 'a'-'z', so every other byte passes through unchanged, and CompareText
 * and SameText compare byte by byte after folding. The trim functions treat every byte at or below
 * space as blank. StrToInt and StrToIntDef both rest on TryStrToInt, so the throwing form and the
 * defaulting form accept the same texts.
 */
#include "ui/SysUtils.h"

#include <climits>
#include <cstdint>

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
// The cast to unsigned char keeps bytes above 127 from counting as blank: as plain char they could
// be negative and pass the <= ' ' test.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string LowerCase(const std::string& S) {
  std::string R(S);
  for (char& c : R) c = Lower(c);
  return R;
}

std::string UpperCase(const std::string& S) {
  std::string R(S);
  for (char& c : R) c = Upper(c);
  return R;
}

// Returns -1, 0 or 1. Folded bytes are compared as unsigned, so a byte above 127 sorts after
// ASCII. When one text is a prefix of the other, the shorter sorts first: "ab" against "ABC" gives
// -1.
int CompareText(const std::string& A, const std::string& B) {
  size_t n = A.size() < B.size() ? A.size() : B.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(Lower(A[i]));
    unsigned char b = static_cast<unsigned char>(Lower(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

bool SameText(const std::string& A, const std::string& B) {
  // The size check short-circuits before any byte is compared; CompareText alone would also return
  // nonzero for different lengths.
  return A.size() == B.size() && CompareText(A, B) == 0;
}

std::string TrimLeft(const std::string& S) {
  size_t b = 0;
  while (b < S.size() && IsBlank(S[b])) ++b;
  // For an empty or all-blank text b reaches size, and substr(size) gives an empty string.
  return S.substr(b);
}

std::string TrimRight(const std::string& S) {
  size_t e = S.size();
  while (e > 0 && IsBlank(S[e - 1])) --e;
  return S.substr(0, e);
}

std::string Trim(const std::string& S) { return TrimLeft(TrimRight(S)); }

std::string IntToStr(long long Value) { return std::to_string(Value); }

// Value is left untouched on failure. The text may have blanks around it, one optional sign, then
// "$" or "0x"/"0X" for hexadecimal; a sign after the prefix fails as a non-digit.
bool TryStrToInt(const std::string& S, int& Value) {
  std::string T = Trim(S);
  size_t i = 0;
  bool neg = false;
  if (i < T.size() && (T[i] == '+' || T[i] == '-')) neg = T[i++] == '-';
  int base = 10;
  if (i < T.size() && T[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < T.size() && T[i] == '0' && (T[i + 1] == 'x' || T[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A text that is only a sign or a prefix ("-", "$", "0x") has no digits and fails here, while
  // "0" alone is too short for the "0x" test and parses as decimal zero.
  if (i >= T.size()) return false;
  int64_t acc = 0;
  for (; i < T.size(); ++i) {
    char c = T[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    acc = acc * base + d;
    // The bound is INT_MAX + 1 so that "-2147483648" can be parsed before the sign is applied.
    // Checking after every digit keeps acc far from int64 overflow: "99999999999" stops at its
    // tenth digit.
    if (acc > int64_t(INT_MAX) + 1) return false;
  }
  if (neg) acc = -acc;
  // After the sign is applied, only a positive INT_MAX + 1 can still fail here; its negative
  // equals INT_MIN and passes.
  if (acc > INT_MAX || acc < INT_MIN) return false;
  Value = static_cast<int>(acc);
  return true;
}

int StrToInt(const std::string& S) {
  int v = 0;
  // The message quotes the input as given, blanks included.
  if (!TryStrToInt(S, v)) throw EConvertError("'" + S + "' is not a valid integer value");
  return v;
}

int StrToIntDef(const std::string& S, int Default) {
  int v = 0;
  return TryStrToInt(S, v) ? v : Default;
}
