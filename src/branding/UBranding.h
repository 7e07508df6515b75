// The distributor's settings ("dbconfig.dat") and the choice of banner and links
// (portable). The main window applies the result in FMainBranding.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TMemIniFile;

// Names of the companion files beside the executable.
inline constexpr const char* BrandingFileName = "dbconfig.dat";
inline constexpr const char* BrandingSkinFileName = "dbskin.dat";
inline constexpr const char* BrandingSection = "Settings";

struct TBannerSetting {
  std::string Path, URL;
};
struct TLinkSetting {
  std::string URL, Name;
};

// What the settings file says, keys read once. Banners and links are listed in key
// order; a banner without a path and a link without an address are left out.
struct TBrandingSettings {
  std::string AppName;
  std::string AffiliateID;
  std::vector<TBannerSetting> Banners;  // at most 3
  std::vector<TLinkSetting> Links;      // at most 4
  std::string IconPath;
};

TBrandingSettings ReadBrandingSettings(const TMemIniFile& Ini);
// The same from the settings file's bytes. A UTF-8 byte-order mark (as Notepad
// writes when asked for UTF-8) is dropped, so the first section still counts.
TBrandingSettings ReadBrandingSettingsText(std::string Text);

// Returns a position from 0 to Count - 1 (Count >= 1).
using TBrandingPicker = std::function<int(int Count)>;
// Uniform choice, reseeded from the clock on every call. Tests replace it.
extern TBrandingPicker BrandingPicker;
// Calls BrandingPicker and clamps its answer into the valid range.
int PickPosition(int Count);

struct TBrandingChoice {
  int BannerIndex = -1;  // position among the configured banners, -1 for none
  std::string BannerPath, BannerURL;
  std::string Link1URL, Link1Name, Link2URL, Link2Name;
};

// One banner at random, then two different links at random (the second from those
// left after the first).
TBrandingChoice ChooseBranding(const TBrandingSettings& Settings);

// "dbimg" followed by Index + 1 and ".dat": the picture file of the banner at Index.
std::string BannerPictureFileName(int BannerIndex);

// The part of Path after the last "\", "/" or ":" (a drive letter counts as a folder).
std::string ExtractFileNameAny(const std::string& Path);
// The extension of the file-name part, lower case, without the dot ("" when none).
std::string ExtractFileExtLower(const std::string& Path);
// True when the banner's configured name is a GIF (its extension, not its folders).
bool IsGifBannerName(const std::string& BannerPath);

// The browser's program path from a registered command: the text between the first
// and the second double quote; "" when the command has fewer than two quotes.
std::string BrowserPathFromCommand(const std::string& Command);

// Web addresses of the publisher.
inline constexpr const char* PublisherHost = "http://www.projectzint.com";
inline constexpr const char* AffiliateHost = "http://partners.projectzint.com";
inline constexpr const char* PublisherUpdateFolderURL =
    "http://www.projectzint.com/liveupdate/project_zint/";
std::string HelpPageAddress();
std::string AffiliatePageAddress(const std::string& AffiliateID);

// The updater's three arguments, one blank apart: the update folder address, the
// version in the shortest decimal form that reads back the same (1.0 gives "1") and
// the update code.
std::string UpdaterCommandLine(const std::string& UpdateURL, double VersionNumber,
                               const std::string& UpdateCode);
std::string ShortestDecimal(double Value);
