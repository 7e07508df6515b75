/*
 * Parses INI text into an ordered list of sections, each holding ordered key/value entries, and
 * answers lookups and writes from that list. The constructor reads the whole file as raw bytes and
 * hands it to SetText. Text rebuilds INI text from the list, and UpdateFile writes that text
 * through SaveFileReplacing. Every read goes through Find and FindEntry, which scan linearly with
 * case-insensitive matching. Writes change only the list; the disk is touched only when UpdateFile
 * is called.
 */
#include "ui/IniFiles.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "ui/Classes.h"
#include "ui/SafeFile.h"

TMemIniFile::TMemIniFile(const std::string& FileName) : FFileName(FileName) {
  std::ifstream f(FileName, std::ios::binary);
  // A file that cannot be opened leaves the sections empty but keeps FileName, so a later
  // UpdateFile creates it.
  if (!f) return;
  std::ostringstream ss;
  ss << f.rdbuf();
  SetText(ss.str());
}

void TMemIniFile::SetText(const std::string& Text) {
  FSections.clear();
  // Lookup tables keep parsing linear for files with many sections or keys.
  std::unordered_map<std::string, size_t> sectionIndex;
  // One set of lowercased key names per section, index-aligned with FSections, used to keep only
  // the first occurrence of each key.
  std::vector<std::unordered_set<std::string>> keysSeen;
  // SIZE_MAX stands for "no section header seen yet".
  size_t cur = SIZE_MAX;
  // Returns the index of the section with this name in any case, appending a new one on first
  // sight, so a repeated header such as [A] … [a] merges into the first section and keeps its
  // first spelling.
  auto useSection = [&](const std::string& name) {
    std::string low = LowerCase(name);
    auto it = sectionIndex.find(low);
    if (it != sectionIndex.end()) return it->second;
    FSections.push_back({name, {}});
    keysSeen.emplace_back();
    sectionIndex.emplace(low, FSections.size() - 1);
    return FSections.size() - 1;
  };
  size_t pos = 0;
  const size_t n = Text.size();
  while (pos < n) {
    size_t end = pos;
    while (end < n && Text[end] != '\r' && Text[end] != '\n') ++end;
    std::string line = Trim(Text.substr(pos, end - pos));
    // Only one terminator character is skipped; for CRLF the LF starts the next round as an empty
    // line, which is dropped below.
    pos = end < n ? end + 1 : end;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without ']' takes the rest of the line as its name: "[Main" names section "Main".
      cur = useSection(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = Trim(line.substr(0, eq));
    // Keys before any header go to the section with the empty name, created only when such a key
    // appears.
    if (cur == SIZE_MAX) cur = useSection("");
    // insert reports false for a key already seen in this section, so "x=1" followed by "X=2"
    // keeps x=1.
    if (keysSeen[cur].insert(LowerCase(key)).second)
      FSections[cur].Entries.push_back({key, Trim(line.substr(eq + 1))});
  }
}

std::string TMemIniFile::Text() const {
  std::string r;
  for (const Section& s : FSections) {
    // The unnamed section is written as "[]", which SetText parses back to the empty name, so keys
    // before the first header survive a save and reload.
    r += "[" + s.Name + "]\r\n";
    for (const Entry& e : s.Entries) r += e.Key + "=" + e.Value + "\r\n";
    r += "\r\n";
  }
  return r;
}

void TMemIniFile::UpdateFile() const { SaveFileReplacing(FFileName, Text()); }

const TMemIniFile::Section* TMemIniFile::Find(const std::string& Name) const {
  for (const Section& s : FSections)
    if (SameText(s.Name, Name)) return &s;
  return nullptr;
}

const TMemIniFile::Entry* TMemIniFile::FindEntry(const std::string& SectionName,
                                                 const std::string& Key) const {
  const Section* s = Find(SectionName);
  if (!s) return nullptr;
  // The key is trimmed like the parsed keys, so " x " finds "x".
  std::string k = Trim(Key);
  for (const Entry& e : s->Entries)
    if (SameText(e.Key, k)) return &e;
  return nullptr;
}

bool TMemIniFile::SectionExists(const std::string& SectionName) const {
  return Find(SectionName) != nullptr;
}

bool TMemIniFile::ValueExists(const std::string& SectionName, const std::string& Key) const {
  return FindEntry(SectionName, Key) != nullptr;
}

std::string TMemIniFile::ReadString(const std::string& SectionName, const std::string& Key,
                                    const std::string& Default) const {
  const Entry* e = FindEntry(SectionName, Key);
  return e ? e->Value : Default;
}

int TMemIniFile::ReadInteger(const std::string& SectionName, const std::string& Key,
                             int Default) const {
  const Entry* e = FindEntry(SectionName, Key);
  return e ? StrToIntDef(e->Value, Default) : Default;
}

bool TMemIniFile::ReadBool(const std::string& SectionName, const std::string& Key,
                           bool Default) const {
  const Entry* e = FindEntry(SectionName, Key);
  if (!e) return Default;
  if (SameText(e->Value, "true")) return true;
  if (SameText(e->Value, "false")) return false;
  int v = 0;
  // Example: "2" gives true, "0" gives false, "yes" gives Default.
  return TryStrToInt(e->Value, v) ? v != 0 : Default;
}

void TMemIniFile::ReadSection(const std::string& SectionName, TStringList& Keys) const {
  // The BeginUpdate/EndUpdate bracket makes Keys fire OnChange at most once for the clear and all
  // additions.
  Keys.BeginUpdate();
  Keys.Clear();
  if (const Section* s = Find(SectionName))
    for (const Entry& e : s->Entries) Keys.Add(e.Key);
  Keys.EndUpdate();
}

void TMemIniFile::ReadSections(TStringList& Sections) const {
  Sections.BeginUpdate();
  Sections.Clear();
  for (const Section& s : FSections) Sections.Add(s.Name);
  Sections.EndUpdate();
}

void TMemIniFile::WriteString(const std::string& SectionName, const std::string& Key,
                              const std::string& Value) {
  Section* s = const_cast<Section*>(Find(SectionName));
  if (!s) {
    FSections.push_back({Trim(SectionName), {}});
    s = &FSections.back();
  }
  // The key match ignores case and keeps the stored spelling: writing "X" over an existing "x"
  // changes only the value.
  for (Entry& e : s->Entries)
    if (SameText(e.Key, Trim(Key))) {
      e.Value = Value;
      return;
    }
  // New keys go to the end of their section, and new sections to the end of the list.
  s->Entries.push_back({Trim(Key), Value});
}

void TMemIniFile::WriteInteger(const std::string& S, const std::string& K, int Value) {
  WriteString(S, K, IntToStr(Value));
}

void TMemIniFile::WriteBool(const std::string& S, const std::string& K, bool Value) {
  // Stored as "1"/"0", which ReadBool reads back as numbers.
  WriteString(S, K, Value ? "1" : "0");
}

void TMemIniFile::EraseSection(const std::string& SectionName) {
  // Removes the first section whose name matches in any case, together with all its entries.
  for (size_t i = 0; i < FSections.size(); ++i)
    if (SameText(FSections[i].Name, SectionName)) {
      FSections.erase(FSections.begin() + static_cast<long>(i));
      return;
    }
}
