// The definition text of a skin: an in-memory INI with the skin's value syntax (portable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/lwSkinTypes.h"

// Line rules: each line is trimmed; empty lines and lines starting with ";" are skipped; "[name]"
// starts a section (lines before the first section are ignored); key=value lines belong to the
// current section with blanks around the first "=" removed; a line without "=" defines nothing.
// Section and key lookup ignores case, and of two equal keys the first counts (a repeated
// section adds its keys to the first one). Sections, and the keys of every section too long to
// scan, are found through a hash index of their names, so a lookup costs about the same
// whatever the text holds.
//
// The text comes from distributors, so parsing is bounded: a text longer than
// lwMaxDefinitionSize or with more than lwMaxDefinitionKeys keys throws ElwSkinError.
class TlwSkinIni {
 public:
  TlwSkinIni() = default;
  TlwSkinIni(const char* Text, size_t Size) { Parse(Text, Size); }
  explicit TlwSkinIni(const std::string& Text) { Parse(Text.data(), Text.size()); }
  // Names and values are views into the text this object keeps: a copy would point into
  // the original's.
  TlwSkinIni(const TlwSkinIni&) = delete;
  TlwSkinIni& operator=(const TlwSkinIni&) = delete;

  void Parse(const char* Text, size_t Size);
  bool SectionExists(const std::string& Section) const;
  // Returns Default when the section or the key is missing.
  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const;
  const std::string_view* Find(std::string_view Section, std::string_view Key) const;
  // The largest key of the section made of decimal digits only, or -1.
  int MaxIndexKey(const std::string& Section) const;
  // The values of the list keys "0", "1", ... Count - 1 of a section that are present, in
  // index order (the first of equal keys counts). The work is that of sorting the section's
  // keys, whatever Count claims.
  std::vector<std::string_view> ListValues(const std::string& Section, int Count) const;

  // Work done on behalf of this text by entry readers: a rough count of the bytes the values
  // read from it take in the loaded model (about 32 a value plus the text copied), charged
  // before they are copied. Many entries may read one huge section over and over, so a loader
  // sets ChargeLimit; going past it throws ElwSkinError.
  void Charge(size_t Bytes) const {
    FCharged += Bytes;
    if (FCharged > ChargeLimit) throw ElwSkinError("Skin definition is too large");
  }
  size_t Charged() const { return FCharged; }
  size_t ChargeLimit = SIZE_MAX;
  // Number of active pictures the values may point to; picture indexes outside 0 .. count - 1
  // then read as -1 (none). Negative (the default): indexes are not checked.
  int PictureCount = -1;
  // Replaces the first value of the key, or appends it (and the section) when missing.
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  // The whole text, sections in order, lines ended by CR LF.
  std::string Text() const;

 private:
  friend class TlwIniEntryReader;
  friend class TlwIniEntryWriter;
  // Positions of names in a hash table that ignores the case of ASCII letters; the first of
  // equal names is the one kept.
  class TNameIndex {
   public:
    template <class NameOf>
    const uint32_t* Find(std::string_view Name, NameOf Names) const;
    // Adds Pos unless an equal name is in already; returns the position kept for the name.
    template <class NameOf>
    uint32_t Insert(uint32_t Pos, NameOf Names);
    void Clear() { FSlots.clear(), FCount = 0; }
    size_t Count() const { return FCount; }

   private:
    // Position + 1 (0 when free) and the name's hash, which spares most probes a look at
    // the name itself.
    struct TSlot {
      uint32_t Pos1, Hash;
    };
    std::vector<TSlot> FSlots;
    size_t FCount = 0;
  };
  struct TSection {
    std::string_view Name;
    std::vector<std::pair<std::string_view, std::string_view>> Keys;
    // Built by the first lookup in a section too long to scan, then kept up to date.
    mutable TNameIndex Index;
    const std::string_view* Find(std::string_view Key) const;
  };
  // Views of text this object keeps: the parsed text, or a copy of a written name or value.
  std::string_view Keep(std::string_view S) { return FWritten.emplace_back(S); }
  // Adds a section of a name kept by this object, or finds the first of that name.
  TSection* AddSection(std::string_view Name);
  TSection* SectionForWriting(std::string_view Name);
  void AddKey(TSection& Section, std::string_view Key, std::string_view Value);
  const TSection* FindSection(std::string_view Name) const;
  std::vector<char> FText;            // the parsed text (its buffer stays put when moved)
  std::deque<std::string> FWritten;   // names and values written since
  std::vector<TSection> FSections;
  TNameIndex FSectionIndex;
  size_t FLines = 0;  // sections and keys parsed
  mutable size_t FCharged = 0;
};

// Largest definition text parsed. The built-in skin's is 33 KB; a skin with thousands of
// entries stays far below this, and the bound keeps the parsed text's memory small.
constexpr size_t lwMaxDefinitionSize = size_t(16) << 20;
// Largest number of keys and section headers in one definition text (the built-in skin has
// about 750). A parsed key takes about 70 bytes besides its text, so even a text of nothing but
// tiny lines stays under some 40 MB parsed.
constexpr size_t lwMaxDefinitionKeys = size_t(1) << 19;

// Splits a text into lines at CR LF, LF or CR; a final line without an ending counts.
std::vector<std::string> lwSplitLines(const char* Text, size_t Size);
std::string lwTrim(const std::string& S);
std::string lwLowerCase(std::string S);

// Value syntax.
// Integer: decimal with optional sign, "$hex" or "0x"/"0X" hex (up to 32 bits, wrapping to a
// signed value); anything else yields Default.
int lwStrToIntDef(std::string_view S, int Default);
// A rectangle or point component keeps only its decimal digits ("-3" reads 3); a component
// without digits, or with more than fit, throws ElwConvertError. Extra components are ignored.
TRect lwStrToRect(std::string_view S);
TPoint lwStrToPoint(std::string_view S);
std::string lwRectToStr(const TRect& R);
std::string lwPointToStr(const TPoint& P);
TlwFontStyles lwStrToFontStyles(std::string_view S);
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

// Largest coordinate of a skin rectangle or point: the largest picture side.
constexpr int lwMaxSkinCoordinate = 16384;

// Reads the keys of one section, applying each key's default when missing. Values that no
// consumer could use read as their default: a rectangle that is inverted or reaches beyond
// lwMaxSkinCoordinate reads as empty, such a point as 0,0, and a picture index outside the
// Ini's PictureCount as -1. Every value read is charged to the Ini (see Charge).
class TlwIniEntryReader : public TlwEntryIO {
 public:
  TlwIniEntryReader(const TlwSkinIni& Ini, const std::string& Section)
      : FIni(Ini), FSection(Ini.FindSection(Section)) {}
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
  const std::string_view* Value(const char* Key) const;
  const TlwSkinIni& FIni;
  const TlwSkinIni::TSection* FSection;  // null when the section is missing
};

// Writes the keys of one section in the definition text's own syntax.
class TlwIniEntryWriter : public TlwEntryIO {
 public:
  TlwIniEntryWriter(TlwSkinIni& Ini, const std::string& Section)
      : FIni(Ini), FSection(size_t(Ini.SectionForWriting(Section) - Ini.FSections.data())),
        FFresh(Ini.FSections[FSection].Keys.empty()) {}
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
  // Sets the first value of the key in this writer's section, or appends it.
  void Put(const char* Key, std::string Value);
  TlwSkinIni& FIni;
  size_t FSection;  // position in FIni's sections: only this section grows while writing
  // The section was empty: an entry lists each key once, so its keys are appended unsearched.
  bool FFresh;
};
