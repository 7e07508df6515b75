#include "store/UValueEscape.h"

namespace {
constexpr std::string_view kPrefix = "%~";
constexpr std::string_view kEndMarker = "EndProject";
constexpr std::string_view kHeaderWord = "Header";
constexpr char kHex[] = "0123456789abcdef";

// What a character may start or be: one table look-up per character keeps the check
// for the usual value (nothing special in it) to a single pass.
enum : unsigned char { kBreak = 1, kCaret = 2, kEndStart = 4, kHeaderStart = 8, kPercent = 16 };
struct TCharKinds {
  unsigned char Kind[256] = {};
  constexpr TCharKinds() {
    Kind[static_cast<unsigned char>('\r')] = kBreak;
    Kind[static_cast<unsigned char>('\n')] = kBreak;
    Kind[0] = kBreak;
    Kind[static_cast<unsigned char>('^')] = kCaret;
    Kind[static_cast<unsigned char>('E')] = kEndStart;
    Kind[static_cast<unsigned char>('H')] = kHeaderStart;
    Kind[static_cast<unsigned char>('%')] = kPercent;
  }
};
constexpr TCharKinds kKinds;

// True when the character at v[i] is written as "%" and two hex digits.
bool Escaped(std::string_view v, size_t i) {
  const unsigned char k = kKinds.Kind[static_cast<unsigned char>(v[i])];
  if (k & (kBreak | kCaret | kPercent)) return true;
  if (k & (kEndStart | kHeaderStart)) {
    const std::string_view rest = v.substr(i);
    return rest.starts_with(kEndMarker) || rest.starts_with(kHeaderWord);
  }
  return false;
}

void AppendEscaped(std::string& Out, std::string_view v) {
  Out += kPrefix;
  for (size_t i = 0; i < v.size(); ++i) {
    if (Escaped(v, i)) {
      const unsigned char u = static_cast<unsigned char>(v[i]);
      Out += '%';
      Out += kHex[u >> 4];
      Out += kHex[u & 15];
    } else {
      Out += v[i];
    }
  }
}

int LowerHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// When Stored is exactly what AppendEscaped makes for some value, that value in Value
// and true; else false (Value then holds nothing of use).
bool DecodeWellFormed(std::string_view Stored, std::string& Value) {
  if (!Stored.starts_with(kPrefix)) return false;
  Value.clear();
  for (size_t i = kPrefix.size(); i < Stored.size(); ++i) {
    const char c = Stored[i];
    if (c != '%') {
      // A character the writer escapes may not appear as itself.
      if (Escaped(Stored, i)) return false;
      Value += c;
      continue;
    }
    if (Stored.size() - i < 3) return false;
    const int hi = LowerHexValue(Stored[i + 1]), lo = LowerHexValue(Stored[i + 2]);
    if (hi < 0 || lo < 0) return false;
    const char d = static_cast<char>(hi * 16 + lo);
    // Only what the writer escapes may appear escaped; a marker letter only where its
    // word follows ("ndProject", "eader" hold nothing the writer escapes).
    const std::string_view after = Stored.substr(i + 3);
    const bool ok = d == '%' || d == '^' || d == '\r' || d == '\n' || d == '\0' ||
                    (d == 'E' && after.starts_with(kEndMarker.substr(1))) ||
                    (d == 'H' && after.starts_with(kHeaderWord.substr(1)));
    if (!ok) return false;
    Value += d;
    i += 2;
  }
  return true;
}

// True when Place cannot hold Value written as it is, whatever it starts with.
bool PlainCannotHold(std::string_view Value, TValuePlace Place) {
  unsigned kinds = 0;
  for (char c : Value) kinds |= kKinds.Kind[static_cast<unsigned char>(c)];
  if (kinds & kBreak) return true;
  if ((kinds & kCaret) && (Place & vpCaret)) return true;
  if (Place == vpTaskField)
    return ((kinds & kEndStart) && Value.find(kEndMarker) != std::string_view::npos) ||
           Value.ends_with(kHeaderWord);
  return false;
}

// True when Value must be escaped in Place: the place cannot hold it, or it would
// itself be read as an escape, that is, it is a well-formed escape whose value must be
// escaped in turn. The escapes inside escapes are followed kEscapeNesting decodes
// deep; a value that is still a well-formed escape after that many counts as one that
// must be escaped. The limit is a property of the value alone, not of where the walk
// began, so the writer and the reader agree at every level: a stored value reads as
// an escape exactly when it decodes to a value the writer would have escaped.
bool MustEscape(std::string_view Value, TValuePlace Place) {
  std::string outer, inner;
  std::string_view v = Value;
  for (int decodes = 0;; ++decodes) {
    if (PlainCannotHold(v, Place)) return true;
    if (!v.starts_with(kPrefix) || !DecodeWellFormed(v, inner)) return false;
    if (decodes + 1 == kEscapeNesting) return true;
    outer.swap(inner);
    v = outer;
  }
}

// True when Stored is read as an escape in Place; its value is then in Value.
bool ReadsAsEscape(std::string_view Stored, TValuePlace Place, std::string& Value) {
  return DecodeWellFormed(Stored, Value) && MustEscape(Value, Place);
}
}  // namespace

bool ValueNeedsEscape(std::string_view Value, TValuePlace Place) {
  return MustEscape(Value, Place);
}

void AppendStoredValue(std::string& Out, std::string_view Value, TValuePlace Place) {
  if (ValueNeedsEscape(Value, Place))
    AppendEscaped(Out, Value);
  else
    Out += Value;
}

std::string DecodeStoredValue(std::string_view Stored, TValuePlace Place) {
  std::string v;
  if (Stored.starts_with(kPrefix) && ReadsAsEscape(Stored, Place, v)) return v;
  return std::string(Stored);
}
