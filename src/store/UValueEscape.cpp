#include "store/UValueEscape.h"

namespace {
constexpr std::string_view kPrefix = "%~";
constexpr std::string_view kEndMarker = "EndProject";
constexpr std::string_view kHeaderWord = "Header";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendEscaped(std::string& Out, std::string_view v) {
  static const char kHex[] = "0123456789abcdef";
  Out += kPrefix;
  for (size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    const std::string_view rest = v.substr(i);
    const bool marker = (c == 'E' && rest.starts_with(kEndMarker)) ||
                        (c == 'H' && rest.starts_with(kHeaderWord));
    if (marker || c == '%' || c == '^' || c == '\r' || c == '\n' || c == '\0') {
      const unsigned char u = static_cast<unsigned char>(c);
      Out += '%';
      Out += kHex[u >> 4];
      Out += kHex[u & 15];
    } else {
      Out += c;
    }
  }
}
}  // namespace

namespace {
// What a character may start or be: one table look-up per character keeps the check
// for the usual value (nothing special in it) to a single pass.
enum : unsigned char { kBreak = 1, kCaret = 2, kMarkerStart = 4 };
struct TCharKinds {
  unsigned char Kind[256] = {};
  constexpr TCharKinds() {
    Kind[static_cast<unsigned char>('\r')] = kBreak;
    Kind[static_cast<unsigned char>('\n')] = kBreak;
    Kind[0] = kBreak;
    Kind[static_cast<unsigned char>('^')] = kCaret;
    Kind[static_cast<unsigned char>('E')] = kMarkerStart;
  }
};
constexpr TCharKinds kKinds;
}  // namespace

bool ValueNeedsEscape(std::string_view Value, TValuePlace Place) {
  if (Value.size() >= kPrefix.size() && Value[0] == kPrefix[0] && Value[1] == kPrefix[1]) return true;
  unsigned kinds = 0;
  for (char c : Value) kinds |= kKinds.Kind[static_cast<unsigned char>(c)];
  if (kinds & kBreak) return true;
  if ((kinds & kCaret) && (Place & vpCaret)) return true;
  if (Place == vpTaskField)
    return ((kinds & kMarkerStart) && Value.find(kEndMarker) != std::string_view::npos) ||
           Value.ends_with(kHeaderWord);
  return false;
}

void AppendStoredValue(std::string& Out, std::string_view Value, TValuePlace Place) {
  if (ValueNeedsEscape(Value, Place))
    AppendEscaped(Out, Value);
  else
    Out += Value;
}

void DecodeStoredValue(std::string_view Stored, std::string& Value) {
  if (!Stored.starts_with(kPrefix)) {
    Value.assign(Stored.data(), Stored.size());
    return;
  }
  Value.clear();
  for (size_t i = kPrefix.size(); i < Stored.size(); ++i) {
    const char c = Stored[i];
    if (c == '%' && i + 2 < Stored.size() && HexValue(Stored[i + 1]) >= 0 &&
        HexValue(Stored[i + 2]) >= 0) {
      Value += static_cast<char>(HexValue(Stored[i + 1]) * 16 + HexValue(Stored[i + 2]));
      i += 2;
    } else {
      Value += c;
    }
  }
}

std::string DecodeStoredValue(std::string_view Stored) {
  if (!Stored.starts_with(kPrefix)) return std::string(Stored);
  std::string v;
  DecodeStoredValue(Stored, v);
  return v;
}
