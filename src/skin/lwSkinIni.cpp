/*
 * Reads and writes the skin definition, an INI-style text of [section] headers and key=value
 * lines, and converts its values. Parse first counts definitions against lwMaxDefinitionKeys,
 * after a size check against lwMaxDefinitionSize. It then keeps one copy of the text and stores
 * every section name, key and value as a view into that copy. Repeated headers merge, and names
 * compare ignoring ASCII case. Sections are found through an open-addressing index of positions; a
 * section's keys are scanned when they are few and indexed on the first lookup otherwise. The
 * reader and the writer offer the same per-field calls, one filling fields from a section and the
 * other putting them back as text.
 */
#include "skin/lwSkinIni.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Any byte up to space is blank, control characters included; bytes above 127 are not, because of
// the unsigned cast.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

// The value of one hexadecimal digit in either case, or -1 for anything else.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// One rectangle or point component: its decimal digits only.
int ComponentValue(std::string_view S) {
  // Characters other than digits are skipped, so ' 12' and '12px' both read as 12 and a sign is
  // ignored. The 64-bit sum stops once it passes INT32_MAX, which then throws just as a component
  // with no digit does.
  int64_t V = 0;
  bool Any = false;
  for (char C : S) {
    if (C < '0' || C > '9') continue;
    Any = true;
    V = V * 10 + (C - '0');
    if (V > INT32_MAX) break;
  }
  if (!Any || V > INT32_MAX)
    throw ElwConvertError("'" + std::string(S) + "' is not a valid integer value");
  return int(V);
}

// Splits at commas and converts the first Count components.
void Components(std::string_view S, int* Out, int Count) {
  // Once the commas run out, Pos moves past S's end, so every later component reads as empty and
  // throws: '1,2,3' read as a rectangle fails on the fourth. Components beyond Count are ignored.
  size_t Pos = 0;
  for (int i = 0; i < Count; ++i) {
    const size_t Comma = S.find(',', Pos);
    const bool Last = Comma == std::string::npos;
    Out[i] = ComponentValue(Pos <= S.size() ? S.substr(Pos, Last ? std::string_view::npos : Comma - Pos)
                                            : std::string_view());
    Pos = Last ? S.size() + 1 : Comma + 1;
  }
}

// Bit i of a style set stands for word i, in both directions of conversion.
const char* const FontStyleWords[] = {"fsbold", "fsitalic", "fsunderline", "fsstrikeout"};

}  // namespace

std::string lwTrim(const std::string& S) {
  size_t B = 0, E = S.size();
  while (B < E && IsBlank(S[B])) ++B;
  while (E > B && IsBlank(S[E - 1])) --E;
  return S.substr(B, E - B);
}

std::string lwLowerCase(std::string S) {
  // Only ASCII letters change; all other bytes stay as they are.
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
  return S;
}

// A CR, an LF or a CR LF pair each end one line: 'a\r\n\nb' gives 'a', '' and 'b', and a break at
// the very end adds no empty line.
std::vector<std::string> lwSplitLines(const char* Text, size_t Size) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  for (size_t i = 0; i < Size; ++i) {
    if (Text[i] != '\r' && Text[i] != '\n') continue;
    Lines.emplace_back(Text + Start, i - Start);
    if (Text[i] == '\r' && i + 1 < Size && Text[i + 1] == '\n') ++i;
    Start = i + 1;
  }
  if (Start < Size) Lines.emplace_back(Text + Start, Size - Start);
  return Lines;
}

namespace {

char Lower(char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; }

// Compares two keys ignoring the case of ASCII letters: <0, 0 or >0.
int CompareKeys(std::string_view A, std::string_view B) {
  const size_t N = std::min(A.size(), B.size());
  for (size_t i = 0; i < N; ++i) {
    // Equal bytes skip the folding; the first differing folded byte decides, and otherwise the
    // shorter key sorts first.
    if (A[i] == B[i]) continue;
    const unsigned char X = static_cast<unsigned char>(Lower(A[i]));
    const unsigned char Y = static_cast<unsigned char>(Lower(B[i]));
    if (X != Y) return X < Y ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// FNV-1a over the bytes with ASCII letters folded to lower case.
uint32_t FoldedHash(std::string_view S) {
  // Folding before hashing makes keys that differ only in ASCII case hash alike, which CompareKeys
  // needs in order to match them.
  uint32_t H = 2166136261u;
  for (char C : S) H = (H ^ static_cast<unsigned char>(Lower(C))) * 16777619u;
  return H;
}

// Sections of at most this many keys are scanned: a scan that skips keys of another length
// beats hashing for the few keys most sections hold.
constexpr size_t ScannedKeys = 16;
}  // namespace

template <class NameOf>
const uint32_t* TlwSkinIni::TNameIndex::Find(std::string_view Name, NameOf Names) const {
  // Slots hold a position plus one, so 0 marks an empty slot. The slot count is a power of two
  // (16, doubled on growth), so a mask takes the place of a modulus.
  if (FSlots.empty()) return nullptr;
  const size_t Mask = FSlots.size() - 1;
  const uint32_t H = FoldedHash(Name);
  // Linear probing from the hash; the table is at most half full, so an empty slot ends every
  // miss.
  for (size_t i = H & Mask;; i = (i + 1) & Mask) {
    const TSlot& S = FSlots[i];
    if (S.Pos1 == 0) return nullptr;
    if (S.Hash != H) continue;
    const std::string_view N = Names(S.Pos1 - 1);
    if (N.size() == Name.size() && CompareKeys(N, Name) == 0) return &S.Pos1;
  }
}

template <class NameOf>
uint32_t TlwSkinIni::TNameIndex::Insert(uint32_t Pos, NameOf Names) {
  // At most half full, so a probe ends soon; growing moves the slots as they are.
  if ((FCount + 1) * 2 > FSlots.size()) {
    // The doubled table is made and swapped in, leaving the old slots in Old to be placed again by
    // their stored hashes.
    std::vector<TSlot> Old(std::max<size_t>(16, FSlots.size() * 2), TSlot{0, 0});
    Old.swap(FSlots);
    const size_t Mask = FSlots.size() - 1;
    for (const TSlot& S : Old) {
      if (S.Pos1 == 0) continue;
      size_t i = S.Hash & Mask;
      while (FSlots[i].Pos1 != 0) i = (i + 1) & Mask;
      FSlots[i] = S;
    }
  }
  const std::string_view Name = Names(Pos);
  const uint32_t H = FoldedHash(Name);
  const size_t Mask = FSlots.size() - 1;
  size_t i = H & Mask;
  // A name that is already present, ignoring case, is not added; its position is returned instead,
  // and AddSection uses this to merge repeated headers.
  for (; FSlots[i].Pos1 != 0; i = (i + 1) & Mask) {
    const TSlot& S = FSlots[i];
    if (S.Hash != H) continue;
    const std::string_view N = Names(S.Pos1 - 1);
    if (N.size() == Name.size() && CompareKeys(N, Name) == 0) return S.Pos1 - 1;
  }
  FSlots[i] = TSlot{Pos + 1, H};
  ++FCount;
  return Pos;
}

const std::string_view* TlwSkinIni::TSection::Find(std::string_view Key) const {
  // Small sections are searched in order, so the first of equal keys wins, as it does with the
  // index.
  if (Keys.size() <= ScannedKeys) {
    for (const auto& KV : Keys)
      if (KV.first.size() == Key.size() && CompareKeys(KV.first, Key) == 0) return &KV.second;
    return nullptr;
  }
  const auto Names = [this](uint32_t I) -> std::string_view { return Keys[I].first; };
  // Keys are added in order, so the index keeps the first of equal keys.
  for (size_t i = Index.Count(); i < Keys.size(); ++i) Index.Insert(uint32_t(i), Names);
  const uint32_t* Pos = Index.Find(Key, Names);
  return Pos ? &Keys[*Pos - 1].second : nullptr;
}

void TlwSkinIni::AddKey(TSection& Section, std::string_view Key, std::string_view Value) {
  // Appended, so an earlier key of the same name stays first and is still the one found.
  Section.Keys.emplace_back(Keep(Key), Keep(Value));
}

namespace {
// Calls Line(B, E, Eq) for every line of Text that defines something, trimmed to [B, E):
// Eq is null for a section header, else the line's first "=".
template <class F>
void ForEachDefinition(const char* Text, size_t Size, F Line) {
  if (Size == 0) return;
  // The next CR and the next LF at or after Start, each found once by a fast search.
  const auto NextOf = [&](char C, size_t From) {
    const void* P = std::memchr(Text + From, C, Size - From);
    return P ? size_t(static_cast<const char*>(P) - Text) : Size;
  };
  // CR and LF hold the next position of each character, or Size. Each is searched again only after
  // Start has passed it, so the text is searched once for each character.
  size_t Start = 0, CR = NextOf('\r', 0), LF = NextOf('\n', 0);
  while (Start < Size) {
    if (CR < Start) CR = NextOf('\r', Start);
    if (LF < Start) LF = NextOf('\n', Start);
    const size_t End = std::min(CR, LF);
    // A CR directly followed by LF ends one line, not two.
    const size_t Next = End + (CR == End && LF == End + 1 ? 2 : 1);
    size_t B = Start, E = End;
    while (B < E && IsBlank(Text[B])) ++B;
    while (E > B && IsBlank(Text[E - 1])) --E;
    Start = Next;
    // Blank lines, and lines that start with ';' after trimming, are skipped.
    if (B == E || Text[B] == ';') continue;
    if (Text[B] == '[' && Text[E - 1] == ']' && E - B >= 2) {
      Line(B, E, nullptr);
      continue;
    }
    // Any other line counts only if it contains '='; the key may be empty, as in '=x'.
    if (const char* Eq = static_cast<const char*>(std::memchr(Text + B, '=', E - B)))
      Line(B, E, Eq);
  }
}
}  // namespace

void TlwSkinIni::Parse(const char* Text, size_t Size) {
  // Earlier sections, the index and the written state are dropped first, even when the text is
  // then rejected.
  FSections.clear();
  FSectionIndex.Clear();
  FWritten.clear();
  FLines = 0;
  if (Size > lwMaxDefinitionSize) throw ElwSkinError("Skin definition is too large");
  // A first pass counts the keys under each header, so the limit holds before anything is
  // built and every section's keys are allocated once.
  std::vector<uint32_t> KeysAfter;
  bool InSection = false;
  ForEachDefinition(Text, Size, [&](size_t, size_t, const char* Eq) {
    if (Eq && !InSection) return;  // keys before the first section define nothing
    // Headers and keys are counted together, and the limit throws during counting, before anything
    // is built.
    if (++FLines > lwMaxDefinitionKeys) throw ElwSkinError("Skin definition has too many keys");
    // KeysAfter gets one entry per header in order, repeated headers included, and the second pass
    // reads it in the same order.
    if (Eq) ++KeysAfter.back();
    else KeysAfter.push_back(0), InSection = true;
  });
  // Names and values are views of one copy of the text.
  if (Size == 0) return;
  FText.assign(Text, Text + Size);
  // From here on Text points into FText, so every view taken below lasts as long as FText is kept.
  Text = FText.data();
  // One element per header is reserved, so AddSection's push_back never reallocates during parsing
  // and Current stays valid.
  FSections.reserve(KeysAfter.size());
  // A repeated section header continues the first section of that name.
  TSection* Current = nullptr;
  size_t Header = 0;
  ForEachDefinition(Text, Size, [&](size_t B, size_t E, const char* Eq) {
    if (!Eq) {
      // The name is trimmed inside the brackets: '[ Form ]' names 'Form'.
      size_t NB = B + 1, NE = E - 1;
      while (NB < NE && IsBlank(Text[NB])) ++NB;
      while (NE > NB && IsBlank(Text[NE - 1])) --NE;
      Current = AddSection(std::string_view(Text + NB, NE - NB));
      Current->Keys.reserve(Current->Keys.size() + KeysAfter[Header++]);
      return;
    }
    // Keys before the first header are dropped, since the first pass did not count them.
    if (!Current) return;
    const size_t EqPos = size_t(Eq - Text);
    // The key runs from the line's start to its first '=', less trailing blanks; the value runs to
    // the line's end, less leading blanks. 'a = b=c' gives key 'a' and value 'b=c'.
    size_t KeyEnd = EqPos, ValueStart = EqPos + 1;
    while (KeyEnd > B && IsBlank(Text[KeyEnd - 1])) --KeyEnd;
    while (ValueStart < E && IsBlank(Text[ValueStart])) ++ValueStart;
    Current->Keys.emplace_back(std::string_view(Text + B, KeyEnd - B),
                               std::string_view(Text + ValueStart, E - ValueStart));
  });
  // Keys are indexed by the first lookup that needs it: most sections are small enough to scan.
}

TlwSkinIni::TSection* TlwSkinIni::AddSection(std::string_view Name) {
  // Pushed first, so the index can read the new name at its position.
  FSections.push_back(TSection{Name, {}, {}});
  const uint32_t Kept = FSectionIndex.Insert(
      uint32_t(FSections.size() - 1),
      [this](uint32_t I) -> std::string_view { return FSections[I].Name; });
  // When a section of that name already exists, ignoring case, that one is kept and the new one
  // removed. The pointer returned stays valid until FSections next grows.
  if (Kept != FSections.size() - 1) FSections.pop_back();
  return &FSections[Kept];
}

const TlwSkinIni::TSection* TlwSkinIni::FindSection(std::string_view Name) const {
  const uint32_t* Pos = FSectionIndex.Find(
      Name, [this](uint32_t I) -> std::string_view { return FSections[I].Name; });
  return Pos ? &FSections[*Pos - 1] : nullptr;
}

bool TlwSkinIni::SectionExists(const std::string& Section) const {
  return FindSection(Section) != nullptr;
}

TlwSkinIni::TSection* TlwSkinIni::SectionForWriting(std::string_view Name) {
  if (const TSection* S = FindSection(Name)) return const_cast<TSection*>(S);
  return AddSection(Keep(Name));
}

const std::string_view* TlwSkinIni::Find(std::string_view Section, std::string_view Key) const {
  const TSection* S = FindSection(Section);
  return S ? S->Find(Key) : nullptr;
}

std::vector<std::string_view> TlwSkinIni::ListValues(const std::string& Section,
                                                    int Count) const {
  // The pairs sort by index first and position second, so among equal indices the first key in the
  // section comes first and is the one kept below.
  std::vector<std::pair<int64_t, size_t>> Listed;  // index, position
  const TSection* S = FindSection(Section);
  if (S) {
    for (size_t Pos = 0; Pos < S->Keys.size(); ++Pos) {
      // Only the key a lookup of std::to_string(i) finds: digits without a leading zero.
      const std::string_view K = S->Keys[Pos].first;
      // Accepts plain decimal keys of at most 10 digits, which fit int64_t: '007' and '' are
      // skipped, '0' is kept.
      if (K.empty() || K.size() > 10 || (K[0] == '0' && K.size() > 1)) continue;
      int64_t V = 0;
      bool Digits = true;
      for (char C : K) {
        Digits = C >= '0' && C <= '9';
        if (!Digits) break;
        V = V * 10 + (C - '0');
      }
      // Indices at or above Count are left out. Keys 0, 2 and 5 with Count 4 give the values of 0
      // and 2, in that order, with no gap left for 1.
      if (Digits && V < Count) Listed.emplace_back(V, Pos);
    }
  }
  std::sort(Listed.begin(), Listed.end());
  std::vector<std::string_view> Values;
  for (size_t i = 0; i < Listed.size(); ++i)
    if (i == 0 || Listed[i].first != Listed[i - 1].first)
      Values.push_back(S->Keys[Listed[i].second].second);
  return Values;
}

int TlwSkinIni::MaxIndexKey(const std::string& Section) const {
  const TSection* S = FindSection(Section);
  int Max = -1;
  if (!S) return Max;
  for (const auto& KV : S->Keys) {
    // At most 9 digits, so V fits in an int; leading zeros count here, so '007' is 7. The result
    // is -1 for a missing section or one with no numeric key.
    if (KV.first.empty() || KV.first.size() > 9) continue;
    int V = 0;
    bool Digits = true;
    for (char C : KV.first) {
      Digits = C >= '0' && C <= '9';
      if (!Digits) break;
      V = V * 10 + (C - '0');
    }
    if (Digits && V > Max) Max = V;
  }
  return Max;
}

std::string TlwSkinIni::ReadString(const std::string& Section, const std::string& Key,
                                   const std::string& Default) const {
  const std::string_view* V = Find(Section, Key);
  return V ? std::string(*V) : Default;
}

void TlwSkinIni::WriteString(const std::string& Section, const std::string& Key,
                             const std::string& Value) {
  // The first key that matches, ignoring case, has its value replaced in place; otherwise the key
  // is appended, and the section is added at the end if it does not exist.
  if (auto* V = const_cast<std::string_view*>(Find(Section, Key))) {
    *V = Keep(Value);
    return;
  }
  AddKey(*SectionForWriting(Section), Key, Value);
}

std::string TlwSkinIni::Text() const {
  // Sections come out in stored order with CR LF breaks and a blank line after each. The parsed
  // text's comments, blank lines and spacing around '=' do not come back, and a repeated header
  // appears only once.
  std::string Out;
  for (const TSection& S : FSections) {
    Out.append("[").append(S.Name).append("]\r\n");
    for (const auto& KV : S.Keys) Out.append(KV.first).append("=").append(KV.second).append("\r\n");
    Out += "\r\n";
  }
  return Out;
}

int lwStrToIntDef(std::string_view S, int Default) {
  size_t i = 0;
  bool Negative = false;
  // One sign may come first; then '$' or '0x'/'0X' selects hexadecimal. If nothing follows them,
  // the result is Default.
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) Negative = S[i++] == '-';
  bool Hex = false;
  if (i < S.size() && S[i] == '$') {
    Hex = true;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    Hex = true;
    i += 2;
  }
  if (i >= S.size()) return Default;
  uint64_t V = 0;
  for (; i < S.size(); ++i) {
    const int D = Hex ? HexDigit(S[i]) : (S[i] >= '0' && S[i] <= '9' ? S[i] - '0' : -1);
    if (D < 0) return Default;
    V = V * (Hex ? 16 : 10) + uint64_t(D);
    // Any non-digit, or any value past 32 bits, gives Default.
    if (V > 0xFFFFFFFFull) return Default;
  }
  if (Hex) {
    // Hex texts name a 32-bit pattern: $FFFFFFFF is -1.
    const int32_t Bits = int32_t(uint32_t(V));
    // A negative hex text negates the pattern: '-$1' is -1 and '-$FFFFFFFF' is 1.
    return Negative ? int(0u - uint32_t(Bits)) : Bits;
  }
  // Decimal text must fit an int: '-2147483648' is accepted, while '2147483648' gives Default.
  if (Negative ? V > 2147483648ull : V > 2147483647ull) return Default;
  return Negative ? int(-int64_t(V)) : int(V);
}

TRect lwStrToRect(std::string_view S) {
  int V[4];
  Components(S, V, 4);
  return TRect{V[0], V[1], V[2], V[3]};
}

TPoint lwStrToPoint(std::string_view S) {
  int V[2];
  Components(S, V, 2);
  return TPoint{V[0], V[1]};
}

std::string lwRectToStr(const TRect& R) {
  return std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) +
         "," + std::to_string(R.Bottom);
}

std::string lwPointToStr(const TPoint& P) {
  return std::to_string(P.X) + "," + std::to_string(P.Y);
}

TlwFontStyles lwStrToFontStyles(std::string_view S) {
  TlwFontStyles Styles = 0;
  for (int i = 0; i < 4; ++i)
    if (S.find(FontStyleWords[i]) != std::string_view::npos) Styles |= 1u << i;
  return Styles;
}

std::string lwFontStylesToStr(TlwFontStyles Styles) {
  std::string Out;
  // The words come out in bit order, joined by commas, so 5 gives 'fsbold,fsunderline'.
  for (int i = 0; i < 4; ++i) {
    if (!(Styles & (1u << i))) continue;
    if (!Out.empty()) Out += ",";
    Out += FontStyleWords[i];
  }
  return Out;
}

// Enumerations ------------------------------------------------------------------------------

namespace {
// A word's position in its list is the enumeration value it reads as and the one written for it.
const char* const AlignmentWords[] = {"taleftjustify", "tarightjustify", "tacenter"};
const char* const MorphWords[] = {"mkdefault",      "mkgradient",   "mkleftgradient",
                                  "mkrightgradient", "mkleftslide", "mkrightslide", "mkpush"};
const char* const EffectWords[] = {"iebrightness", "iedarkness",   "iegrayscale",
                                   "ienoise",      "iesplitblur", "ieinvert"};
const char* const CommandWords[] = {"cmclose",   "cmmaximize", "cmminimize",      "cmsysmenu",
                                    "cmdefault", "cmrollup",   "cmminimizetotray"};

// The enum passes through int, so reader and writer share one Enum call; Default applies to an
// absent key, and Other to an unlisted word or to an out-of-range value being written.
template <typename E, size_t N>
void EnumOf(TlwEntryIO& IO, const char* Key, E& V, const char* const (&Words)[N], E Default,
            E Other) {
  int I = int(V);
  IO.Enum(Key, I, Words, int(N), int(Default), int(Other));
  V = E(I);
}
}  // namespace

void TlwEntryIO::Alignment(const char* Key, TAlignment& V) {
  // An absent key reads as taCenter and an unknown word as taRightJustify.
  EnumOf(*this, Key, V, AlignmentWords, taCenter, taRightJustify);
}
void TlwEntryIO::MorphKind(const char* Key, TlwMorphKind& V) {
  EnumOf(*this, Key, V, MorphWords, mkDefault, mkDefault);
}
void TlwEntryIO::InactiveEffect(const char* Key, TlwInactiveEffect& V) {
  EnumOf(*this, Key, V, EffectWords, ieBrightness, ieGrayscale);
}
void TlwEntryIO::Command(const char* Key, TlwStdCommand& V) {
  EnumOf(*this, Key, V, CommandWords, cmDefault, cmMinimizeToTray);
}

// Reader --------------------------------------------------------------------------------------

namespace {

// What one value read into an entry is charged, besides the text it copies: about the size of
// the field it fills.
constexpr size_t ValueCharge = 32;

bool EndsWith(const char* S, const char* Tail) {
  const size_t N = std::strlen(S), T = std::strlen(Tail);
  return N >= T && std::strcmp(S + N - T, Tail) == 0;
}

}  // namespace

const std::string_view* TlwIniEntryReader::Value(const char* Key) const {
  // Every lookup is charged, whether or not the key exists.
  FIni.Charge(ValueCharge);
  return FSection ? FSection->Find(Key) : nullptr;
}

void TlwIniEntryReader::Int(const char* Key, int& V, int Default) {
  const std::string_view* S = Value(Key);
  // Text that lwStrToIntDef cannot read also gives Default. With three pictures, a picture index
  // of 3 or of -2 becomes -1.
  V = S ? lwStrToIntDef(*S, Default) : Default;
  // Every "...pictureindex" key points into the active pictures: one that points past them
  // means none, so no consumer ever indexes out of range.
  if (FIni.PictureCount >= 0 && EndsWith(Key, "pictureindex") && (V < -1 || V >= FIni.PictureCount))
    V = -1;
}
void TlwIniEntryReader::Bool(const char* Key, bool& V) {
  const std::string_view* S = Value(Key);
  // Only text that reads as 1 is true ('1', '+1', '$1'); an absent key, 0, 2 or unreadable text
  // all give false.
  V = S && lwStrToIntDef(*S, 0) == 1;
}
void TlwIniEntryReader::Rect(const char* Key, TRect& V) {
  const std::string_view* S = Value(Key);
  // Components never come out negative, so only the inverted and oversized cases need a check
  // below.
  V = S ? lwStrToRect(*S) : TRect{};
  // Skin rectangles lie in pictures of at most lwMaxSkinCoordinate pixels a side; a larger or
  // inverted one can only be damage, and it reads as empty so that no size computed from it is
  // negative or overflows.
  if (V.Right < V.Left || V.Bottom < V.Top || V.Right > lwMaxSkinCoordinate ||
      V.Bottom > lwMaxSkinCoordinate)
    V = TRect{};
}
void TlwIniEntryReader::Point(const char* Key, TPoint& V) {
  const std::string_view* S = Value(Key);
  V = S ? lwStrToPoint(*S) : TPoint{};
  if (V.X > lwMaxSkinCoordinate || V.Y > lwMaxSkinCoordinate) V = TPoint{};
}
void TlwIniEntryReader::Str(const char* Key, std::string& V, const char* Default) {
  const std::string_view* S = Value(Key);
  // The text is charged by its length on top of the lookup.
  FIni.Charge(S ? S->size() : 0);
  V = S ? std::string(*S) : std::string(Default);
}
void TlwIniEntryReader::FontStyle(const char* Key, TlwFontStyles& V) {
  const std::string_view* S = Value(Key);
  V = S ? lwStrToFontStyles(*S) : 0;
}
void TlwIniEntryReader::Enum(const char* Key, int& V, const char* const* Words, int Count,
                             int Default, int Other) {
  const std::string_view* S = Value(Key);
  // Words compare exactly, so case matters: 'taCenter' does not equal 'tacenter' and reads as
  // Other.
  V = S ? Other : Default;
  if (S)
    for (int i = 0; i < Count; ++i)
      if (*S == Words[i]) V = i;
}

// Writer --------------------------------------------------------------------------------------

void TlwIniEntryWriter::Put(const char* Key, std::string Value) {
  // The section is looked up by its position on every call, so no pointer into FSections is held
  // between calls.
  TlwSkinIni::TSection& S = FIni.FSections[FSection];
  // A fresh section skips the lookup and appends every key, so repeated keys are all written;
  // otherwise the first matching key's value is replaced.
  if (const std::string_view* V = FFresh ? nullptr : S.Find(Key))
    *const_cast<std::string_view*>(V) = FIni.Keep(Value);
  else FIni.AddKey(S, Key, Value);
}

// The default matters only when reading.
void TlwIniEntryWriter::Int(const char* Key, int& V, int) {
  Put(Key, std::to_string(V));
}
void TlwIniEntryWriter::Bool(const char* Key, bool& V) {
  Put(Key, V ? "1" : "0");
}
void TlwIniEntryWriter::Rect(const char* Key, TRect& V) {
  Put(Key, lwRectToStr(V));
}
void TlwIniEntryWriter::Point(const char* Key, TPoint& V) {
  Put(Key, lwPointToStr(V));
}
void TlwIniEntryWriter::Str(const char* Key, std::string& V, const char*) {
  Put(Key, V);
}
void TlwIniEntryWriter::FontStyle(const char* Key, TlwFontStyles& V) {
  Put(Key, lwFontStylesToStr(V));
}
void TlwIniEntryWriter::Enum(const char* Key, int& V, const char* const* Words, int Count, int,
                             int Other) {
  // A value outside the word list is written as the Other word.
  Put(Key, Words[V >= 0 && V < Count ? V : Other]);
}
