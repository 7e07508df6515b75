// In-memory INI file (portable): sections in brackets, key=value lines.
#pragma once

#include <string>
#include <vector>

class TStringList;

// Section and key names match without regard to letter case; names and values are
// trimmed of blanks. Lines that are neither a section header nor contain '=' are
// ignored, as are ';' and '#' comment lines. Keys before the first section belong
// to a section with an empty name. The first occurrence of a key wins.
class TMemIniFile {
 public:
  TMemIniFile() = default;
  // Reads the file when it exists; a missing file gives an empty INI.
  explicit TMemIniFile(const std::string& FileName);

  const std::string& FileName() const { return FFileName; }
  // Replaces the content by the parsed text (any size, any bytes).
  void SetText(const std::string& Text);
  std::string Text() const;
  // Writes Text() to FileName through SaveFileReplacing (SafeFile.h); a failure throws
  // and leaves the old file whole.
  void UpdateFile() const;

  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Key) const;
  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const;
  // Default when absent or not a whole number.
  int ReadInteger(const std::string& Section, const std::string& Key, int Default) const;
  // "0" is false, any other number true; "true"/"false" (any case) accepted too.
  bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;
  // Fills Keys with the key names of the section (cleared first).
  void ReadSection(const std::string& Section, TStringList& Keys) const;
  void ReadSections(TStringList& Sections) const;
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Key, int Value);
  void WriteBool(const std::string& Section, const std::string& Key, bool Value);
  void EraseSection(const std::string& Section);

 private:
  struct Entry {
    std::string Key, Value;
  };
  struct Section {
    std::string Name;
    std::vector<Entry> Entries;
  };
  const Section* Find(const std::string& Name) const;
  const Entry* FindEntry(const std::string& Section, const std::string& Key) const;
  std::vector<Section> FSections;
  std::string FFileName;
};
