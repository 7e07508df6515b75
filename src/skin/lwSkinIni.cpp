#include "skin/lwSkinIni.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// One rectangle or point component: its decimal digits only.
int ComponentValue(const std::string& S) {
  int64_t V = 0;
  bool Any = false;
  for (char C : S) {
    if (C < '0' || C > '9') continue;
    Any = true;
    V = V * 10 + (C - '0');
    if (V > INT32_MAX) break;
  }
  if (!Any || V > INT32_MAX) throw ElwConvertError("'" + S + "' is not a valid integer value");
  return int(V);
}

// Splits at commas and converts the first Count components.
void Components(const std::string& S, int* Out, int Count) {
  size_t Pos = 0;
  for (int i = 0; i < Count; ++i) {
    const size_t Comma = S.find(',', Pos);
    const bool Last = Comma == std::string::npos;
    Out[i] = ComponentValue(Pos <= S.size() ? S.substr(Pos, Last ? std::string::npos : Comma - Pos)
                                            : std::string());
    Pos = Last ? S.size() + 1 : Comma + 1;
  }
}

const char* const FontStyleWords[] = {"fsbold", "fsitalic", "fsunderline", "fsstrikeout"};

}  // namespace

std::string lwTrim(const std::string& S) {
  size_t B = 0, E = S.size();
  while (B < E && IsBlank(S[B])) ++B;
  while (E > B && IsBlank(S[E - 1])) --E;
  return S.substr(B, E - B);
}

std::string lwLowerCase(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
  return S;
}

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
    if (A[i] == B[i]) continue;
    const unsigned char X = static_cast<unsigned char>(Lower(A[i]));
    const unsigned char Y = static_cast<unsigned char>(Lower(B[i]));
    if (X != Y) return X < Y ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// Keys appended after the last reindexing are searched one by one; the next lookup reindexes
// when they outnumber 8 and the square root of the indexed ones. A lookup and the reindexing a
// writer's appends cause then both stay well below linear in the section's size.
bool NeedsReindex(size_t Indexed, size_t Total) {
  const size_t Tail = Total - Indexed;
  return Tail > 8 && Tail * Tail > Indexed;
}


// Extends Index, the positions 0 .. Index.size()-1 kept sorted by name (equal names in
// position order), to positions up to Count: the new ones are sorted and merged in.
template <class NameOf>
void ExtendSortedIndex(std::vector<uint32_t>& Index, size_t Count, NameOf Name) {
  const size_t Old = Index.size();
  if (Old == Count) return;
  for (size_t i = Old; i < Count; ++i) Index.push_back(uint32_t(i));
  const auto Less = [&](uint32_t A, uint32_t B) {
    const int C = CompareKeys(Name(A), Name(B));
    return C != 0 ? C < 0 : A < B;
  };
  std::sort(Index.begin() + std::ptrdiff_t(Old), Index.end(), Less);
  std::inplace_merge(Index.begin(), Index.begin() + std::ptrdiff_t(Old), Index.end(), Less);
}
}  // namespace

const std::string* TlwSkinIni::TSection::Find(std::string_view Key) const {
  // Most sections hold a few keys: a scan that skips keys of another length beats a search.
  if (Keys.size() <= 16) {
    for (const auto& KV : Keys)
      if (KV.first.size() == Key.size() && CompareKeys(KV.first, Key) == 0) return &KV.second;
    return nullptr;
  }
  if (NeedsReindex(Index.size(), Keys.size())) Reindex();
  // Indexed keys all come before the unindexed ones, so a match there is the first one.
  const auto It = std::lower_bound(Index.begin(), Index.end(), Key,
                                   [this](uint32_t Pos, std::string_view K) {
                                     return CompareKeys(Keys[Pos].first, K) < 0;
                                   });
  if (It != Index.end() && CompareKeys(Keys[*It].first, Key) == 0) return &Keys[*It].second;
  for (size_t i = Index.size(); i < Keys.size(); ++i)
    if (CompareKeys(Keys[i].first, Key) == 0) return &Keys[i].second;
  return nullptr;
}

void TlwSkinIni::TSection::Reindex() const {
  ExtendSortedIndex(Index, Keys.size(), [this](uint32_t I) -> std::string_view { return Keys[I].first; });
}

void TlwSkinIni::Parse(const char* Text, size_t Size) {
  FSections.clear();
  FSectionIndex.clear();
  FLines = 0;
  if (Size > lwMaxDefinitionSize) throw ElwSkinError("Skin definition is too large");
  // Every section header starts a section of its own here; repeated ones are merged at the
  // end, when all names can be sorted at once.
  TSection* Current = nullptr;
  size_t Start = 0;
  while (Start < Size) {
    size_t End = Start;
    while (End < Size && Text[End] != '\r' && Text[End] != '\n') ++End;
    const size_t Next = End + (End + 1 < Size && Text[End] == '\r' && Text[End + 1] == '\n' ? 2 : 1);
    // Trim in place: only what is kept is copied.
    size_t B = Start, E = End;
    while (B < E && IsBlank(Text[B])) ++B;
    while (E > B && IsBlank(Text[E - 1])) --E;
    Start = Next;
    if (B == E || Text[B] == ';') continue;
    const bool Header = Text[B] == '[' && Text[E - 1] == ']' && E - B >= 2;
    const char* Eq = Header ? nullptr : static_cast<const char*>(std::memchr(Text + B, '=', E - B));
    if (!Header && (!Current || !Eq)) continue;
    if (++FLines > lwMaxDefinitionKeys) throw ElwSkinError("Skin definition has too many keys");
    if (Header) {
      FSections.push_back(TSection{lwTrim(std::string(Text + B + 1, E - B - 2)), {}, {}});
      Current = &FSections.back();
      continue;
    }
    const size_t EqPos = size_t(Eq - Text);
    size_t KeyEnd = EqPos, ValueStart = EqPos + 1;
    while (KeyEnd > B && IsBlank(Text[KeyEnd - 1])) --KeyEnd;
    while (ValueStart < E && IsBlank(Text[ValueStart])) ++ValueStart;
    Current->Keys.emplace_back(std::string(Text + B, KeyEnd - B),
                               std::string(Text + ValueStart, E - ValueStart));
  }
  // Keys are indexed by the first lookup that needs it: most sections are small enough to scan.
  MergeRepeatedSections();
}

void TlwSkinIni::ReindexSections() const {
  ExtendSortedIndex(FSectionIndex, FSections.size(),
                    [this](uint32_t I) -> std::string_view { return FSections[I].Name; });
}

// A repeated section adds its keys, in order, to the first section of that name.
void TlwSkinIni::MergeRepeatedSections() {
  FSectionIndex.clear();
  ReindexSections();
  bool Merged = false;
  std::vector<bool> Drop(FSections.size(), false);
  // Equal names are neighbours in the index, the first in the text leading its group.
  for (size_t G = 0; G < FSectionIndex.size();) {
    size_t H = G + 1;
    auto& Into = FSections[FSectionIndex[G]];
    for (; H < FSectionIndex.size() && CompareKeys(Into.Name, FSections[FSectionIndex[H]].Name) == 0;
         ++H) {
      auto& From = FSections[FSectionIndex[H]].Keys;
      Into.Keys.insert(Into.Keys.end(), std::make_move_iterator(From.begin()),
                       std::make_move_iterator(From.end()));
      From.clear();
      Drop[FSectionIndex[H]] = Merged = true;
    }
    G = H;
  }
  if (!Merged) return;
  size_t Kept = 0;
  for (size_t i = 0; i < FSections.size(); ++i)
    if (!Drop[i]) {
      if (Kept != i) FSections[Kept] = std::move(FSections[i]);
      ++Kept;
    }
  FSections.erase(FSections.begin() + std::ptrdiff_t(Kept), FSections.end());
  FSectionIndex.clear();
  ReindexSections();
}

TlwSkinIni::TSection* TlwSkinIni::AddSection(const std::string& Name) {
  if (const TSection* S = FindSection(Name)) return const_cast<TSection*>(S);
  FSections.push_back(TSection{Name, {}, {}});
  return &FSections.back();
}

const TlwSkinIni::TSection* TlwSkinIni::FindSection(std::string_view Name) const {
  if (NeedsReindex(FSectionIndex.size(), FSections.size())) ReindexSections();
  const auto It = std::lower_bound(FSectionIndex.begin(), FSectionIndex.end(), Name,
                                   [this](uint32_t Pos, std::string_view N) {
                                     return CompareKeys(FSections[Pos].Name, N) < 0;
                                   });
  if (It != FSectionIndex.end() && CompareKeys(FSections[*It].Name, Name) == 0)
    return &FSections[*It];
  for (size_t i = FSectionIndex.size(); i < FSections.size(); ++i)
    if (CompareKeys(FSections[i].Name, Name) == 0) return &FSections[i];
  return nullptr;
}

bool TlwSkinIni::SectionExists(const std::string& Section) const {
  return FindSection(Section) != nullptr;
}

const std::string* TlwSkinIni::Find(const std::string& Section, const std::string& Key) const {
  const TSection* S = FindSection(Section);
  return S ? S->Find(Key) : nullptr;
}

std::vector<const std::string*> TlwSkinIni::ListValues(const std::string& Section,
                                                       int Count) const {
  std::vector<std::pair<int64_t, size_t>> Listed;  // index, position
  const TSection* S = FindSection(Section);
  if (S) {
    for (size_t Pos = 0; Pos < S->Keys.size(); ++Pos) {
      // Only the key a lookup of std::to_string(i) finds: digits without a leading zero.
      const std::string& K = S->Keys[Pos].first;
      if (K.empty() || K.size() > 10 || (K[0] == '0' && K.size() > 1)) continue;
      int64_t V = 0;
      bool Digits = true;
      for (char C : K) {
        Digits = C >= '0' && C <= '9';
        if (!Digits) break;
        V = V * 10 + (C - '0');
      }
      if (Digits && V < Count) Listed.emplace_back(V, Pos);
    }
  }
  std::sort(Listed.begin(), Listed.end());
  std::vector<const std::string*> Values;
  for (size_t i = 0; i < Listed.size(); ++i)
    if (i == 0 || Listed[i].first != Listed[i - 1].first)
      Values.push_back(&S->Keys[Listed[i].second].second);
  return Values;
}

int TlwSkinIni::MaxIndexKey(const std::string& Section) const {
  const TSection* S = FindSection(Section);
  int Max = -1;
  if (!S) return Max;
  for (const auto& KV : S->Keys) {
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
  const std::string* V = Find(Section, Key);
  return V ? *V : Default;
}

void TlwSkinIni::WriteString(const std::string& Section, const std::string& Key,
                             const std::string& Value) {
  if (std::string* V = const_cast<std::string*>(Find(Section, Key))) {
    *V = Value;
    return;
  }
  AddSection(Section)->AddKey(Key, Value);
}

std::string TlwSkinIni::Text() const {
  std::string Out;
  for (const TSection& S : FSections) {
    Out += "[" + S.Name + "]\r\n";
    for (const auto& KV : S.Keys) Out += KV.first + "=" + KV.second + "\r\n";
    Out += "\r\n";
  }
  return Out;
}

int lwStrToIntDef(const std::string& S, int Default) {
  size_t i = 0;
  bool Negative = false;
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
    if (V > 0xFFFFFFFFull) return Default;
  }
  if (Hex) {
    // Hex texts name a 32-bit pattern: $FFFFFFFF is -1.
    const int32_t Bits = int32_t(uint32_t(V));
    return Negative ? int(0u - uint32_t(Bits)) : Bits;
  }
  if (Negative ? V > 2147483648ull : V > 2147483647ull) return Default;
  return Negative ? int(-int64_t(V)) : int(V);
}

TRect lwStrToRect(const std::string& S) {
  int V[4];
  Components(S, V, 4);
  return TRect{V[0], V[1], V[2], V[3]};
}

TPoint lwStrToPoint(const std::string& S) {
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

TlwFontStyles lwStrToFontStyles(const std::string& S) {
  TlwFontStyles Styles = 0;
  for (int i = 0; i < 4; ++i)
    if (S.find(FontStyleWords[i]) != std::string::npos) Styles |= 1u << i;
  return Styles;
}

std::string lwFontStylesToStr(TlwFontStyles Styles) {
  std::string Out;
  for (int i = 0; i < 4; ++i) {
    if (!(Styles & (1u << i))) continue;
    if (!Out.empty()) Out += ",";
    Out += FontStyleWords[i];
  }
  return Out;
}

// Enumerations ------------------------------------------------------------------------------

namespace {
const char* const AlignmentWords[] = {"taleftjustify", "tarightjustify", "tacenter"};
const char* const MorphWords[] = {"mkdefault",      "mkgradient",   "mkleftgradient",
                                  "mkrightgradient", "mkleftslide", "mkrightslide", "mkpush"};
const char* const EffectWords[] = {"iebrightness", "iedarkness",   "iegrayscale",
                                   "ienoise",      "iesplitblur", "ieinvert"};
const char* const CommandWords[] = {"cmclose",   "cmmaximize", "cmminimize",      "cmsysmenu",
                                    "cmdefault", "cmrollup",   "cmminimizetotray"};

template <typename E, size_t N>
void EnumOf(TlwEntryIO& IO, const char* Key, E& V, const char* const (&Words)[N], E Default,
            E Other) {
  int I = int(V);
  IO.Enum(Key, I, Words, int(N), int(Default), int(Other));
  V = E(I);
}
}  // namespace

void TlwEntryIO::Alignment(const char* Key, TAlignment& V) {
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

const std::string* TlwIniEntryReader::Value(const char* Key) const {
  FIni.Charge(ValueCharge);
  return FSection ? FSection->Find(Key) : nullptr;
}

void TlwIniEntryReader::Int(const char* Key, int& V, int Default) {
  const std::string* S = Value(Key);
  V = S ? lwStrToIntDef(*S, Default) : Default;
  // Every "...pictureindex" key points into the active pictures: one that points past them
  // means none, so no consumer ever indexes out of range.
  if (FIni.PictureCount >= 0 && EndsWith(Key, "pictureindex") && (V < -1 || V >= FIni.PictureCount))
    V = -1;
}
void TlwIniEntryReader::Bool(const char* Key, bool& V) {
  const std::string* S = Value(Key);
  V = S && lwStrToIntDef(*S, 0) == 1;
}
void TlwIniEntryReader::Rect(const char* Key, TRect& V) {
  const std::string* S = Value(Key);
  V = S ? lwStrToRect(*S) : TRect{};
  // Skin rectangles lie in pictures of at most lwMaxSkinCoordinate pixels a side; a larger or
  // inverted one can only be damage, and it reads as empty so that no size computed from it is
  // negative or overflows.
  if (V.Right < V.Left || V.Bottom < V.Top || V.Right > lwMaxSkinCoordinate ||
      V.Bottom > lwMaxSkinCoordinate)
    V = TRect{};
}
void TlwIniEntryReader::Point(const char* Key, TPoint& V) {
  const std::string* S = Value(Key);
  V = S ? lwStrToPoint(*S) : TPoint{};
  if (V.X > lwMaxSkinCoordinate || V.Y > lwMaxSkinCoordinate) V = TPoint{};
}
void TlwIniEntryReader::Str(const char* Key, std::string& V, const char* Default) {
  const std::string* S = Value(Key);
  FIni.Charge(S ? S->size() : 0);
  V = S ? *S : Default;
}
void TlwIniEntryReader::FontStyle(const char* Key, TlwFontStyles& V) {
  const std::string* S = Value(Key);
  V = S ? lwStrToFontStyles(*S) : 0;
}
void TlwIniEntryReader::Enum(const char* Key, int& V, const char* const* Words, int Count,
                             int Default, int Other) {
  const std::string* S = Value(Key);
  V = S ? Other : Default;
  if (S)
    for (int i = 0; i < Count; ++i)
      if (*S == Words[i]) V = i;
}

// Writer --------------------------------------------------------------------------------------

void TlwIniEntryWriter::Put(const char* Key, std::string Value) {
  TlwSkinIni::TSection& S = FIni.FSections[FSection];
  if (const std::string* V = FFresh ? nullptr : S.Find(Key)) *const_cast<std::string*>(V) = std::move(Value);
  else S.AddKey(Key, std::move(Value));
}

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
  Put(Key, Words[V >= 0 && V < Count ? V : Other]);
}
