#include "skin/lwSkinIni.h"

#include <cstdint>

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

void TlwSkinIni::Parse(const char* Text, size_t Size) {
  FSections.clear();
  FIndex.clear();
  TSection* Current = nullptr;
  for (const std::string& Raw : lwSplitLines(Text, Size)) {
    const std::string Line = lwTrim(Raw);
    if (Line.empty() || Line[0] == ';') continue;
    if (Line.front() == '[' && Line.back() == ']' && Line.size() >= 2) {
      Current = AddSection(lwTrim(Line.substr(1, Line.size() - 2)));
      continue;
    }
    const size_t Eq = Line.find('=');
    if (!Current || Eq == std::string::npos) continue;
    Current->Keys.emplace_back(lwTrim(Line.substr(0, Eq)), lwTrim(Line.substr(Eq + 1)));
  }
}

TlwSkinIni::TSection* TlwSkinIni::AddSection(const std::string& Name) {
  auto [It, Added] = FIndex.emplace(lwLowerCase(Name), FSections.size());
  if (Added) FSections.push_back(TSection{Name, {}});
  return &FSections[It->second];
}

const TlwSkinIni::TSection* TlwSkinIni::FindSection(const std::string& Name) const {
  auto It = FIndex.find(lwLowerCase(Name));
  return It == FIndex.end() ? nullptr : &FSections[It->second];
}

bool TlwSkinIni::SectionExists(const std::string& Section) const {
  return FindSection(Section) != nullptr;
}

const std::string* TlwSkinIni::Find(const std::string& Section, const std::string& Key) const {
  const TSection* S = FindSection(Section);
  if (!S) return nullptr;
  for (const auto& KV : S->Keys) {
    if (KV.first.size() != Key.size()) continue;
    bool Same = true;
    for (size_t i = 0; i < Key.size() && Same; ++i) {
      char A = KV.first[i], B = Key[i];
      if (A >= 'A' && A <= 'Z') A = char(A - 'A' + 'a');
      if (B >= 'A' && B <= 'Z') B = char(B - 'A' + 'a');
      Same = A == B;
    }
    if (Same) return &KV.second;
  }
  return nullptr;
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
  AddSection(Section)->Keys.emplace_back(Key, Value);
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

void TlwIniEntryReader::Int(const char* Key, int& V, int Default) {
  const std::string* S = Value(Key);
  V = S ? lwStrToIntDef(*S, Default) : Default;
}
void TlwIniEntryReader::Bool(const char* Key, bool& V) {
  const std::string* S = Value(Key);
  V = S && lwStrToIntDef(*S, 0) == 1;
}
void TlwIniEntryReader::Rect(const char* Key, TRect& V) {
  const std::string* S = Value(Key);
  V = S ? lwStrToRect(*S) : TRect{};
}
void TlwIniEntryReader::Point(const char* Key, TPoint& V) {
  const std::string* S = Value(Key);
  V = S ? lwStrToPoint(*S) : TPoint{};
}
void TlwIniEntryReader::Str(const char* Key, std::string& V, const char* Default) {
  const std::string* S = Value(Key);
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

void TlwIniEntryWriter::Int(const char* Key, int& V, int) {
  FIni.WriteString(FSection, Key, std::to_string(V));
}
void TlwIniEntryWriter::Bool(const char* Key, bool& V) {
  FIni.WriteString(FSection, Key, V ? "1" : "0");
}
void TlwIniEntryWriter::Rect(const char* Key, TRect& V) {
  FIni.WriteString(FSection, Key, lwRectToStr(V));
}
void TlwIniEntryWriter::Point(const char* Key, TPoint& V) {
  FIni.WriteString(FSection, Key, lwPointToStr(V));
}
void TlwIniEntryWriter::Str(const char* Key, std::string& V, const char*) {
  FIni.WriteString(FSection, Key, V);
}
void TlwIniEntryWriter::FontStyle(const char* Key, TlwFontStyles& V) {
  FIni.WriteString(FSection, Key, lwFontStylesToStr(V));
}
void TlwIniEntryWriter::Enum(const char* Key, int& V, const char* const* Words, int Count, int,
                             int Other) {
  FIni.WriteString(FSection, Key, Words[V >= 0 && V < Count ? V : Other]);
}
