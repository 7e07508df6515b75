// Interface strings of the skinned frame, menus and dialogs (portable).
#pragma once

#include <string>
#include <vector>

#include "ui/Classes.h"

class TlwSkinData;

// Holds lines of the form KEY=text. A new component holds the 115 default lines.
class TlwResourceStrData : public TComponent {
 public:
  explicit TlwResourceStrData(TComponent* AOwner = nullptr);

  const std::vector<std::string>& ResStrings() const { return FResStrings; }
  void SetResStrings(const std::vector<std::string>& Lines) { FResStrings = Lines; }
  int CharSet = 1;  // DEFAULT_CHARSET

  // The text after the first "=" of the first line whose key matches (ignoring case); empty
  // when no line matches.
  std::string GetResStr(const std::string& Key) const;

  // The built-in default lines, and the default text of one key.
  static const std::vector<std::string>& DefaultStrings();
  static std::string DefaultResStr(const std::string& Key);

 private:
  std::vector<std::string> FResStrings;
};

// The interface string of Key for a component with skin data SD: from the skin data's assigned
// ResourceStrData when there is one, otherwise the built-in text.
std::string lwGetResStr(const TlwSkinData* SD, const std::string& Key);
