// The definition text of a skin: an in-memory INI with the skin's value syntax (portable).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "skin/lwSkinTypes.h"

// Line rules: each line is trimmed; empty lines and lines starting with ";" are skipped; "[name]"
// starts a section (lines before the first section are ignored); key=value lines belong to the
// current section with blanks around the first "=" removed; a line without "=" defines nothing.
// Section and key lookup ignores case, and of two equal keys the first counts (a repeated
// section adds its keys to the first one).
class TlwSkinIni {
 public:
  TlwSkinIni() = default;
  TlwSkinIni(const char* Text, size_t Size) { Parse(Text, Size); }
  explicit TlwSkinIni(const std::string& Text) { Parse(Text.data(), Text.size()); }

  void Parse(const char* Text, size_t Size);
  bool SectionExists(const std::string& Section) const;
  // Returns Default when the section or the key is missing.
  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const;
  const std::string* Find(const std::string& Section, const std::string& Key) const;
  // The largest key of the section made of decimal digits only, or -1.
  int MaxIndexKey(const std::string& Section) const;
  // Replaces the first value of the key, or appends it (and the section) when missing.
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  // The whole text, sections in order, lines ended by CR LF.
  std::string Text() const;

 private:
  struct TSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Keys;
  };
  TSection* AddSection(const std::string& Name);
  const TSection* FindSection(const std::string& Name) const;
  std::vector<TSection> FSections;
  std::unordered_map<std::string, size_t> FIndex;  // lower-case name -> first section
};

// Splits a text into lines at CR LF, LF or CR; a final line without an ending counts.
std::vector<std::string> lwSplitLines(const char* Text, size_t Size);
std::string lwTrim(const std::string& S);
std::string lwLowerCase(std::string S);

// Value syntax.
// Integer: decimal with optional sign, "$hex" or "0x"/"0X" hex (up to 32 bits, wrapping to a
// signed value); anything else yields Default.
int lwStrToIntDef(const std::string& S, int Default);
// A rectangle or point component keeps only its decimal digits ("-3" reads 3); a component
// without digits, or with more than fit, throws ElwConvertError. Extra components are ignored.
TRect lwStrToRect(const std::string& S);
TPoint lwStrToPoint(const std::string& S);
std::string lwRectToStr(const TRect& R);
std::string lwPointToStr(const TPoint& P);
TlwFontStyles lwStrToFontStyles(const std::string& S);
std::string lwFontStylesToStr(TlwFontStyles S);

// Reads or writes the keys of one entry. Each entry class lists its keys once, in order, through
// these calls; loading and writing then share one list.
class TlwEntryIO {
 public:
  virtual ~TlwEntryIO() = default;
  virtual bool Reading() const = 0;
  virtual void Int(const char* Key, int& V, int Default = 0) = 0;
  virtual void Bool(const char* Key, bool& V) = 0;
  virtual void Rect(const char* Key, TRect& V) = 0;
  virtual void Point(const char* Key, TPoint& V) = 0;
  virtual void Str(const char* Key, std::string& V, const char* Default = "") = 0;
  virtual void FontStyle(const char* Key, TlwFontStyles& V) = 0;
  // Words[i] is the text of value i; a missing key gives Default, an unknown word Other.
  virtual void Enum(const char* Key, int& V, const char* const* Words, int Count, int Default,
                    int Other) = 0;

  void Color(const char* Key, TColor& V, TColor Default = 0) {
    int I = int(V);
    Int(Key, I, int(Default));
    V = TColor(I);
  }
  void Font(const char* NameKey, std::string& Name, const char* StyleKey, TlwFontStyles& Style,
            const char* HeightKey, int& Height) {
    Str(NameKey, Name, "Arial");
    FontStyle(StyleKey, Style);
    Int(HeightKey, Height, 14);
  }
  void Alignment(const char* Key, TAlignment& V);
  void MorphKind(const char* Key, TlwMorphKind& V);
  void InactiveEffect(const char* Key, TlwInactiveEffect& V);
  void Command(const char* Key, TlwStdCommand& V);
  // The four corner points of a resizable picture, in their usual key order.
  void Corners(TPoint& LT, TPoint& RT, TPoint& LB, TPoint& RB) {
    Point("lefttoppoint", LT);
    Point("righttoppoint", RT);
    Point("leftbottompoint", LB);
    Point("rightbottompoint", RB);
  }
};

// Reads the keys of one section, applying each key's default when missing.
class TlwIniEntryReader : public TlwEntryIO {
 public:
  TlwIniEntryReader(const TlwSkinIni& Ini, std::string Section)
      : FIni(Ini), FSection(std::move(Section)) {}
  bool Reading() const override { return true; }
  void Int(const char* Key, int& V, int Default = 0) override;
  void Bool(const char* Key, bool& V) override;
  void Rect(const char* Key, TRect& V) override;
  void Point(const char* Key, TPoint& V) override;
  void Str(const char* Key, std::string& V, const char* Default = "") override;
  void FontStyle(const char* Key, TlwFontStyles& V) override;
  void Enum(const char* Key, int& V, const char* const* Words, int Count, int Default,
            int Other) override;

 private:
  const std::string* Value(const char* Key) const { return FIni.Find(FSection, Key); }
  const TlwSkinIni& FIni;
  std::string FSection;
};

// Writes the keys of one section in the definition text's own syntax.
class TlwIniEntryWriter : public TlwEntryIO {
 public:
  TlwIniEntryWriter(TlwSkinIni& Ini, std::string Section) : FIni(Ini), FSection(std::move(Section)) {}
  bool Reading() const override { return false; }
  void Int(const char* Key, int& V, int Default = 0) override;
  void Bool(const char* Key, bool& V) override;
  void Rect(const char* Key, TRect& V) override;
  void Point(const char* Key, TPoint& V) override;
  void Str(const char* Key, std::string& V, const char* Default = "") override;
  void FontStyle(const char* Key, TlwFontStyles& V) override;
  void Enum(const char* Key, int& V, const char* const* Words, int Count, int Default,
            int Other) override;

 private:
  TlwSkinIni& FIni;
  std::string FSection;
};
