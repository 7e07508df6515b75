// Reads arbitrary bytes as the settings file and makes every choice from it; the
// same bytes also go through the name and browser-command helpers.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "branding/UBranding.h"
#include "ui/IniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  TMemIniFile ini;
  ini.SetText(text);
  const TBrandingSettings s = ReadBrandingSettings(ini);
  if (s.Banners.size() > 3 || s.Links.size() > 4) std::abort();
  // A deterministic picker driven by the input, so runs reproduce.
  size_t i = 0;
  BrandingPicker = [&](int Count) { return Size ? int(Data[i++ % Size]) - 100 + Count : 0; };
  const TBrandingChoice c = ChooseBranding(s);
  if (s.Banners.empty() != (c.BannerIndex < 0)) std::abort();
  if (c.BannerIndex >= int(s.Banners.size())) std::abort();
  if (s.Links.size() >= 2 && c.Link2URL.empty()) std::abort();
  const std::string name = ExtractFileNameAny(text);
  if (name.size() > text.size() || name.find_first_of("\\/:") != std::string::npos) std::abort();
  if (IsGifBannerName(text) != (ExtractFileExtLower(text) == "gif")) std::abort();
  if (BrowserPathFromCommand(text).find('"') != std::string::npos) std::abort();
  return 0;
}
