// The main window's branding and web commands, with the settings file, the banner
// pictures and stub programs beside the test program (the executable's folder).
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BrandingFixtures.h"
#include "app/FMain.h"
#include "branding/UBrandingApply_win.h"
#include "branding/UBranding.h"
#include "branding/UBrowser_win.h"
#include "branding/UPictures_win.h"
#include "store/UUtils.h"
#include "support/FileBytes.h"
#include "support/TestHooks.h"

namespace fs = std::filesystem;

namespace {

// ExeFolder()'s result and the name are joined directly, with no separator added.
std::string Beside(const std::string& Name) { return ExeFolder() + Name; }

// Splits on '\n' and keeps any '\r'. A piece after the last newline is dropped, so "a\nb" gives
// {"a"} and empty text gives no lines.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = Text.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(Text.substr(start, nl - start));
  return out;
}

// This path is relative to HKEY_CLASSES_ROOT. While a BrowserRegistration lives, the path resolves
// under the test's private key.
const char* const kBrowserKey = "htmlfile\\shell\\open\\command";

// The browser command is read from HKEY_CLASSES_ROOT, which every program in the Wine
// prefix shares. The test writes its commands into a key of its own instead (volatile,
// named after this process) and maps HKEY_CLASSES_ROOT onto that key for this process
// alone (RegOverridePredefKey) while the object lives: no other program ever sees
// them, and the shared key is never changed, so a failing test leaves nothing behind.
class BrowserRegistration {
 public:
  // Order matters here. The parent key is created, any keys left under this process id are
  // cleared, the private key is created, HKEY_CLASSES_ROOT is redirected to it, and only then is
  // the value written. The parent handle is needed only to make sure the parent exists, so it is
  // closed at once.
  explicit BrowserRegistration(const std::string& Value, DWORD Type = REG_SZ) {
    const std::string parent = "Software\\ProjectZint tests";
    name_ = parent + "\\classes-" + std::to_string(GetCurrentProcessId());
    HKEY p = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, parent.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &p, nullptr),
              ERROR_SUCCESS);
    if (p) RegCloseKey(p);
    DeleteOwnKeys();  // from an earlier process of the same id that did not end well
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &root_, nullptr),
              ERROR_SUCCESS);
    // From here on, HKEY_CLASSES_ROOT in this process means root_, both for Set below and for the
    // program's own reads.
    EXPECT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, root_), ERROR_SUCCESS);
    Set(Value, Type);
  }
  // Writes the default value of the browser key through the redirected root, creating the key path
  // if needed. REG_DWORD ignores Value and stores the number 7, giving a value that is not a
  // string. Strings are written with their terminating null, hence size + 1.
  void Set(const std::string& Value, DWORD Type) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kBrowserKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (Type == REG_DWORD) {
      DWORD v = 7;
      RegSetValueExA(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    } else {
      RegSetValueExA(key, nullptr, 0, Type, reinterpret_cast<const BYTE*>(Value.c_str()),
                     static_cast<DWORD>(Value.size() + 1));
    }
    RegCloseKey(key);
  }
  // The redirection is undone before the keys are deleted, so that HKEY_CLASSES_ROOT again means
  // the shared key once the object is gone.
  ~BrowserRegistration() {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    if (root_) RegCloseKey(root_);
    DeleteOwnKeys();
  }
  BrowserRegistration(const BrowserRegistration&) = delete;
  BrowserRegistration& operator=(const BrowserRegistration&) = delete;

 private:
  // RegDeleteKeyA removes only keys that have no subkeys, so the walk goes from the deepest key
  // upward. It deletes ...\command, then \open, \shell and \htmlfile, and stops when trimming
  // reaches name_ itself. name_ is deleted last. Keys that are missing are passed over without
  // error.
  void DeleteOwnKeys() {
    for (std::string k = name_ + "\\" + kBrowserKey; k.size() > name_.size(); k.erase(k.rfind('\\')))
      RegDeleteKeyA(HKEY_CURRENT_USER, k.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, name_.c_str());
  }
  std::string name_;
  // Stays null if creating the key failed; the destructor checks for that.
  HKEY root_ = nullptr;
};

// Waits for every stand-in program (the browser and the updater) to have ended, so
// that each start has logged its line: a program is started by the time the call
// that starts it returns, and logs before it ends. False if one still runs after the
// limit.
bool StubsEnded(DWORD LimitMs = 30000) {
  const DWORD start = GetTickCount();
  for (;;) {
    std::vector<HANDLE> running;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e))
      if (lstrcmpiA(e.szExeFile, "StubBrowser.exe") == 0 || lstrcmpiA(e.szExeFile, "Updater.exe") == 0)
        if (HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, e.th32ProcessID)) running.push_back(h);
    CloseHandle(snap);
    if (running.empty()) return true;
    const DWORD spent = GetTickCount() - start;
    // Once the limit is spent, the remaining handles are only closed.
    bool ended = spent < LimitMs;
    for (HANDLE h : running) {
      // The wait time is the limit minus the time already spent, clamped with min so the unsigned
      // subtraction never wraps below zero.
      if (ended) ended = WaitForSingleObject(h, LimitMs - std::min(LimitMs, GetTickCount() - start)) == WAIT_OBJECT_0;
      CloseHandle(h);
    }
    if (!ended) return false;
  }
}

// What a stand-in program logged, once all of them have ended: one line per start.
std::vector<std::string> LoggedStarts(const std::string& Log) {
  EXPECT_TRUE(StubsEnded()) << "a stand-in program did not end";
  return Lines(ReadFile(Log));
}

std::string StubBrowser() { return Beside("StubBrowser.exe"); }
std::string BrowserLog() { return StubBrowser() + ".log"; }
std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

// Every file or folder a test may leave beside the program. They are removed before and after each
// test so that no test sees another's leftovers.
const char* const kCompanions[] = {
    "dbconfig.dat", "dbimg1.dat", "dbimg2.dat", "dbimg3.dat", "dbskin.dat", "zint.ico",
    "banner.gif", "banner.jpg", "banner.bmp", "banner.emf", "banner.jpeg", "pic.png",
    "banner.wmf", "banner.ico",
    "Updater.exe", "Updater.exe.log", "StubBrowser.exe.log", "categories.dat", "projects.dat",
    "Hours.dat"};

class Branding : public ::testing::Test {
 protected:
  // The program's picker is saved here so TearDown can put it back after a test replaces it
  // through Picks.
  void SetUp() override {
    Application->Initialize();
    RemoveCompanions();
    TestHooks::Reset();
    savedPicker_ = BrandingPicker;
  }
  // Terminated is cleared because the updater test ends the application. Without this, later tests
  // would start with it already set.
  void TearDown() override {
    delete form;
    form = nullptr;
    BrandingPicker = savedPicker_;
    ReplacementSkinLoader = nullptr;
    TestHooks::Reset();
    Application->ResetTerminated();
    RemoveCompanions();
  }
  static void RemoveCompanions() {
    std::error_code ec;
    // The error_code overload keeps missing entries from throwing. remove_all also clears the
    // folder that MissingOrBrokenIconIsIgnored creates under the icon's name.
    for (const char* f : kCompanions) fs::remove_all(Beside(f), ec);
  }
  // Each picker question takes the next answer (0 once they run out).
  void Picks(std::deque<int> Answers) {
    // The queue is held by a shared_ptr, so every copy of the function consumes one sequence. The
    // question's argument is ignored.
    BrandingPicker = [a = std::make_shared<std::deque<int>>(std::move(Answers))](int) {
      if (a->empty()) return 0;
      int v = a->front();
      a->pop_front();
      return v;
    };
  }
  // The settings file must be on disk before the window is built, because the window reads it
  // while being constructed.
  TfrmMain* Start(const std::string& Config) {
    WriteFile(Beside("dbconfig.dat"), Config);
    return Create();
  }
  TfrmMain* Create() {
    // The window is kept in form so TearDown deletes it even when an assertion ends the test
    // early.
    form = new TfrmMain(Application);
    return form;
  }
  TfrmMain* form = nullptr;

 private:
  TBrandingPicker savedPicker_;
};

// With no settings file, the banner picture and skin beside the program are ignored. The design
// defaults stay: a visible 65-pixel banner panel and both link labels showing the product name.
TEST_F(Branding, WithoutSettingsFileTheWindowKeepsItsDesign) {
  WriteFile(Beside("dbimg1.dat"), brandfx::Bmp(40, 20, 0x00FF00));
  WriteFile(Beside("dbskin.dat"), "skin");
  bool skinLoaded = false;
  ReplacementSkinLoader = [&](const std::string&) { skinLoaded = true; };
  TfrmMain* f = Create();
  EXPECT_EQ(f->Caption(), "Project Zint");
  EXPECT_TRUE(f->panBanner->Visible());
  EXPECT_EQ(f->panBanner->Height(), 65);
  EXPECT_EQ(f->lblLink1URL->Caption(), "Project Zint");
  EXPECT_EQ(f->lblLink2URL->Caption(), "Project Zint");
  EXPECT_TRUE(f->AffiliateID.empty());
  EXPECT_TRUE(f->BannerPath.empty());
  EXPECT_TRUE(f->BannerURL.empty());
  EXPECT_FALSE(skinLoaded);
}

// Section and key names match in any case and surrounding spaces are trimmed. A file without
// AppName, or an empty one, still gets " v1.00" after the default name.
TEST_F(Branding, TitleGetsTheVersionWithOrWithoutAppName) {
  struct Case {
    const char* config;
    const char* caption;
  } cases[] = {
      {"[Settings]\nAppName=Acme Planner\n", "Acme Planner v1.00"},
      {"[settings]\n  APPNAME  =   Spaced Out   \n", "Spaced Out v1.00"},
      {"[Settings]\nAfiliateID=aff7\n", "Project Zint v1.00"},
      {"", "Project Zint v1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    TfrmMain* f = Start(c.config);
    EXPECT_EQ(f->Caption(), c.caption);
    // No banner configured: the panel goes; no link configured: both labels empty.
    EXPECT_FALSE(f->panBanner->Visible());
    EXPECT_EQ(f->lblLink1URL->Caption(), "");
    EXPECT_EQ(f->lblLink1URL->URL, "");
    EXPECT_EQ(f->lblLink2URL->Caption(), "");
    EXPECT_EQ(f->lblLink2URL->URL, "");
    // Each case deletes its window before the next one is made, so only one window exists at a
    // time.
    delete form;
    form = nullptr;
  }
}

struct BannerCase {
  const char* name;  // configured banner name
  std::string (*bytes)();
  bool animated;
  // The height the shown picture is expected to have; the panel is expected to be 10 pixels
  // taller.
  int height;
};

// The configured name only chooses the decoder, by its last extension. The bytes always come from
// dbimg1.dat. So "C:\my.gif.files\banner.jpg" is read as a JPEG, and any drive or folder in the
// name plays no part.
TEST_F(Branding, BannerPictureIsReadInPlaceByTheKindItsNameGives) {
  const BannerCase cases[] = {
      {"C:\\ads\\banner.gif", [] { return brandfx::Gif(120, 30); }, true, 30},
      {"banner.GIF", [] { return brandfx::Gif(90, 44); }, true, 44},
      {"banner.bmp", [] { return brandfx::Bmp(100, 50, 0x3366CC); }, false, 50},
      {"pics/banner.jpg", [] { return brandfx::Jpeg(64, 40); }, false, 40},
      {"banner.jpeg", [] { return brandfx::Jpeg(48, 24); }, false, 24},
      {"D:banner.emf", [] { return brandfx::Emf(80, 36); }, false, 36},
      {"banner.wmf", [] { return brandfx::Wmf(70, 30, true); }, false, 30},
      {"banner.ico", [] { return brandfx::Icon(0x808000); }, false, 32},
      {"C:\\my.gif.files\\banner.jpg", [] { return brandfx::Jpeg(50, 20); }, false, 20},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string picture = c.bytes();
    WriteFile(Beside("dbimg1.dat"), picture);
    TfrmMain* f = Start(std::string("[Settings]\nBannerPath1=") + c.name + "\n");
    EXPECT_EQ(f->BannerPath, c.name);
    ASSERT_TRUE(f->panBanner->Visible());
    EXPECT_EQ(f->gifBanner->Visible(), c.animated);
    EXPECT_EQ(f->imgBanner->Visible(), !c.animated);
    const int shown = c.animated ? f->gifBanner->Height() : f->imgBanner->Height();
    EXPECT_NEAR(shown, c.height, c.animated ? 0 : 1);  // a metafile's size goes through mm
    EXPECT_EQ(f->panBanner->Height(), shown + 10);
    if (c.animated) {
      EXPECT_EQ(f->gifBanner->Image().Frames().size(), 2u);
    }
    // Nothing was renamed: the picture file is untouched and no file of the banner's name exists.
    EXPECT_EQ(ReadFile(Beside("dbimg1.dat")), picture);
    // The name's file part, for example banner.gif from C:\ads\banner.gif, must not exist beside
    // the program.
    EXPECT_FALSE(fs::exists(Beside(ExtractFileNameAny(c.name))));
    EXPECT_TRUE(f->imgBanner->Cursor() != crHandPoint);  // no address, no hand
    delete form;
    form = nullptr;
  }
}

TEST_F(Branding, PictureLoaderKnowsTheRegisteredKindsByExtension) {
  // Registration lets TPicture pick a loader by the file's extension. Width gets a 1-pixel
  // tolerance because metafile sizes go through DPI rounding.
  RegisterBrandingPictureFormats();
  const struct {
    const char* name;
    std::string bytes;
    int width;
  } cases[] = {{"banner.jpg", brandfx::Jpeg(24, 12), 24},
               {"banner.JPEG", brandfx::Jpeg(26, 12), 26},
               {"banner.emf", brandfx::Emf(40, 20), 40},
               {"banner.wmf", brandfx::Wmf(30, 20, true), 30},
               {"banner.gif", brandfx::Gif(22, 11), 22}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Beside(c.name), c.bytes);
    TPicture p;
    p.LoadFromFile(Beside(c.name));
    ASSERT_NE(p.Graphic(), nullptr);
    EXPECT_NEAR(p.Width(), c.width, 1);
  }
}

TEST_F(Branding, ChosenBannerUsesItsPositionAmongConfiguredBanners) {
  WriteFile(Beside("dbimg1.dat"), brandfx::Bmp(30, 11, 0xFF0000));
  WriteFile(Beside("dbimg2.dat"), brandfx::Bmp(30, 22, 0x00FF00));
  WriteFile(Beside("dbimg3.dat"), brandfx::Bmp(30, 33, 0x0000FF));
  // Answer 1 selects the second usable entry. Entry 1 has an address but no path, so it is not a
  // candidate. The usable entries are 2 and 3, and the second is entry 3. Its picture is the
  // second file, dbimg2.dat, with height 22, so the panel is 32.
  Picks({1});
  TfrmMain* f = Start(
      "[Settings]\nBannerURL1=http://ignored/\nBannerPath2=two.bmp\nBannerURL2=http://two/\n"
      "BannerPath3=three.bmp\nBannerURL3=http://three/\n");
  EXPECT_EQ(f->BannerPath, "three.bmp");
  EXPECT_EQ(f->BannerURL, "http://three/");
  EXPECT_EQ(f->imgBanner->Height(), 22);  // dbimg2.dat
  EXPECT_EQ(f->panBanner->Height(), 32);
  EXPECT_EQ(f->imgBanner->Cursor(), crHandPoint);
  EXPECT_EQ(f->gifBanner->Cursor(), crHandPoint);
}

// Each case clears the files beside the program first, so a picture from an earlier case cannot
// satisfy a later one.
TEST_F(Branding, BannerWithoutUsablePictureHidesThePanelAndStartUpGoesOn) {
  // Categories on disk show that the stores still load after a banner failure.
  const std::string categories = "Web\r\n";
  struct Case {
    const char* config;
    const char* dbimg1;  // nullptr: no file
  } cases[] = {
      {"[Settings]\nBannerURL1=http://no-path/\n", "x"},       // address without path
      {"[Settings]\nBannerPath1=banner.bmp\n", nullptr},        // picture file missing
      {"[Settings]\nBannerPath1=banner.jpg\n", "not a jpeg"},   // cannot be decoded
      {"[Settings]\nBannerPath1=banner.gif\n", "GIF89a trash"},
      {"[Settings]\nBannerPath1=banner.bmp\n", "BM"},
      {"[Settings]\nBannerPath1=pic.png\n", "\x89PNG"},        // a kind the program cannot show
      {"[Settings]\nBannerPath1=banner.wmf\n", "\x01\x00\x09\x00"},  // a WMF without size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    RemoveCompanions();
    WriteFile(Beside("categories.dat"), categories);
    if (c.dbimg1) WriteFile(Beside("dbimg1.dat"), c.dbimg1);
    TfrmMain* f = Start(std::string(c.config) + "Link1URL=http://l1/\nLink1Name=One\n");
    EXPECT_FALSE(f->panBanner->Visible());
    EXPECT_EQ(f->lblLink1URL->Caption(), "One");  // the steps after the banner ran
    ASSERT_NE(f->Projects, nullptr);
    ASSERT_NE(f->Hours, nullptr);
    EXPECT_EQ(f->Projects->Categories.size(), 1u);
    // No message box was raised for any of these failures.
    EXPECT_TRUE(TestHooks::Messages().empty());
    if (c.dbimg1) {
      EXPECT_EQ(ReadFile(Beside("dbimg1.dat")), c.dbimg1);
    }
    EXPECT_FALSE(fs::exists(Beside("banner.jpg")) || fs::exists(Beside("banner.gif")) ||
                 fs::exists(Beside("banner.bmp")) || fs::exists(Beside("pic.png")));
    delete form;
    form = nullptr;
  }
}

// 566 / 3 = 188, so a height of 178 fits (178 + 10 = 188) and 179 does not (189).
TEST_F(Branding, BannerTallerThanAThirdOfTheWindowIsNotShown) {
  // The panel takes the picture's height plus 10; a third of the window's client height
  // (566 / 3) is the most it may take, whatever size a picture claims.
  const BannerCase cases[] = {
      {"banner.gif", [] { return brandfx::Gif(120, 4000); }, true, 4000},
      {"banner.bmp", [] { return brandfx::Bmp(60, 1200, 0x3366CC); }, false, 1200},
      {"banner.gif", [] { return brandfx::Gif(60, 179); }, true, 179},
      {"banner.gif", [] { return brandfx::Gif(60, 178); }, true, 178},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.height);
    WriteFile(Beside("dbimg1.dat"), c.bytes());
    TfrmMain* f = Start(std::string("[Settings]\nBannerPath1=") + c.name +
                        "\nLink1URL=http://l1/\nLink1Name=One\n");
    // Computed from the window's actual client height. The next line pins the boundary at 178.
    const bool fits = c.height + 10 <= f->ClientHeight() / 3;
    EXPECT_EQ(fits, c.height <= 178);
    EXPECT_EQ(f->panBanner->Visible(), fits);
    if (fits) {
      EXPECT_EQ(f->panBanner->Height(), c.height + 10);
    } else if (c.animated) {
      // A hidden animated banner must also stop animating.
      EXPECT_FALSE(f->gifBanner->Animate());
    }
    EXPECT_EQ(f->lblLink1URL->Caption(), "One");  // the steps after the banner ran
    EXPECT_GE(f->pgcMain->Height(), f->ClientHeight() / 3);  // the tasks keep their room
    EXPECT_TRUE(TestHooks::Messages().empty());
    delete form;
    form = nullptr;
  }
}

// A name without an address is dropped. Link 3 is the only usable link, so it fills the first
// label and the second stays empty.
TEST_F(Branding, LinksFillTheLabelsInPickedOrder) {
  {
    TfrmMain* f = Start("[Settings]\nLink1Name=Orphan\nLink3URL=http://three/\nLink3Name=Three\n");
    EXPECT_EQ(f->lblLink1URL->Caption(), "Three");
    EXPECT_EQ(f->lblLink1URL->URL, "http://three/");
    EXPECT_EQ(f->lblLink2URL->Caption(), "");
    EXPECT_EQ(f->lblLink2URL->URL, "");
    EXPECT_EQ(f->Link1URL, "http://three/");
    EXPECT_EQ(f->Link2URL, "");
    delete form;
    form = nullptr;
  }
  // Answers 1 then 0 put link 2 first and link 1 second. Link 2 has no name, so the first label's
  // caption is empty.
  Picks({1, 0});
  TfrmMain* f = Start("[Settings]\nLink1URL=http://one/\nLink1Name=One\nLink2URL=http://two/\n");
  EXPECT_EQ(f->Link1URL, "http://two/");
  EXPECT_EQ(f->Link1Name, "");
  EXPECT_EQ(f->lblLink1URL->Caption(), "");
  EXPECT_EQ(f->lblLink2URL->Caption(), "One");
  EXPECT_EQ(f->lblLink2URL->URL, "http://one/");
  delete form;
  form = nullptr;

  // A long caption on the right stays inside the window, as far from its edge as the
  // left label is from the left.
  Picks({0, 0});
  f = Start("[Settings]\nLink1URL=http://a/\nLink1Name=Left\nLink2URL=http://b/\n"
            "Link2Name=A rather long caption for the right-hand link\n");
  EXPECT_EQ(f->lblLink2URL->Caption(), "A rather long caption for the right-hand link");
  // The right label's right edge lies as far inside the panel as the left label's left edge.
  EXPECT_EQ(f->lblLink2URL->Left() + f->lblLink2URL->Width(),
            f->panLinks->Width() - f->lblLink1URL->Left());
}

TEST_F(Branding, LinkLabelsOpenOnlyAnAddressTheyHave) {
  std::vector<std::string> opened;
  TlwOpenURL saved = lwOpenURL;
  // Captures the addresses instead of starting a browser. Clicking the label with no address must
  // record nothing.
  lwOpenURL = [&](const std::string& U) { opened.push_back(U); };
  TfrmMain* f = Start("[Settings]\nLink1URL=http://only/\nLink1Name=Only\n");
  f->lblLink2URL->Click();
  f->lblLink1URL->Click();
  lwOpenURL = saved;
  EXPECT_EQ(opened, std::vector<std::string>{"http://only/"});
}

// IconPath's folder is ignored; the icon is read from zint.ico beside the program. The skin loader
// receives the full path of dbskin.dat.
TEST_F(Branding, IconAndSkinAreTakenFromBesideTheProgram) {
  WriteFile(Beside("zint.ico"), brandfx::Icon(0x00A0FF));
  WriteFile(Beside("dbskin.dat"), "packed skin");
  std::vector<std::string> skins;
  ReplacementSkinLoader = [&](const std::string& P) { skins.push_back(P); };
  TfrmMain* f = Start("[Settings]\nIconPath=E:\\elsewhere\\zint.ico\n");
  EXPECT_EQ(f->IconPath, "E:\\elsewhere\\zint.ico");
  ASSERT_NE(ApplicationIcon(), nullptr);
  EXPECT_EQ(ApplicationIcon()->Width(), 32);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(f->Handle(), WM_GETICON, ICON_BIG, 0)),
            ApplicationIcon()->Handle());
  EXPECT_EQ(skins, std::vector<std::string>{Beside("dbskin.dat")});
}

TEST_F(Branding, MissingOrBrokenIconIsIgnored) {
  // A folder with the icon's name must leave the window with no big icon.
  fs::create_directory(Beside("zint.ico"));  // a folder does not count
  TfrmMain* f = Start("[Settings]\nIconPath=zint.ico\nAppName=A\n");
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(f->Handle(), WM_GETICON, ICON_BIG, 0)), nullptr);
  delete form;
  form = nullptr;
  fs::remove(Beside("zint.ico"));
  WriteFile(Beside("zint.ico"), "not an icon");
  f = Start("[Settings]\nIconPath=zint.ico\nAppName=A\n");
  EXPECT_EQ(f->Caption(), "A v1.00");
  EXPECT_TRUE(TestHooks::Messages().empty());
}

TEST_F(Branding, DamagedSkinFileIsPassedOverAndTheIconIsStillApplied) {
  // The window's own skin loader is used: a skin file it cannot read costs the skin only.
  auto packed = [](int32_t Version, int32_t Length, const std::string& Bytes) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &Version, 4);
    std::memcpy(out.data() + 4, &Length, 4);
    return out + Bytes;
  };
  const std::string skins[] = {
      packed(3, 8, "notzlib!"),  // not a compressed stream
      packed(3, 1000, "cut"),    // shorter than it says
  };
  for (const std::string& skin : skins) {
    WriteFile(Beside("dbskin.dat"), skin);
    WriteFile(Beside("zint.ico"), brandfx::Icon(0x00A0FF));
    TfrmMain* f = Start("[Settings]\nAppName=A\nIconPath=zint.ico\n");
    EXPECT_EQ(f->Caption(), "A v1.00");
    ASSERT_NE(ApplicationIcon(), nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(f->Handle(), WM_GETICON, ICON_BIG, 0)),
              ApplicationIcon()->Handle());
    EXPECT_TRUE(TestHooks::Messages().empty());
    delete form;
    form = nullptr;
  }
}

// ---- browser and web commands ----

TEST_F(Branding, OpenInBrowserStartsTheQuotedProgramWithTheAddress) {
  // The registered command has a quoted program path followed by an extra argument. The test
  // expects the program to be started with the address at the end of the line and without -nohome.
  BrowserRegistration reg(Quoted(StubBrowser()) + " -nohome");
  ASSERT_EQ(ReadBrowserCommand(), Quoted(StubBrowser()) + " -nohome");
  EXPECT_TRUE(OpenInBrowser("http://example.test/a?b=c"));
  std::vector<std::string> log = LoggedStarts(BrowserLog());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("StubBrowser.exe"), std::string::npos);
  const std::string tail = " http://example.test/a?b=c";
  ASSERT_GT(log[0].size(), tail.size());
  EXPECT_EQ(log[0].substr(log[0].size() - tail.size()), tail);
  EXPECT_EQ(log[0].find("-nohome"), std::string::npos);

  // REG_EXPAND_SZ values have their variables expanded.
  SetEnvironmentVariableA("ZINT_STUB_FOLDER", ExeFolder().c_str());
  // The stub folder's path is put in the environment so the expanded command names the same
  // program as the quoted path above.
  reg.Set("\"%ZINT_STUB_FOLDER%StubBrowser.exe\" %1", REG_EXPAND_SZ);
  EXPECT_EQ(ReadBrowserCommand(), Quoted(StubBrowser()) + " %1");
  EXPECT_TRUE(OpenInBrowser("http://second/"));
  // The log was not cleared, so the second start makes two lines.
  EXPECT_EQ(LoggedStarts(BrowserLog()).size(), 2u);
}

TEST_F(Branding, OpenInBrowserWithoutUsableCommandStartsNothing) {
  BrowserRegistration reg("");
  EXPECT_FALSE(OpenInBrowser("http://a/"));
  // A value that is not a string reads as an empty command.
  reg.Set("", REG_DWORD);
  EXPECT_EQ(ReadBrowserCommand(), "");
  EXPECT_FALSE(OpenInBrowser("http://a/"));
  // No quotes means no program path can be found. The call still returns true, yet nothing is
  // started, as the single log line below shows.
  reg.Set(StubBrowser() + " -nohome", REG_SZ);  // no quotes: no program path
  EXPECT_TRUE(OpenInBrowser("http://a/"));
  // A later start proves the earlier ones started nothing.
  reg.Set(Quoted(StubBrowser()), REG_SZ);
  EXPECT_TRUE(OpenInBrowser("http://last/"));
  std::vector<std::string> log = LoggedStarts(BrowserLog());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("http://last/"), std::string::npos);
}

TEST_F(Branding, ToolbarAndBannerOpenTheirAddresses) {
  BrowserRegistration reg(Quoted(StubBrowser()));
  WriteFile(Beside("dbimg1.dat"), brandfx::Bmp(20, 10, 0));
  TfrmMain* f = Start("[Settings]\nBannerPath1=banner.bmp\n");  // no banner address
  // Starts may log in any order, so the lines below are joined and searched rather than compared
  // by position.
  f->btnMakeMoney->Click();  // no affiliate: the root address
  f->imgBanner->Click();     // ignored
  f->gifBanner->Click();     // ignored
  f->btnHelp->Click();
  std::vector<std::string> log = LoggedStarts(BrowserLog());
  ASSERT_EQ(log.size(), 2u);
  std::string joined = log[0] + "\n" + log[1] + "\n";
  EXPECT_NE(joined.find(" " + AffiliatePageAddress("") + "\n"), std::string::npos) << joined;
  EXPECT_NE(joined.find(" " + HelpPageAddress() + "\n"), std::string::npos) << joined;
  delete form;
  form = nullptr;
  // The log is cleared so the counts for the second window start from zero.
  fs::remove(BrowserLog());

  f = Start("[Settings]\nAfiliateID=aff42\nBannerPath1=banner.bmp\nBannerURL1=http://banner/\n");
  f->btnMakeMoney->Click();
  f->imgBanner->Click();
  f->gifBanner->Click();
  log = LoggedStarts(BrowserLog());
  ASSERT_EQ(log.size(), 3u);
  joined = log[0] + "\n" + log[1] + "\n" + log[2] + "\n";
  EXPECT_NE(joined.find(" " + AffiliatePageAddress("aff42") + "\n"), std::string::npos) << joined;
  size_t first = joined.find(" http://banner/\n");
  ASSERT_NE(first, std::string::npos) << joined;
  // Searching again from just past the first match proves both banner controls opened the banner
  // address.
  EXPECT_NE(joined.find(" http://banner/\n", first + 1), std::string::npos) << joined;
}

// Updater.exe was removed in SetUp, so the updater is missing. The main form is set so that a
// close by the window would show in Terminated.
TEST_F(Branding, CheckUpdatesWithoutUpdaterWarnsAndStaysOpen) {
  TestHooks::SetMessageAnswerer([](const std::string&, const std::string&, int, int) { return 1; });
  TfrmMain* f = Create();
  Application->SetMainForm(f);
  f->btnUpdate->Click();
  ASSERT_EQ(TestHooks::Messages().size(), 1u);
  const TestHooks::MessageRecord& m = TestHooks::Messages()[0];
  EXPECT_EQ(m.Text, "The updater module is missing. Please reinstall again the current version!");
  EXPECT_EQ(m.Kind, 0);     // warning
  EXPECT_EQ(m.Buttons, 4);  // OK
  EXPECT_FALSE(f->Updating);
  EXPECT_FALSE(Application->Terminated());
  Application->SetMainForm(nullptr);
}

TEST_F(Branding, CheckUpdatesAsksThenStartsTheUpdaterAndCloses) {
  ASSERT_TRUE(CopyFileA(StubBrowser().c_str(), Beside("Updater.exe").c_str(), FALSE));
  int answer = 2;
  TestHooks::SetMessageAnswerer([&](const std::string&, const std::string&, int, int) { return answer; });
  TfrmMain* f = Create();
  Application->SetMainForm(f);

  f->btnUpdate->Click();  // Cancel
  ASSERT_EQ(TestHooks::Messages().size(), 1u);
  const TestHooks::MessageRecord m = TestHooks::Messages()[0];
  EXPECT_EQ(m.Text,
            "To update your software the application will close to\n\r"
            "replace some files. Do you want to update now?");
  EXPECT_EQ(m.Kind, 2);      // information
  EXPECT_EQ(m.Buttons, 12);  // OK and Cancel
  EXPECT_FALSE(f->Updating);
  EXPECT_FALSE(Application->Terminated());

  answer = 1;
  f->btnUpdate->Click();
  std::vector<std::string> log = LoggedStarts(Beside("Updater.exe.log"));
  ASSERT_EQ(log.size(), 1u);
  // The logged line must end with exactly the arguments the program builds for this address,
  // version and name.
  const std::string args = UpdaterCommandLine(UpdateURL, 1.0, "A");
  EXPECT_NE(log[0].find("Updater.exe"), std::string::npos);
  ASSERT_GE(log[0].size(), args.size());
  EXPECT_EQ(log[0].substr(log[0].size() - args.size()), args);
  EXPECT_EQ(args.substr(args.size() - 4), " 1 A");
  EXPECT_TRUE(f->Updating);  // the window closed
  EXPECT_TRUE(Application->Terminated());
  Application->SetMainForm(nullptr);
}

}  // namespace
