// The main window's branding (settings file, banner, links, skin and icon) and its
// web commands.
#include <windows.h>
#include <shellapi.h>

#include <exception>

#include "app/FMain.h"
#include "branding/UBranding.h"
#include "branding/UBrandingApply_win.h"
#include "branding/UBrowser_win.h"
#include "branding/UPictures_win.h"
#include "store/UUtils.h"

namespace {

// Far more than any settings file needs; a larger file is refused, not read.
constexpr size_t kMaxSettingsFile = 1024 * 1024;

// Runs one branding step: a file the step cannot use is noted and the next steps run.
template <class F>
void BrandingStep(const char* What, F&& Step) {
  try {
    Step();
  } catch (...) {
    BrandingNote(std::string(What) + ": " + ExceptionMessage(std::current_exception()));
  }
}

}  // namespace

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
  BrandingStep("banner not shown", [&] {
    try {
      LoadBanner(folder, choice.BannerIndex);
    } catch (...) {
      panBanner->Hide();
      gifBanner->SetAnimate(false);
      throw;
    }
  });

  BrandingStep("links not shown", [&] { ShowLinks(choice); });

  BrandingStep("skin not applied", [&] {
    if (IsExistingFile(folder + BrandingSkinFileName))
      ApplyReplacementSkin(folder + BrandingSkinFileName);
  });

  if (!settings.IconPath.empty()) IconPath = settings.IconPath;
  BrandingStep("icon not loaded", [&] {
    if (IconPath.empty()) return;
    const std::string icon = folder + ExtractFileNameAny(IconPath);
    if (IsExistingFile(icon)) ApplyApplicationIcon(*this, icon);
  });
}

// The picture is read straight from its "dbimg" file, its kind taken from the
// configured name, so the folder never holds a renamed file (a crash or a read-only
// folder would otherwise leave it behind or lose the picture). Throws when the banner
// cannot be shown.
void TfrmMain::LoadBanner(const std::string& Folder, int BannerIndex) {
  const std::string source =
      BannerPath.empty() ? std::string() : Folder + BannerPictureFileName(BannerIndex);
  if (source.empty() || !IsExistingFile(source)) {
    panBanner->Hide();
    return;
  }
  TControl* shown;
  if (IsGifBannerName(BannerPath)) {
    gifBanner->Show();
    imgBanner->Hide();
    gifBanner->LoadFromFile(source);
    if (gifBanner->Image().Empty()) throw EInvalidGraphic("GIF image has no frames");
    shown = gifBanner;
  } else {
    gifBanner->Hide();
    imgBanner->Show();
    LoadPictureAs(imgBanner->Picture(), source, ExtractFileExtLower(BannerPath));
    if (imgBanner->Picture().Graphic()->Empty()) throw EInvalidGraphic("picture is empty");
    shown = imgBanner;
  }
  // The panel takes the picture's height; a picture taller than a third of the window
  // would push the project list and the tasks out of view, so it is not shown.
  const int height = shown->Height() + 10;
  if (height > ClientHeight() / 3)
    throw EInvalidGraphic("picture is " + std::to_string(shown->Height()) +
                          " pixels high, too high for the window");
  panBanner->SetHeight(height);
}

void TfrmMain::ShowLinks(const TBrandingChoice& Choice) {
  Link1URL = Choice.Link1URL;
  Link1Name = Choice.Link1Name;
  Link2URL = Choice.Link2URL;
  Link2Name = Choice.Link2Name;
  lblLink1URL->SetCaption(Link1Name);
  lblLink1URL->URL = Link1URL;
  lblLink2URL->SetCaption(Link2Name);
  lblLink2URL->URL = Link2URL;
  // The right label grows to the left, but from a design position that a long
  // caption would push past the window's edge: keep the left label's margin instead.
  const int rightEdge = panLinks->Width() - lblLink1URL->Left();
  if (lblLink2URL->Left() + lblLink2URL->Width() > rightEdge)
    lblLink2URL->SetLeft(rightEdge - lblLink2URL->Width());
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
