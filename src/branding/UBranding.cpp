/*
 * Reads the distributor's branding keys from one INI section into a settings struct, then picks
 * one banner and two different links at random. The random choice goes through a replaceable
 * picker, and its answer is clamped into range. ReadBrandingSettingsText removes a leading
 * byte-order mark and then hands over to ReadBrandingSettings. ChooseBranding works only on the
 * settings struct, so parsing and choosing are independent. Small helpers derive the banner
 * picture file name, file-name parts and extensions, the browser path from a registered command,
 * the publisher addresses and the updater's command line.
 */
#include "branding/UBranding.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <random>

#include "ui/IniFiles.h"
#include "ui/SysUtils.h"

namespace {

// Banner keys are numbered 1 to 3 and link keys 1 to 4; higher numbers in the file are never read.
constexpr int kMaxBanners = 3;
constexpr int kMaxLinks = 4;

// A missing key reads as empty, which is how an absent banner or link is told apart from a
// configured one.
std::string Read(const TMemIniFile& Ini, const std::string& Key) {
  return Ini.ReadString(BrandingSection, Key, "");
}

int ClockSeededPick(int Count) {
  // Reseeded before every choice, from the finest clock there is, so that two
  // choices made in the same millisecond still differ.
  auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // The tick count's upper half is XORed into the lower bits, so the 32-bit seed still changes
  // with both halves.
  std::mt19937 gen(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));
  return std::uniform_int_distribution<int>(0, Count - 1)(gen);
}

}  // namespace

TBrandingPicker BrandingPicker = ClockSeededPick;

int PickPosition(int Count) {
  // With zero or one item no picker is called, so a replacement picker only ever sees Count of 2
  // or more.
  if (Count <= 1) return 0;
  int k = BrandingPicker ? BrandingPicker(Count) : ClockSeededPick(Count);
  // A picker answering 7 for Count 3 yields 2, and one answering -1 yields 0.
  return std::clamp(k, 0, Count - 1);
}

TBrandingSettings ReadBrandingSettings(const TMemIniFile& Ini) {
  TBrandingSettings s;
  s.AppName = Read(Ini, "AppName");
  s.AffiliateID = Read(Ini, "AfiliateID");  // the key is spelled with one f
  for (int n = 1; n <= kMaxBanners; ++n) {
    std::string path = Read(Ini, "BannerPath" + std::to_string(n));
    // A banner without a path is skipped even when its URL is set, and gaps close up: with only
    // BannerPath1 and BannerPath3 set, the third key's banner sits at position 1.
    if (!path.empty()) s.Banners.push_back({path, Read(Ini, "BannerURL" + std::to_string(n))});
  }
  for (int n = 1; n <= kMaxLinks; ++n) {
    std::string url = Read(Ini, "Link" + std::to_string(n) + "URL");
    if (!url.empty()) s.Links.push_back({url, Read(Ini, "Link" + std::to_string(n) + "Name")});
  }
  s.IconPath = Read(Ini, "IconPath");
  return s;
}

TBrandingSettings ReadBrandingSettingsText(std::string Text) {
  // On a text shorter than three bytes the comparison fails, so such a text is parsed unchanged.
  if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);
  TMemIniFile ini;
  ini.SetText(Text);
  return ReadBrandingSettings(ini);
}

TBrandingChoice ChooseBranding(const TBrandingSettings& Settings) {
  TBrandingChoice c;
  if (!Settings.Banners.empty()) {
    c.BannerIndex = PickPosition(static_cast<int>(Settings.Banners.size()));
    c.BannerPath = Settings.Banners[static_cast<size_t>(c.BannerIndex)].Path;
    c.BannerURL = Settings.Banners[static_cast<size_t>(c.BannerIndex)].URL;
  }
  // The links are copied so that the first pick can be erased, which keeps the second pick at a
  // different position.
  std::vector<TLinkSetting> links = Settings.Links;
  if (!links.empty()) {
    auto first = links.begin() + PickPosition(static_cast<int>(links.size()));
    c.Link1URL = first->URL;
    c.Link1Name = first->Name;
    links.erase(first);
  }
  // With exactly one configured link, Link2URL and Link2Name stay empty.
  if (!links.empty()) {
    const TLinkSetting& second = links[static_cast<size_t>(PickPosition(static_cast<int>(links.size())))];
    c.Link2URL = second.URL;
    c.Link2Name = second.Name;
  }
  return c;
}

std::string BannerPictureFileName(int BannerIndex) {
  // The number follows the banner's position, not its key number: index 0 gives dbimg1.dat.
  return "dbimg" + std::to_string(BannerIndex + 1) + ".dat";
}

std::string ExtractFileNameAny(const std::string& Path) {
  size_t sep = Path.find_last_of("\\/:");
  return sep == std::string::npos ? Path : Path.substr(sep + 1);
}

std::string ExtractFileExtLower(const std::string& Path) {
  std::string name = ExtractFileNameAny(Path);
  size_t dot = name.find_last_of('.');
  // "pack.tar.GZ" gives "gz"; a name ending in a dot gives "".
  return dot == std::string::npos ? std::string() : LowerCase(name.substr(dot + 1));
}

bool IsGifBannerName(const std::string& BannerPath) {
  return ExtractFileExtLower(BannerPath) == "gif";
}

std::string BrowserPathFromCommand(const std::string& Command) {
  size_t open = Command.find('"');
  if (open == std::string::npos) return "";
  size_t close = Command.find('"', open + 1);
  if (close == std::string::npos) return "";
  return Command.substr(open + 1, close - open - 1);
}

std::string HelpPageAddress() { return std::string(PublisherHost) + "/zinthelp"; }

std::string AffiliatePageAddress(const std::string& AffiliateID) {
  return std::string(AffiliateHost) + "/" + AffiliateID;
}

std::string ShortestDecimal(double Value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, Value);
  // std::to_chars without a format writes the shortest text that reads back the same, so 2.10
  // gives "2.1"; the string ends where to_chars stopped.
  return std::string(buf, r.ptr);
}

std::string UpdaterCommandLine(const std::string& UpdateURL, double VersionNumber,
                               const std::string& UpdateCode) {
  return UpdateURL + " " + ShortestDecimal(VersionNumber) + " " + UpdateCode;
}
