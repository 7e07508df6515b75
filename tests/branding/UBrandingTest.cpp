// Settings reading, banner and link choice, and the text helpers of the web commands.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "branding/UBranding.h"
#include "ui/IniFiles.h"

namespace {

// Answers the picker's questions from a script and records the counts asked about.
class ScriptedPicker {
 public:
  // Swaps in the scripted picker for the object's lifetime and puts the previous picker back on
  // destruction, so each test leaves the global as it found it.
  explicit ScriptedPicker(std::deque<int> Answers) : answers_(std::move(Answers)) {
    saved_ = BrandingPicker;
    BrandingPicker = [this](int Count) {
      counts.push_back(Count);
      // Once the script runs out, every further question is answered with 0.
      int a = answers_.empty() ? 0 : answers_.front();
      if (!answers_.empty()) answers_.pop_front();
      return a;
    };
  }
  ~ScriptedPicker() { BrandingPicker = saved_; }
  std::vector<int> counts;

 private:
  std::deque<int> answers_;
  TBrandingPicker saved_;
};

// Reads the settings from INI text held in memory, so no file is needed.
TBrandingSettings Parse(const std::string& Text) {
  TMemIniFile ini;
  ini.SetText(Text);
  return ReadBrandingSettings(ini);
}

// Only the [Settings] section is read, and its name and keys match case-insensitively. The
// affiliate key is spelled with one f, as AFILIATEID, and banner 2 alone still becomes the first
// banner.
TEST(BrandingSettings, KeysIgnoreCaseAndValuesAreTrimmed) {
  TBrandingSettings s = Parse(
      "[other]\nAppName=Wrong\n"
      "[sEtTiNgS]\n appname =  My Planner  \nAFILIATEID=aff42\n"
      "bannerpath2= c:\\pics\\two.gif \nBannerUrl2=http://b2/\n"
      "Link3url=http://l3/\nlink3NAME=Three\niconpath=x.ico\n");
  EXPECT_EQ(s.AppName, "My Planner");
  EXPECT_EQ(s.AffiliateID, "aff42");
  ASSERT_EQ(s.Banners.size(), 1u);
  EXPECT_EQ(s.Banners[0].Path, "c:\\pics\\two.gif");
  EXPECT_EQ(s.Banners[0].URL, "http://b2/");
  ASSERT_EQ(s.Links.size(), 1u);
  EXPECT_EQ(s.Links[0].URL, "http://l3/");
  EXPECT_EQ(s.Links[0].Name, "Three");
  EXPECT_EQ(s.IconPath, "x.ico");
}

// A leading UTF-8 byte order mark is skipped, and empty text gives empty settings.
TEST(BrandingSettings, Utf8ByteOrderMarkDoesNotHideTheFirstSection) {
  TBrandingSettings s = ReadBrandingSettingsText("\xEF\xBB\xBF[Settings]\r\nAppName=Marked\r\n");
  EXPECT_EQ(s.AppName, "Marked");
  EXPECT_EQ(ReadBrandingSettingsText("").AppName, "");
}

// The kept entries show the accepted ranges: banners 1 to 3 and links 1 to 4, with a number like
// 01 refused. A banner needs a path and a link needs an address. The name and the banner address
// may be empty.
TEST(BrandingSettings, EntriesWithoutPathOrAddressAndOutOfRangeNumbersAreLeftOut) {
  TBrandingSettings s = Parse(
      "[Settings]\n"
      "BannerURL1=http://orphan/\n"       // no path 1
      "BannerPath0=zero.bmp\nBannerPath4=four.bmp\nBannerPath01=lead.bmp\n"
      "BannerPath3=three.bmp\n"            // no address: kept, address empty
      "Link1Name=No address\n"
      "Link0URL=http://l0/\nLink5URL=http://l5/\n"
      "Link2URL=http://l2/\nLink4URL=http://l4/\nLink4Name=Four\n"
      "AffiliateID=two f is not the key\n");
  ASSERT_EQ(s.Banners.size(), 1u);
  EXPECT_EQ(s.Banners[0].Path, "three.bmp");
  EXPECT_EQ(s.Banners[0].URL, "");
  ASSERT_EQ(s.Links.size(), 2u);
  EXPECT_EQ(s.Links[0].URL, "http://l2/");
  EXPECT_EQ(s.Links[0].Name, "");
  EXPECT_EQ(s.Links[1].Name, "Four");
  EXPECT_EQ(s.AffiliateID, "");
  EXPECT_EQ(s.AppName, "");
}

// The picker is asked about the 2 kept banners. Answer 1 picks the second, which came from key
// number 3. The picture file name numbers positions from 1, so index 1 becomes dbimg2.dat.
TEST(BrandingChoice, BannerPositionCountsConfiguredBannersNotKeyNumbers) {
  TBrandingSettings s = Parse(
      "[Settings]\nBannerPath2=b.jpg\nBannerURL2=http://two/\nBannerPath3=c.gif\nBannerURL3=http://three/\n");
  ScriptedPicker picker({1});
  TBrandingChoice c = ChooseBranding(s);
  EXPECT_EQ(picker.counts, std::vector<int>{2});
  EXPECT_EQ(c.BannerIndex, 1);
  EXPECT_EQ(c.BannerPath, "c.gif");
  EXPECT_EQ(c.BannerURL, "http://three/");
  EXPECT_EQ(BannerPictureFileName(c.BannerIndex), "dbimg2.dat");
}

// The first pick chooses among all 4 links, and answer 3 gives L4. The second pick chooses among
// the 3 that are left (L1, L2, L3), and answer 2 gives L3.
TEST(BrandingChoice, SecondLinkIsPickedAmongTheOthers) {
  TBrandingSettings s;
  for (int n = 1; n <= 4; ++n) s.Links.push_back({"http://l" + std::to_string(n), "L" + std::to_string(n)});
  ScriptedPicker picker({3, 2});
  TBrandingChoice c = ChooseBranding(s);
  EXPECT_EQ(picker.counts, (std::vector<int>{4, 3}));
  EXPECT_EQ(c.Link1URL, "http://l4");
  EXPECT_EQ(c.Link1Name, "L4");
  EXPECT_EQ(c.Link2URL, "http://l3");
  EXPECT_EQ(c.Link2Name, "L3");
  EXPECT_EQ(c.BannerIndex, -1);
  EXPECT_EQ(c.BannerPath, "");
}

// With one link no second position is picked. The test leaves the default picker in place.
TEST(BrandingChoice, OneLinkFillsOnlyTheFirst) {
  TBrandingSettings s;
  s.Links.push_back({"http://only", "Only"});
  TBrandingChoice c = ChooseBranding(s);
  EXPECT_EQ(c.Link1URL, "http://only");
  EXPECT_EQ(c.Link2URL, "");
  EXPECT_EQ(c.Link2Name, "");
}

// Answers above Count - 1 become Count - 1 and negative answers become 0. For 3 positions, 7 gives
// 2 and -3 gives 0.
TEST(BrandingChoice, OutOfRangePickerAnswersAreClamped) {
  ScriptedPicker picker({7, -3});
  EXPECT_EQ(PickPosition(3), 2);
  EXPECT_EQ(PickPosition(3), 0);
}

// Uses the default picker. Over 400 choices each of the 4 links must come first at least once, and
// the second link must always differ from the first.
TEST(BrandingChoice, ClockPickerReachesEveryPositionAndNeverRepeatsALink) {
  TBrandingSettings s;
  for (int n = 1; n <= 4; ++n) s.Links.push_back({"u" + std::to_string(n), ""});
  std::set<std::string> firsts;
  for (int i = 0; i < 400; ++i) {
    TBrandingChoice c = ChooseBranding(s);
    ASSERT_NE(c.Link1URL, c.Link2URL);
    ASSERT_FALSE(c.Link2URL.empty());
    firsts.insert(c.Link1URL);
  }
  EXPECT_EQ(firsts.size(), 4u);
}

// Backslash, slash and a drive colon all end the folder part. The extension is taken, lowercased,
// from the last dot of the name part only, and the GIF test goes by that extension.
TEST(BrandingNames, FileNamePartAndExtension) {
  struct Case {
    const char* path;
    const char* name;
    const char* ext;
    bool gif;
  } cases[] = {
      {"banner.GIF", "banner.GIF", "gif", true},
      {"C:\\pics\\banner.gif", "banner.gif", "gif", true},
      {"pics/sub/banner.jpeg", "banner.jpeg", "jpeg", false},
      {"D:banner.bmp", "banner.bmp", "bmp", false},
      {"C:\\my.gif.files\\banner.jpg", "banner.jpg", "jpg", false},  // ".gif" only in a folder
      {"banner.gif.bmp", "banner.gif.bmp", "bmp", false},
      {"http://host/a.gif", "a.gif", "gif", true},
      {"noext", "noext", "", false},
      {"folder\\", "", "", false},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileNameAny(c.path), c.name);
    EXPECT_EQ(ExtractFileExtLower(c.path), c.ext);
    EXPECT_EQ(IsGifBannerName(c.path), c.gif);
  }
}

// The path is the text between the first two double quotes. An unquoted program path therefore
// yields the quoted %1 argument instead, and an unclosed quote yields empty text.
TEST(BrowserCommand, ProgramPathIsTheFirstQuotedText) {
  struct Case {
    const char* command;
    const char* path;
  } cases[] = {
      {"\"C:\\Program Files\\Browser\\browser.exe\" -nohome", "C:\\Program Files\\Browser\\browser.exe"},
      {"\"C:\\b.exe\" \"%1\"", "C:\\b.exe"},
      {"C:\\b.exe -nohome", ""},
      {"C:\\b.exe \"%1\"", "%1"},
      {"\"C:\\unclosed.exe -x", ""},
      {"\"\"", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BrowserPathFromCommand(c.command), c.path) << c.command;
}

TEST(WebAddresses, HelpAffiliateAndUpdater) {
  EXPECT_EQ(HelpPageAddress(), std::string(PublisherHost) + "/zinthelp");
  EXPECT_EQ(AffiliatePageAddress(""), std::string(AffiliateHost) + "/");
  EXPECT_EQ(AffiliatePageAddress("aff42"), std::string(AffiliateHost) + "/aff42");
  EXPECT_EQ(std::string(PublisherUpdateFolderURL).back(), '/');
  EXPECT_EQ(UpdaterCommandLine("http://u/", 1.0, "A"), "http://u/ 1 A");
  EXPECT_EQ(ShortestDecimal(1.5), "1.5");
  EXPECT_EQ(ShortestDecimal(2.1), "2.1");
  EXPECT_EQ(ShortestDecimal(10.0), "10");
}

}  // namespace
