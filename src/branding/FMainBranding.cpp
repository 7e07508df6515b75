// The main window's branding (settings file, banner, links, skin and icon) and its
// web commands.
#include "branding/FMainBranding.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "app/FMain.h"
#include "branding/UBranding.h"
#include "branding/UBrowser_win.h"
#include "branding/UPictures_win.h"
#include "store/UUtils.h"

TReplacementSkinLoader ReplacementSkinLoader;

void ApplyReplacementSkin(const std::string& Path) {
  if (ReplacementSkinLoader) ReplacementSkinLoader(Path);
}

namespace {

std::unique_ptr<TIcon>& IconHolder() {
  static std::unique_ptr<TIcon> icon;
  return icon;
}

// Far more than any settings file needs; a larger file is refused, not read.
constexpr size_t kMaxSettingsFile = 1024 * 1024;

bool IsExistingFile(const std::string& Path) {
  DWORD attr = GetFileAttributesA(Path.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

void Note(const std::string& Text) { OutputDebugStringA(("Project Zint: " + Text + "\n").c_str()); }

// The window and the application's hidden window both carry the icon, so the task
// bar and the window's frame show it.
void ApplyApplicationIcon(TForm& Form, const std::string& Path) {
  auto icon = std::make_unique<TIcon>();
  icon->LoadFromFile(Path);
  for (HWND w : {Form.Handle(), Application ? Application->UtilityWindow() : nullptr}) {
    if (!w) continue;
    SendMessageA(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon->Handle()));
    SendMessageA(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon->Handle()));
  }
  IconHolder() = std::move(icon);  // the old icon goes only once nothing shows it
}

}  // namespace

TIcon* ApplicationIcon() { return IconHolder().get(); }

void TfrmMain::LoadBranding() {
  RegisterBrandingPictureFormats();
  const std::string folder = ExeFolder();
  if (!IsExistingFile(folder + BrandingFileName)) return;
  const TBrandingSettings settings =
      ReadBrandingSettingsText(ReadFileLimited(folder + BrandingFileName, kMaxSettingsFile));

  if (!settings.AppName.empty()) SetCaption(settings.AppName);
  SetCaption(Caption() + " v" + VersionText);
  if (!settings.AffiliateID.empty()) AffiliateID = settings.AffiliateID;

  const TBrandingChoice choice = ChooseBranding(settings);
  BannerURL = choice.BannerURL;
  BannerPath = choice.BannerPath;
  if (!BannerURL.empty()) {
    imgBanner->SetCursor(crHandPoint);
    gifBanner->SetCursor(crHandPoint);
  }

  // The picture is read straight from its "dbimg" file, its kind taken from the
  // configured name, so the folder never holds a renamed file (a crash or a
  // read-only folder would otherwise leave it behind or lose the picture).
  const std::string source =
      BannerPath.empty() ? std::string() : folder + BannerPictureFileName(choice.BannerIndex);
  if (source.empty() || !IsExistingFile(source)) {
    panBanner->Hide();
  } else {
    try {
      if (IsGifBannerName(BannerPath)) {
        gifBanner->Show();
        imgBanner->Hide();
        gifBanner->LoadFromFile(source);
        if (gifBanner->Image().Empty()) throw EInvalidGraphic("GIF image has no frames");
        panBanner->SetHeight(gifBanner->Height() + 10);
      } else {
        gifBanner->Hide();
        imgBanner->Show();
        LoadPictureAs(imgBanner->Picture(), source, ExtractFileExtLower(BannerPath));
        if (imgBanner->Picture().Graphic()->Empty()) throw EInvalidGraphic("picture is empty");
        panBanner->SetHeight(imgBanner->Height() + 10);
      }
    } catch (const std::exception& e) {
      // A broken banner is the distributor's problem, not the user's: start without it.
      Note("banner not shown: " + std::string(e.what()));
      panBanner->Hide();
    }
  }

  Link1URL = choice.Link1URL;
  Link1Name = choice.Link1Name;
  Link2URL = choice.Link2URL;
  Link2Name = choice.Link2Name;
  lblLink1URL->SetCaption(Link1Name);
  lblLink1URL->URL = Link1URL;
  lblLink2URL->SetCaption(Link2Name);
  lblLink2URL->URL = Link2URL;
  // The right label grows to the left, but from a design position that a long
  // caption would push past the window's edge: keep the left label's margin instead.
  const int rightEdge = panLinks->Width() - lblLink1URL->Left();
  if (lblLink2URL->Left() + lblLink2URL->Width() > rightEdge)
    lblLink2URL->SetLeft(rightEdge - lblLink2URL->Width());

  if (IsExistingFile(folder + BrandingSkinFileName))
    ApplyReplacementSkin(folder + BrandingSkinFileName);

  if (!settings.IconPath.empty()) IconPath = settings.IconPath;
  if (!IconPath.empty()) {
    const std::string icon = folder + ExtractFileNameAny(IconPath);
    if (IsExistingFile(icon)) {
      try {
        ApplyApplicationIcon(*this, icon);
      } catch (const std::exception& e) {
        Note("icon not loaded: " + std::string(e.what()));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Web commands

void TfrmMain::btnHelpClick(TObject*) { OpenInBrowser(HelpPageAddress()); }

void TfrmMain::btnMakeMoneyClick(TObject*) { OpenInBrowser(AffiliatePageAddress(AffiliateID)); }

void TfrmMain::imgBannerClick(TObject*) {
  if (!BannerURL.empty()) OpenInBrowser(BannerURL);
}

void TfrmMain::gifBannerClick(TObject*) {
  if (!BannerURL.empty()) OpenInBrowser(BannerURL);
}

void TfrmMain::btnUpdateClick(TObject*) {
  const std::string updater = ExeFolder() + "Updater.exe";
  if (!IsExistingFile(updater)) {
    msgMain->MessageDlg("The updater module is missing. Please reinstall again the current version!",
                        mtWarning, mbOK);
    return;
  }
  if (msgMain->MessageDlg("To update your software the application will close to\n\r"
                          "replace some files. Do you want to update now?",
                          mtInformation, mbOKCancel) != mrOk)
    return;
  const std::string args = UpdaterCommandLine(UpdateURL, VersionNumber, UpdateCode);
  ShellExecuteA(Handle(), "open", updater.c_str(), args.c_str(), nullptr, SW_SHOWNORMAL);
  // Unsaved changes are dropped: the updater replaces the program's files.
  Close();
}

// A link label opens its own address when clicked (TlwSkinLinkLabel::Click, which
// skips an empty address); the window has nothing to add.
void TfrmMain::lblLink1URLClick(TObject*) {}
void TfrmMain::lblLink2URLClick(TObject*) {}
