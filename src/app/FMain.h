// The main window: toolbar, banner, project header, project tree, task list and
// day planner. The window's handlers for the tree, tasks and planner live here too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/UProjects.h"
#include "ui/Forms.h"
#include "branding/UBranding.h"
#include "imaging/VqGIFAnimator.h"
#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwSkinData.h"
#include "skin/lwLumenweaveForm.h"

// Shown after the window title when a settings file is present.
inline constexpr const char* VersionText = "1.00";
inline constexpr double VersionNumber = 1.0;
inline constexpr const char* UpdateURL = PublisherUpdateFolderURL;
inline constexpr const char* UpdateCode = "A";

class TfrmMain : public TForm {
 public:
  explicit TfrmMain(TComponent* AOwner);
  ~TfrmMain() override;

  // Controls, in the order the window description creates them.
  TlwSkinPanel* lwSkinPanel1 = nullptr;
  TlwSkinButton* btn1 = nullptr;
  TlwSkinButton* btnSave = nullptr;
  TlwSkinButton* btnHelp = nullptr;
  TlwSkinButton* btnUpdate = nullptr;
  TlwSkinButton* btnMakeMoney = nullptr;
  TlwSkinPanel* panBanner = nullptr;
  TImage* imgBanner = nullptr;
  TVqGIFAnimator* gifBanner = nullptr;
  TlwSkinPanel* lwSkinPanel2 = nullptr;
  TlwSkinBevel* lwSkinBevel1 = nullptr;
  TlwSkinStdLabel* lblProjName = nullptr;
  TlwSkinStdLabel* lblProgress = nullptr;
  TlwSkinStdLabel* lblStartDate = nullptr;
  TlwSkinStdLabel* lblEndDate = nullptr;
  TlwSkinGauge* MainGauge = nullptr;
  TlwSkinPanel* panLinks = nullptr;
  TlwSkinLinkLabel* lblLink1URL = nullptr;
  TlwSkinLinkLabel* lblLink2URL = nullptr;
  TlwSkinGroupBox* lwSkinGroupBox1 = nullptr;
  TlwSkinTreeView* tvwMain = nullptr;
  // The external bars of the three views (right and bottom of each view's parent).
  TlwSkinScrollBar* tvwMainVBar = nullptr;
  TlwSkinScrollBar* tvwMainHBar = nullptr;
  TlwSkinScrollBar* lvwItemsVBar = nullptr;
  TlwSkinScrollBar* lvwItemsHBar = nullptr;
  TlwSkinScrollBar* lvwToDoVBar = nullptr;
  TlwSkinScrollBar* lvwToDoHBar = nullptr;
  TlwSkinSplitter* lwSkinSplitter1 = nullptr;
  TlwSkinPageControl* pgcMain = nullptr;
  TlwSkinTabSheet* lwSkinTabSheet1 = nullptr;
  TlwSkinListView* lvwItems = nullptr;
  TlwSkinPanel* lwSkinPanel5 = nullptr;
  TlwSkinButton* btnAdd = nullptr;
  TlwSkinButton* btnEdit = nullptr;
  TlwSkinButton* btnRemove = nullptr;
  TlwSkinTabSheet* lwSkinTabSheet2 = nullptr;
  TlwSkinMonthCalendar* lwSkinMonthCalendar1 = nullptr;
  TlwSkinPanel* lwSkinPanel6 = nullptr;
  TlwSkinListView* lvwToDo = nullptr;
  TlwSkinPanel* lwSkinPanel7 = nullptr;
  TlwSkinButton* btnEditHour = nullptr;
  TlwSkinButton* lwSkinButton3 = nullptr;
  TlwSkinMessage* msgMain = nullptr;
  TlwSkinOpenDialog* lwSkinOpenDialog1 = nullptr;
  TlwSkinSaveDialog* lwSkinSaveDialog1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TlwSkinPopupMenu* lwSkinPopupMenu1 = nullptr;
  TMenuItem* NewCategory1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* AddProject1 = nullptr;
  TMenuItem* Rename1 = nullptr;
  TMenuItem* Delete1 = nullptr;
  TTimer* Timer1 = nullptr;
  TlwCompressedStoredSkin* lwCompressedStoredSkin1 = nullptr;  // the skin the program carries
  TlwSkinData* lwSkinData1 = nullptr;
  TlwLumenweaveForm* lwLumenweaveForm1 = nullptr;  // the skinned frame

  // Members that are not controls, in declaration order.
  TProject* CurrentProject = nullptr;  // borrowed from Projects
  std::unique_ptr<TProjects> Projects;
  std::unique_ptr<THours> Hours;
  bool Updating = false;
  std::string AffiliateID;
  std::string BannerURL;
  std::string BannerPath;
  std::string Link1URL, Link2URL;
  std::string Link1Name, Link2Name;
  std::string IconPath;

  // A data file that existed at start but could not be read. Its store stayed empty,
  // so "Save Changes" would replace everything the file holds with nothing: it asks
  // first, and the user is told at start.
  struct TUnreadDataFile {
    std::string FileName;  // as in the executable's folder, "projects.dat"
    std::string Reason;    // the error, naming the full path
    // Read only up to a NUL byte with more text after it: the store holds the part
    // before it, and a save would drop the rest.
    bool Partly = false;
  };
  std::vector<TUnreadDataFile> UnreadDataFiles;

  // Window events.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void btnSaveClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);

  void CenterBanner();
  void SizePlannerPanel();

  // Branding and web commands (FMainBranding.cpp). Each branding step stands alone: a
  // distributor's file that cannot be used is noted and the other steps still run.
  void LoadBranding();
  void btnHelpClick(TObject* Sender);
  void btnMakeMoneyClick(TObject* Sender);
  void btnUpdateClick(TObject* Sender);
  void imgBannerClick(TObject* Sender);
  void gifBannerClick(TObject* Sender);
  void lblLink1URLClick(TObject* Sender);
  void lblLink2URLClick(TObject* Sender);

  // Project tree and project commands.
  void RefreshTree(const std::string& ProjectName);
  void tvwMainChange(TObject* Sender, TTreeNode* Node);
  void tvwMainKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void btn1Click(TObject* Sender);
  void AddProject1Click(TObject* Sender);
  void NewCategory1Click(TObject* Sender);
  void Rename1Click(TObject* Sender);
  void Delete1Click(TObject* Sender);

  // Task pane.
  void ShowProject();
  void ClearProjectView();
  void btnAddClick(TObject* Sender);
  void btnEditClick(TObject* Sender);
  void btnRemoveClick(TObject* Sender);
  void lvwItemsChange(TObject* Sender, TListItem* Item, TItemChange Change);
  void lvwItemsDblClick(TObject* Sender);
  void lvwItemsKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

  // Day planner.
  std::string DayText() const;
  void RefreshDay();
  static std::string HourLabel(int Row);  // Row counts from 1
  void btnEditHourClick(TObject* Sender);
  void lvwToDoDblClick(TObject* Sender);
  void lwSkinButton3Click(TObject* Sender);

 private:
  void BuildWindow();
  void BuildToolbar();
  void BuildHeader();
  void BuildProjectList();
  void BuildTaskPage();
  void BuildCalendarPage();
  void BuildImageList();
  void BuildPopupMenu();
  void BuildSkin();
  bool OwnsSkinLoader = false;
  void LoadBanner(const std::string& Folder, int BannerIndex);
  void ShowLinks(const TBrandingChoice& Choice);
  void SetProgress(int Value, const std::string& Text);
  void UpdateProgress();
  void NewProject();
  void EditProject(TTreeNode* Node);
  void EditCategory(TTreeNode* Node);
  int Inform(const std::string& Text, bool WithCancel = false);
  // Runs one start-up step; a failure is reported and the next steps still run.
  template <class F> void StartupStep(F&& Step);
  // Loads one data file; one that cannot be read, or only partly, goes to
  // UnreadDataFiles. Load returns false for a partly read file.
  template <class F> void LoadDataFile(const char* FileName, F&& Load);
  // Saves one data file, unless it could not be read and the user keeps it.
  template <class F> void SaveDataFile(const char* FileName, F&& Save);
  void TellUnreadDataFiles();
  bool FUnreadToldOnce = false;
};

// The one main window of the program (set while it exists).
extern TfrmMain* frmMain;
