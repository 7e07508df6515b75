// INI parser and string-list splitting on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/Classes.h"
#include "ui/IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string text(reinterpret_cast<const char*>(Data), Size);
  TMemIniFile ini;
  ini.SetText(text);
  TStringList sections;
  ini.ReadSections(sections);
  // Only the first eight sections, and the first eight keys of each, are read, which bounds the
  // work for any input. Each key is read as text, integer and boolean, and every result is
  // discarded.
  for (int i = 0; i < sections.Count() && i < 8; ++i) {
    TStringList keys;
    ini.ReadSection(sections[i], keys);
    for (int k = 0; k < keys.Count() && k < 8; ++k) {
      ini.ReadString(sections[i], keys[k], "");
      ini.ReadInteger(sections[i], keys[k], 0);
      ini.ReadBool(sections[i], keys[k], false);
    }
  }
  // The text the parser writes back is parsed a second time. The raw input is also split as a
  // string list and asked for its Settings value.
  TMemIniFile again;
  again.SetText(ini.Text());
  TStringList lines;
  lines.SetText(text);
  lines.Values("Settings");
  return 0;
}
