/*
 * Builds the program's main window in code and runs it: a project tree grouped by category, a task
 * list for the selected project, and a day planner with one row per hour beside a calendar. The
 * constructor creates every control and then wires the handlers. FormCreate reads the hours,
 * categories and projects files into the THours and TProjects stores and records any file it could
 * not read fully. FormShow reports those files once, and SaveDataFile asks before overwriting
 * them. Commands edit the stores directly and rebuild the views from them, while the Updating flag
 * makes change handlers ignore events raised by those rebuilds.
 */
#include "app/FMain.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "branding/UBrandingApply_win.h"
#include "dialogs/FCategory.h"
#include "dialogs/FHour.h"
#include "dialogs/FNewProject.h"
#include "dialogs/FTask.h"
#include "skin/lwSkinData_win.h"
#include "store/UStoreFile.h"
#include "ui/SafeFile.h"
#include "store/UUtils.h"

// Set by the constructor and cleared by the destructor only if it still points at that window.
TfrmMain* frmMain = nullptr;

namespace {

// One planner row per hour, numbered 1 to 24 and captioned by HourLabel.
constexpr int kHourRows = 24;

// The calendar opens on the date stored with the window, not on today.
constexpr int kCalendarYear = 2007, kCalendarMonth = 12, kCalendarDay = 13;

// Every button made here is 20 pixels high; only position and width vary.
TlwSkinButton* MakeButton(TComponent* Owner, TWinControl* Parent, const char* Name,
                          const char* Caption, int Left, int Top, int Width) {
  auto* b = new TlwSkinButton(Owner);
  b->Name = Name;
  b->SetParent(Parent);
  b->SetBounds(Left, Top, Width, 20);
  b->SetCaption(Caption);
  b->SetCursor(crHandPoint);
  return b;
}

TlwSkinStdLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name,
                           const char* Caption, int Left, int Top) {
  auto* l = new TlwSkinStdLabel(Owner);
  l->Name = Name;
  l->SetParent(Parent);
  l->SetLeft(Left);
  l->SetTop(Top);
  l->SetCaption(Caption);
  return l;
}

// Size becomes the height for top or bottom alignment and the width for left or right. The other
// dimension comes from the alignment itself.
TlwSkinPanel* MakePanel(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align,
                        int Size, bool Framed) {
  auto* p = new TlwSkinPanel(Owner);
  p->Name = Name;
  p->SetParent(Parent);
  if (Align == alTop || Align == alBottom)
    p->SetHeight(Size);
  else
    p->SetWidth(Size);
  p->SetAlign(Align);
  p->SetBevelOuter(Framed ? bvRaised : bvNone);
  p->SetCaption("");
  return p;
}

// A dialog owned by the window that tells the user things through the window's own
// message box.
template <class D, class... A>
std::unique_ptr<D> NewDialog(TfrmMain& Window, A&&... Args) {
  std::unique_ptr<D> d(new D(&Window, std::forward<A>(Args)...));
  // Messages from the dialog appear in the main window's skinned message box, not in a box of the
  // dialog's own.
  d->Messages = Window.msgMain;
  return d;
}

}  // namespace

TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
  frmMain = this;
  BuildWindow();
  // The handlers are assigned only after BuildWindow has created every control they reach through
  // this.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
  FinishCreate();
}

TfrmMain::~TfrmMain() {
  // OnDestroy must run while the stores and controls still exist.
  BeforeDestruction();
  // The loader installed by BuildSkin captures this window and uses its skin data. It is cleared
  // only when this window installed it, so a loader set beforehand stays in place.
  if (OwnsSkinLoader) ReplacementSkinLoader = nullptr;
  if (frmMain == this) frmMain = nullptr;
}

// ---------------------------------------------------------------------------
// Window description

void TfrmMain::BuildWindow() {
  Name = "frmMain";
  SetCaption("Project Zint");
  Position = poScreenCenter;
  // The fixed positions below are laid out for a 772 by 566 client area.
  SetClientWidth(772);
  SetClientHeight(566);
  Font().SetName("MS Sans Serif");
  // The frame comes first: it takes the skin as soon as the skin data below loads it.
  lwLumenweaveForm1 = new TlwLumenweaveForm(this);
  lwLumenweaveForm1->Name = "lwLumenweaveForm1";
  lwLumenweaveForm1->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  lwLumenweaveForm1->DefCaptionFont.SetHeight(-15);
  lwLumenweaveForm1->DefInActiveCaptionFont.SetHeight(-15);

  BuildImageList();
  BuildToolbar();

  panBanner = MakePanel(this, this, "panBanner", alTop, 65, false);
  panBanner->SetBevelOuter(bvLowered);
  // The banner starts just below the 36-pixel toolbar, so the top-aligned panels stack as toolbar,
  // banner, header.
  panBanner->SetTop(lwSkinPanel1->Height());
  imgBanner = new TImage(this);
  imgBanner->Name = "imgBanner";
  imgBanner->SetParent(panBanner);
  imgBanner->SetBounds(334, 5, 105, 55);
  // The image takes the size of its picture. FormCreate then copies the image's bounds onto the
  // GIF animator so both fill the same place.
  imgBanner->SetAutoSize(true);
  imgBanner->OnClick = [this](TObject* s) { imgBannerClick(s); };
  gifBanner = new TVqGIFAnimator(this);
  gifBanner->Name = "gifBanner";
  gifBanner->SetParent(panBanner);
  gifBanner->SetBounds(334, 5, 105, 55);
  gifBanner->SetAnimate(true);
  gifBanner->OnClick = [this](TObject* s) { gifBannerClick(s); };

  BuildHeader();

  panLinks = MakePanel(this, this, "panLinks", alBottom, 36, true);
  lblLink1URL = new TlwSkinLinkLabel(this);
  lblLink1URL->Name = "lblLink1URL";
  lblLink1URL->SetParent(panLinks);
  lblLink1URL->SetLeft(13);
  lblLink1URL->SetTop(8);
  lblLink1URL->SetCaption("Project Zint");
  lblLink2URL = new TlwSkinLinkLabel(this);
  lblLink2URL->Name = "lblLink2URL";
  lblLink2URL->SetParent(panLinks);
  // Right-justified and sized to its text, it grows to the left from its right edge,
  // which mirrors the left label's 13-pixel margin.
  lblLink2URL->SetAlignment(taRightJustify);
  // The label ends at 723 + 36 = 759, which leaves 772 − 759 = 13 pixels to the right edge.
  lblLink2URL->SetBounds(723, 8, 36, 13);
  lblLink2URL->SetCaption("Project Zint");
  lblLink2URL->SetAnchors(akTop | akRight);
  lblLink1URL->OnClick = [this](TObject* s) { lblLink1URLClick(s); };
  lblLink2URL->OnClick = [this](TObject* s) { lblLink2URLClick(s); };

  // The left-aligned project list is created before the client-aligned page control, which then
  // takes the space that remains.
  BuildProjectList();

  pgcMain = new TlwSkinPageControl(this);
  pgcMain->Name = "pgcMain";
  pgcMain->SetParent(this);
  pgcMain->SetAlign(alClient);
  pgcMain->SetTabPosition(tpBottom);
  pgcMain->SetTabHeight(20);
  BuildTaskPage();
  BuildCalendarPage();

  msgMain = new TlwSkinMessage(this);
  msgMain->Name = "msgMain";

  // Carried for distributors' builds; the program itself opens neither.
  lwSkinOpenDialog1 = new TlwSkinOpenDialog(this);
  lwSkinOpenDialog1->Name = "lwSkinOpenDialog1";
  lwSkinOpenDialog1->SetTitle("Open file");
  lwSkinOpenDialog1->Filter = "Projects Files(*.pmp)|*.pmp";
  lwSkinSaveDialog1 = new TlwSkinSaveDialog(this);
  lwSkinSaveDialog1->Name = "lwSkinSaveDialog1";
  lwSkinSaveDialog1->SetTitle("Save file");
  lwSkinSaveDialog1->Filter = "Projects Files(*.pmp)|*.pmp";

  BuildPopupMenu();

  Timer1 = new TTimer(this);
  Timer1->Name = "Timer1";
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

  BuildSkin();
  // The message box and the file dialogs draw with the main skin, in a larger Arial.
  msgMain->DefaultFont().SetHeight(-15);
  msgMain->DefaultButtonFont().SetHeight(-15);
  // This has to follow BuildSkin, because lwSkinData1 is only created there.
  msgMain->SetSkinData(lwSkinData1);
  msgMain->SetCtrlSkinData(lwSkinData1);
  // The save dialog is handled through its open-dialog base so that one loop skins both.
  for (TlwSkinOpenDialog* d : {static_cast<TlwSkinOpenDialog*>(lwSkinOpenDialog1),
                               static_cast<TlwSkinOpenDialog*>(lwSkinSaveDialog1)}) {
    d->SetSkinData(lwSkinData1);
    d->SetCtrlSkinData(lwSkinData1);
  }
}

// The built-in skin travels inside the executable as the resource "BUILTINSKIN"; a
// "dbskin.dat" from the settings replaces it for every window.
void TfrmMain::BuildSkin() {
  lwCompressedStoredSkin1 = new TlwCompressedStoredSkin(this);
  lwCompressedStoredSkin1->Name = "lwCompressedStoredSkin1";
  lwSkinData1 = new TlwSkinData(this);
  lwSkinData1->Name = "lwSkinData1";
  // A damaged skin, whether its file header or its packed data, leaves the built-in look of
  // every control and is reported; the window still opens.
  try {
    lwReadPackedSkinResource(*lwCompressedStoredSkin1, "BUILTINSKIN");
  } catch (...) {
    Application->HandleException(this);
  }
  // This is a separate try block, so the skin data is still connected even when reading the
  // resource failed.
  try {
    lwSkinData1->SetCompressedStoredSkin(lwCompressedStoredSkin1);
  } catch (...) {
    Application->HandleException(this);
  }
  // A loader already installed (a test's spy) stays in place.
  if (!ReplacementSkinLoader) {
    // Applies a packed skin file to this window's skin data.
    ReplacementSkinLoader = [this](const std::string& Path) {
      try {
        lwSkinData1->ApplyPackedSkinFile(Path);
      } catch (...) {
        // A damaged file has already dropped the skin it was to replace: the program's
        // own comes back.
        lwSkinData1->ApplyStoredSkin(*lwCompressedStoredSkin1);
        // The caller still receives the original error after the built-in skin has been restored.
        throw;
      }
    };
    // Tells the destructor that this window installed the loader and must remove it.
    OwnsSkinLoader = true;
  }
}

void TfrmMain::BuildToolbar() {
  lwSkinPanel1 = MakePanel(this, this, "lwSkinPanel1", alTop, 36, true);
  btn1 = MakeButton(this, lwSkinPanel1, "btn1", "New Project", 6, 5, 99);
  btnSave = MakeButton(this, lwSkinPanel1, "btnSave", "Save Changes", 109, 5, 98);
  btnHelp = MakeButton(this, lwSkinPanel1, "btnHelp", "Help", 211, 5, 98);
  btnUpdate = MakeButton(this, lwSkinPanel1, "btnUpdate", "Check Updates", 313, 5, 99);
  btnMakeMoney = MakeButton(this, lwSkinPanel1, "btnMakeMoney", "Make Money", 416, 5, 98);
  btnSave->OnClick = [this](TObject* s) { btnSaveClick(s); };
  btn1->OnClick = [this](TObject* s) { btn1Click(s); };
  btnHelp->OnClick = [this](TObject* s) { btnHelpClick(s); };
  btnUpdate->OnClick = [this](TObject* s) { btnUpdateClick(s); };
  btnMakeMoney->OnClick = [this](TObject* s) { btnMakeMoneyClick(s); };
}

void TfrmMain::BuildHeader() {
  lwSkinPanel2 = MakePanel(this, this, "lwSkinPanel2", alTop, 87, true);
  // The header sits below the toolbar and the banner: 36 + 65 = 101 pixels from the top.
  lwSkinPanel2->SetTop(lwSkinPanel1->Height() + panBanner->Height());
  lwSkinBevel1 = new TlwSkinBevel(this);
  lwSkinBevel1->Name = "lwSkinBevel1";
  lwSkinBevel1->SetParent(lwSkinPanel2);
  lwSkinBevel1->SetBounds(10, 13, 752, 62);
  lwSkinBevel1->SetShape(bsFrame);
  lwSkinBevel1->SetAnchors(akLeft | akTop | akRight);
  lblProjName = MakeLabel(this, lwSkinPanel2, "lblProjName", "Project Name:  ", 23, 22);
  lblProgress = MakeLabel(this, lwSkinPanel2, "lblProgress", "Progress:", 25, 44);
  lblStartDate = MakeLabel(this, lwSkinPanel2, "lblStartDate", "Start Date:", 480, 22);
  lblStartDate->SetAnchors(akTop | akRight);
  lblEndDate = MakeLabel(this, lwSkinPanel2, "lblEndDate", "End Date:", 607, 22);
  lblEndDate->SetAnchors(akTop | akRight);
  MainGauge = new TlwSkinGauge(this);
  MainGauge->Name = "MainGauge";
  MainGauge->SetParent(lwSkinPanel2);
  MainGauge->SetBounds(96, 43, 652, 19);
  MainGauge->SetAnchors(akLeft | akTop | akRight);
  MainGauge->SetMinValue(0);
  MainGauge->SetMaxValue(100);
  MainGauge->SetValue(0);
  MainGauge->SetShowProgressText(true);
  MainGauge->SetShowPercent(true);
}

namespace {
// A vertical bar at the right and a horizontal one at the bottom of Parent, for a view that
// fills the rest; both start hidden and show when the view needs them.
void MakeViewBars(TComponent* Owner, TWinControl* Parent, const std::string& Name,
                  TlwSkinScrollBar*& V, TlwSkinScrollBar*& H) {
  // Both bars are created before the view that uses them and are attached to it by the caller
  // through SetVScrollBar and SetHScrollBar.
  V = new TlwSkinScrollBar(Owner);
  V->Name = Name + "VBar";
  V->SetKind(sbVertical);
  V->SetVisible(false);
  V->SetParent(Parent);
  V->SetAlign(alRight);
  H = new TlwSkinScrollBar(Owner);
  H->Name = Name + "HBar";
  H->SetVisible(false);
  H->SetParent(Parent);
  H->SetAlign(alBottom);
}
}  // namespace

void TfrmMain::BuildProjectList() {
  lwSkinGroupBox1 = new TlwSkinGroupBox(this);
  lwSkinGroupBox1->Name = "lwSkinGroupBox1";
  lwSkinGroupBox1->SetParent(this);
  lwSkinGroupBox1->SetWidth(201);
  lwSkinGroupBox1->SetAlign(alLeft);
  lwSkinGroupBox1->SetCaption("Projects");
  MakeViewBars(this, lwSkinGroupBox1, "tvwMain", tvwMainVBar, tvwMainHBar);
  tvwMain = new TlwSkinTreeView(this);
  tvwMain->Name = "tvwMain";
  tvwMain->SetParent(lwSkinGroupBox1);
  tvwMain->SetAlign(alClient);
  tvwMain->SetVScrollBar(tvwMainVBar);
  tvwMain->SetHScrollBar(tvwMainHBar);
  tvwMain->SetImages(ImageList1);
  tvwMain->ReadOnly = true;
  tvwMain->SetHideSelection(false);
  tvwMain->RightClickSelect = true;
  tvwMain->SetIndent(19);
  tvwMain->OnChange = [this](TObject* s, TTreeNode* n) { tvwMainChange(s, n); };
  tvwMain->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { tvwMainKeyDown(s, k, sh); };

  lwSkinSplitter1 = new TlwSkinSplitter(this);
  lwSkinSplitter1->Name = "lwSkinSplitter1";
  lwSkinSplitter1->SetParent(this);
  // The splitter is placed at the group box's right edge (201), so among the left-aligned controls
  // it comes right after the list.
  lwSkinSplitter1->SetLeft(lwSkinGroupBox1->Width());
  lwSkinSplitter1->SetWidth(10);
  lwSkinSplitter1->SetAlign(alLeft);
  lwSkinSplitter1->MinSize = 10;
}

void TfrmMain::BuildTaskPage() {
  lwSkinTabSheet1 = new TlwSkinTabSheet(this);
  lwSkinTabSheet1->Name = "lwSkinTabSheet1";
  lwSkinTabSheet1->SetPageControl(pgcMain);
  lwSkinTabSheet1->SetCaption("Tasks");

  lwSkinPanel5 = MakePanel(this, lwSkinTabSheet1, "lwSkinPanel5", alBottom, 44, true);
  btnAdd = MakeButton(this, lwSkinPanel5, "btnAdd", "Add New Task", 6, 9, 110);
  btnEdit = MakeButton(this, lwSkinPanel5, "btnEdit", "Edit Selected Task", 119, 9, 133);
  btnRemove = MakeButton(this, lwSkinPanel5, "btnRemove", "Remove Selected Task", 255, 9, 150);
  // Anchored to the bottom-left, the buttons stay on the bottom panel when the page is resized.
  for (auto* b : {btnAdd, btnEdit, btnRemove}) b->SetAnchors(akLeft | akBottom);
  btnAdd->OnClick = [this](TObject* s) { btnAddClick(s); };
  btnEdit->OnClick = [this](TObject* s) { btnEditClick(s); };
  btnRemove->OnClick = [this](TObject* s) { btnRemoveClick(s); };

  MakeViewBars(this, lwSkinTabSheet1, "lvwItems", lvwItemsVBar, lvwItemsHBar);
  lvwItems = new TlwSkinListView(this);
  lvwItems->Name = "lvwItems";
  lvwItems->SetParent(lwSkinTabSheet1);
  lvwItems->SetAlign(alClient);
  lvwItems->SetVScrollBar(lvwItemsVBar);
  lvwItems->SetHScrollBar(lvwItemsHBar);
  lvwItems->SetCheckboxes(true);
  lvwItems->SetGridLines(true);
  lvwItems->SetRowSelect(true);
  lvwItems->ReadOnly = true;
  lvwItems->SetHideSelection(false);
  lvwItems->OnChange = [this](TObject* s, TListItem* i, TItemChange c) { lvwItemsChange(s, i, c); };
  lvwItems->OnDblClick = [this](TObject* s) { lvwItemsDblClick(s); };
  lvwItems->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { lvwItemsKeyDown(s, k, sh); };
  struct Col { const char* Caption; int Width; bool Fill; };
  // Done, Start Date and End Date have fixed widths of 40, 100 and 100 pixels. The two text
  // columns auto-size and share whatever width is left.
  for (const Col& c : {Col{"Done", 40, false}, Col{"Task Description", 0, true},
                       Col{"Task Notes", 0, true}, Col{"Start Date", 100, false},
                       Col{"End Date", 100, false}}) {
    // The Done column carries the checkbox. ShowProject leaves its caption empty, so the column
    // shows only the check.
    TListColumn* col = lvwItems->Columns().Add();
    col->SetCaption(c.Caption);
    if (c.Fill)
      col->SetAutoSize(true);
    else
      col->SetWidth(c.Width);
  }
}

void TfrmMain::BuildCalendarPage() {
  lwSkinTabSheet2 = new TlwSkinTabSheet(this);
  lwSkinTabSheet2->Name = "lwSkinTabSheet2";
  lwSkinTabSheet2->SetPageControl(pgcMain);
  lwSkinTabSheet2->SetCaption("Calendar");

  lwSkinMonthCalendar1 = new TlwSkinMonthCalendar(this);
  lwSkinMonthCalendar1->Name = "lwSkinMonthCalendar1";
  lwSkinMonthCalendar1->SetParent(lwSkinTabSheet2);
  lwSkinMonthCalendar1->SetBounds(10, 12, 200, 150);
  lwSkinMonthCalendar1->SetDate(EncodeDate(kCalendarYear, kCalendarMonth, kCalendarDay));
  // A click on a day number updates the planner rows straight away. The timer covers date changes
  // that raise no event.
  lwSkinMonthCalendar1->OnNumberClick = [this](TObject*) { RefreshDay(); };
  // The month and year buttons change the date without telling us; from the first
  // time the pointer crosses the calendar the rows follow it every second.
  lwSkinMonthCalendar1->OnMouseEnter = [this](TObject*) { Timer1->SetEnabled(true); };
  lwSkinMonthCalendar1->OnMouseLeave = [this](TObject*) { Timer1->SetEnabled(true); };

  // 300 pixels is only the starting width; SizePlannerPanel recomputes it on create and on every
  // resize.
  lwSkinPanel6 = MakePanel(this, lwSkinTabSheet2, "lwSkinPanel6", alRight, 300, false);
  lwSkinPanel7 = MakePanel(this, lwSkinPanel6, "lwSkinPanel7", alBottom, 40, false);
  btnEditHour = MakeButton(this, lwSkinPanel7, "btnEditHour", "Edit selected action", 2, 8, 133);
  lwSkinButton3 = MakeButton(this, lwSkinPanel7, "lwSkinButton3", "Clear selected action", 138, 8, 150);
  for (auto* b : {btnEditHour, lwSkinButton3}) b->SetAnchors(akLeft | akBottom);
  btnEditHour->OnClick = [this](TObject* s) { btnEditHourClick(s); };
  lwSkinButton3->OnClick = [this](TObject* s) { lwSkinButton3Click(s); };

  MakeViewBars(this, lwSkinPanel6, "lvwToDo", lvwToDoVBar, lvwToDoHBar);
  lvwToDo = new TlwSkinListView(this);
  lvwToDo->Name = "lvwToDo";
  lvwToDo->SetParent(lwSkinPanel6);
  lvwToDo->SetAlign(alClient);
  lvwToDo->SetVScrollBar(lvwToDoVBar);
  lvwToDo->SetHScrollBar(lvwToDoHBar);
  lvwToDo->SetGridLines(true);
  lvwToDo->SetRowSelect(true);
  lvwToDo->ReadOnly = true;
  lvwToDo->SetHideSelection(false);
  lvwToDo->SetColumnClick(false);
  lvwToDo->OnDblClick = [this](TObject* s) { lvwToDoDblClick(s); };
  // The Hour column shows the caption that RefreshDay combines with the day to look up stored
  // actions.
  TListColumn* hour = lvwToDo->Columns().Add();
  hour->SetCaption("Hour");
  hour->SetWidth(60);
  TListColumn* action = lvwToDo->Columns().Add();
  action->SetCaption("Action");
  action->SetAutoSize(true);
}

// Draws the tree's two 16 x 16 images on white: a yellow folder and a green book.
void TfrmMain::BuildImageList() {
  ImageList1 = new TImageList(this);
  ImageList1->Name = "ImageList1";
  ImageList1->SetWidth(16);
  ImageList1->SetHeight(16);
  // Each image is drawn on a white background and added with white as the mask colour, so white
  // becomes transparent. The first image added is index 0 (folder, used for categories) and the
  // second is index 1 (book, used for projects).
  auto make = [this](auto&& draw) {
    TBitmap bmp;
    bmp.SetSize(16, 16);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(TRect{0, 0, 16, 16});
    draw(c);
    ImageList1->AddMasked(bmp, clWhite);
  };
  make([](TCanvas& c) {
    c.Pen().SetColor(TColor(0x0080A0));  // dark olive outline
    c.Brush().SetColor(TColor(0x30C8F8));  // folder tab
    c.Rectangle(TRect{1, 3, 7, 6});
    c.Brush().SetColor(TColor(0x40D8FF));  // folder body
    c.Rectangle(TRect{1, 5, 15, 14});
  });
  make([](TCanvas& c) {
    c.Pen().SetColor(TColor(0x005000));
    c.Brush().SetColor(TColor(0x20A020));  // cover
    c.Rectangle(TRect{3, 1, 14, 15});
    c.Brush().SetColor(TColor(0xF0F0F0));  // pages
    c.Rectangle(TRect{12, 2, 14, 14});
    c.Pen().SetColor(TColor(0x106010));  // spine
    c.MoveTo(5, 1);
    c.LineTo(5, 15);
  });
}

void TfrmMain::BuildPopupMenu() {
  lwSkinPopupMenu1 = new TlwSkinPopupMenu(this);
  lwSkinPopupMenu1->Name = "lwSkinPopupMenu1";
  auto item = [this](const char* ItemName, const char* Caption) {
    auto* m = new TMenuItem(this);
    m->Name = ItemName;
    m->Caption = Caption;
    lwSkinPopupMenu1->Add(m);
    return m;
  };
  NewCategory1 = item("NewCategory1", "New Category");
  // A caption of "-" makes this item a separator line.
  N1 = item("N1", "-");
  AddProject1 = item("AddProject1", "New Project");
  Rename1 = item("Rename1", "Edit");
  Delete1 = item("Delete1", "Delete");
  NewCategory1->OnClick = [this](TObject* s) { NewCategory1Click(s); };
  AddProject1->OnClick = [this](TObject* s) { AddProject1Click(s); };
  Rename1->OnClick = [this](TObject* s) { Rename1Click(s); };
  Delete1->OnClick = [this](TObject* s) { Delete1Click(s); };
  // Right-click selection is on for the tree, so the menu's commands act on the node under the
  // pointer.
  tvwMain->SetPopupMenu(lwSkinPopupMenu1);
}

// ---------------------------------------------------------------------------
// Lifecycle

template <class F>
void TfrmMain::StartupStep(F&& Step) {
  try {
    // Any exception is reported through the application's handler and then swallowed. A failing
    // startup step does not stop the steps after it.
    Step();
  } catch (...) {
    Application->HandleException(this);
  }
}

template <class F>
void TfrmMain::LoadDataFile(const char* FileName, F&& Load) {
  try {
    // A false result means the file was read only up to a NUL byte. The entry is marked as partly
    // read so the later messages use the partial wording.
    if (!Load())
      UnreadDataFiles.push_back(
          {FileName,
           FileErrorText("read all of", ExeFolder() + FileName,
                         "Only the text before a NUL byte in it was read"),
           true});
  } catch (const EStoreError& e) {
    // A store error is only recorded here; its text is shown with the other unread files when the
    // window is first shown.
    UnreadDataFiles.push_back({FileName, e.what()});
  } catch (...) {
    // Any other failure is recorded and also reported immediately.
    UnreadDataFiles.push_back({FileName, FileErrorText("read", ExeFolder() + FileName, "")});
    Application->HandleException(this);
  }
}

void TfrmMain::FormCreate(TObject*) {
  // imgBanner has already auto-sized to its picture, so the animator takes the same rectangle.
  gifBanner->SetBounds(imgBanner->Left(), imgBanner->Top(), imgBanner->Width(),
                       imgBanner->Height());
  SizePlannerPanel();
  StartupStep([this] { LoadBranding(); });
  // The stores exist whatever happens while reading the files.
  Hours = std::make_unique<THours>();
  // Whatever LoadDataFile records, Hours exists afterwards, so later code can use it without a
  // null check.
  LoadDataFile(HoursFileName, [this] { return Hours->LoadHours(); });
  // The rows go in with the list's drawing held back, which needs its window.
  lvwToDo->HandleNeeded();
  lvwToDo->Items().BeginUpdate();
  // Rows 1 to 24 get captions such as "1:00 AM", "12:00 M" and "12:00 PM". Each row gets one empty
  // sub-item, which RefreshDay overwrites by index 0.
  for (int n = 1; n <= kHourRows; ++n) {
    TListItem* row = lvwToDo->Items().Add();
    row->SetCaption(HourLabel(n));
    row->SubItems().Add("");
  }
  lvwToDo->Items().EndUpdate();
  // This runs only after the rows and the hours store both exist, because RefreshDay fills the
  // existing rows from the store.
  StartupStep([this] { RefreshDay(); });
  pgcMain->SetActivePageIndex(0);
  Projects = std::make_unique<TProjects>();
  // Categories are loaded before projects. RefreshTree lists only projects whose category matches
  // an entry in Categories exactly.
  LoadDataFile(CategoriesFileName, [this] { return Projects->LoadCategories(); });
  LoadDataFile(ProjectsFileName, [this] { return Projects->LoadProjects(); });
  StartupStep([this] { RefreshTree(""); });
}

void TfrmMain::FormShow(TObject*) {
  CenterBanner();
  // Told over the shown window, and only the first time it is shown.
  if (!FUnreadToldOnce) {
    FUnreadToldOnce = true;
    TellUnreadDataFiles();
  }
}

void TfrmMain::TellUnreadDataFiles() {
  // With nothing recorded, no message is shown.
  if (UnreadDataFiles.empty()) return;
  std::string text;
  bool partly = false;
  for (const TUnreadDataFile& f : UnreadDataFiles) {
    text += f.Reason + ".\n";
    // If any file was only partly read, the closing text uses the partial wording. For example,
    // one unreadable file and one partial file give "What could not be read is not shown."
    partly = partly || f.Partly;
  }
  if (UnreadDataFiles.size() == 1)
    text += std::string(partly ? "\nThe rest of it is not shown." : "\nIts contents are not shown.") +
            "\n\"Save Changes\" will not replace the file unless you confirm it.";
  else
    text += std::string(partly ? "\nWhat could not be read is not shown." : "\nTheir contents are not shown.") +
            "\n\"Save Changes\" will not replace these files unless you confirm it.";
  msgMain->MessageDlg(text, mtWarning, mbOK);
}

void TfrmMain::FormResize(TObject*) {
  CenterBanner();
  SizePlannerPanel();
}

void TfrmMain::FormCloseQuery(TObject*, bool& CanClose) {
  // Controls torn down after this raise change notifications that must be ignored.
  Updating = true;
  CanClose = true;
}

void TfrmMain::FormDestroy(TObject*) {
  // CurrentProject points into the projects store, so it is cleared once the store is released.
  Projects.reset();
  Hours.reset();
  CurrentProject = nullptr;
}

template <class F>
void TfrmMain::SaveDataFile(const char* FileName, F&& Save) {
  // Each unread file is matched by its file name; only a file listed at startup raises the
  // question.
  auto unread = std::find_if(UnreadDataFiles.begin(), UnreadDataFiles.end(),
                             [&](const TUnreadDataFile& f) { return f.FileName == FileName; });
  if (unread != UnreadDataFiles.end()) {
    // Asked every time until it is replaced; No (also Enter and Escape) keeps it.
    const std::string name = "\"" + std::string(FileName) + "\"";
    const std::string question =
        name +
        (unread->Partly ? " was only partly read when the program started:\n"
                          "the text after a NUL byte in it is not shown.\n"
                          "Replacing it now loses that text.\n\n"
                        : " could not be read when the program started,\n"
                          "so none of its contents are shown.\n"
                          "Replacing it now loses everything it holds.\n\n") +
        "Replace " + name + " anyway?";
    if (msgMain->MessageDlg(question, mtWarning, mbYes | mbNo, mbNo) != mrYes) return;
  }
  // If Save throws, the file stays listed and the question is asked again on the next save.
  Save();
  if (unread != UnreadDataFiles.end()) UnreadDataFiles.erase(unread);
}

void TfrmMain::btnSaveClick(TObject*) {
  // Each file is handled on its own: answering No for one file still lets the other two be saved.
  SaveDataFile(CategoriesFileName, [this] { Projects->SaveCategories(); });
  SaveDataFile(ProjectsFileName, [this] { Projects->SaveProjects(); });
  SaveDataFile(HoursFileName, [this] { Hours->SaveHours(); });
}

void TfrmMain::Timer1Timer(TObject*) { RefreshDay(); }

void TfrmMain::CenterBanner() {
  // Each size is halved on its own (dropping the remainder) before subtracting, so a
  // picture larger than the panel is clipped evenly on both sides.
  for (TControl* c : {static_cast<TControl*>(imgBanner), static_cast<TControl*>(gifBanner)}) {
    // With the panel 772 wide and the picture 105 by 55 in a 65-high panel, left = 386 − 52 = 334
    // and top = 32 − 27 = 5. These match the bounds given when the banner was built.
    c->SetLeft(panBanner->Width() / 2 - c->Width() / 2);
    c->SetTop(panBanner->Height() / 2 - c->Height() / 2);
  }
}

void TfrmMain::SizePlannerPanel() {
  // Leaves a 10-pixel gap to the right of the calendar whatever the window's width.
  int w = lwSkinTabSheet2->Width() -
          (lwSkinMonthCalendar1->Left() + lwSkinMonthCalendar1->Width() + 10);
  // The calendar sits at left 10 and is 200 wide, so a 560-pixel sheet gives 560 − (10 + 200 + 10)
  // = 340.
  lwSkinPanel6->SetWidth(w);
}

// ---------------------------------------------------------------------------
// Project tree and task pane

void TfrmMain::RefreshTree(const std::string& ProjectName) {
  Updating = true;
  ClearProjectView();
  tvwMain->Items().BeginUpdate();
  tvwMain->Items().Clear();
  // The tree follows the order of Categories. A project whose category is not listed there gets no
  // node.
  for (const std::string& category : Projects->Categories) {
    TTreeNode* root = tvwMain->Items().Add(nullptr, category);
    root->SetImageIndex(0);
    root->SetSelectedIndex(0);
    bool hasChildren = false;
    for (int i = 0; i < Projects->Count(); ++i) {
      TProject* p = Projects->Items(i);
      if (p->Category != category) continue;
      TTreeNode* node = tvwMain->Items().Add(root, p->Name);
      node->SetImageIndex(1);
      node->SetSelectedIndex(1);
      hasChildren = true;
      // An empty name selects nothing. Otherwise every project whose name matches exactly is
      // selected in turn, and the last match remains selected.
      if (!ProjectName.empty() && p->Name == ProjectName) tvwMain->SetSelected(node);
    }
    // Only categories that have projects are expanded.
    if (hasChildren) root->Expand(false);
  }
  tvwMain->Items().EndUpdate();
  Updating = false;
}

void TfrmMain::tvwMainChange(TObject*, TTreeNode* Node) {
  if (Updating || !Node) return;
  // Only project nodes have a parent; selecting a category node empties the task pane.
  if (Node->Parent()) {
    int index = -1;
    CurrentProject = Projects->FindProjectByName(Node->Text(), index);
    if (CurrentProject) ShowProject();
  } else {
    ClearProjectView();
  }
}

namespace {
std::string ProgressText(const TProject& p) {
  // For example, 3 of 5 tasks done gives "3/5 tasks  ".
  return std::to_string(p.DoneCount()) + "/" + std::to_string(p.Tasks.Count()) + " tasks  ";
}
// A date entry left unfilled keeps its slashes between blanks; it counts as no date.
std::string ShownDate(const std::string& Date) {
  return Date.find(" /") == std::string::npos ? Date : std::string();
}
}  // namespace

void TfrmMain::SetProgress(int Value, const std::string& Text) {
  MainGauge->SetValue(Value);
  MainGauge->SetProgressText(Text);
}

void TfrmMain::ShowProject() {
  // Updating stays set while the rows are rebuilt, so the checkbox states set below do not reach
  // lvwItemsChange and are not written back to the tasks.
  Updating = true;
  TProject& p = *CurrentProject;
  lvwItems->Items().BeginUpdate();
  lvwItems->Items().Clear();
  // Rows are added in task order, so row i is always task i. Editing, removing and checking tasks
  // all depend on this.
  for (int i = 0; i < p.Tasks.Count(); ++i) {
    const TTask& t = *p.Tasks.Items(i);
    TListItem* row = lvwItems->Items().Add();
    row->SetCaption("");
    row->SubItems().Add(t.Description);
    row->SubItems().Add(t.Notes);
    row->SubItems().Add(ShownDate(t.StartDate));
    row->SubItems().Add(ShownDate(t.EndDate));
    row->SetChecked(t.Done);
  }
  lvwItems->Items().EndUpdate();
  lblProjName->SetCaption("Project Name:  " + p.Name);
  // Unlike task dates, which are only hidden, a blank project date is cleared in the project
  // itself, so the next save writes it empty.
  if (!p.StartDate.empty() && p.StartDate.find(" /") != std::string::npos) p.StartDate.clear();
  if (!p.EndDate.empty() && p.EndDate.find(" /") != std::string::npos) p.EndDate.clear();
  lblStartDate->SetCaption("Start Date:  " + p.StartDate);
  lblEndDate->SetCaption("End Date:  " + p.EndDate);
  SetProgress(p.DonePercent(), ProgressText(p));
  Updating = false;
}

void TfrmMain::ClearProjectView() {
  Updating = true;
  lvwItems->Items().Clear();
  // The caption drops back to its bare prefix, which btnAddClick uses to recognise that no project
  // is shown. CurrentProject itself is left unchanged.
  lblProjName->SetCaption("Project Name:  ");
  lblStartDate->SetCaption("Start Date: ");
  lblEndDate->SetCaption("End Date: ");
  SetProgress(0, "0/0 tasks  ");
  Updating = false;
}

// ---------------------------------------------------------------------------
// Day planner

std::string TfrmMain::HourLabel(int Row) {
  // Row 9 gives "9:00 AM", row 12 gives "12:00 M", row 13 gives "1:00 PM" and row 24 gives "12:00
  // PM".
  if (Row < 12) return std::to_string(Row) + ":00 AM";
  if (Row == 12) return "12:00 M";
  return std::to_string(Row - 12) + ":00 PM";
}

std::string TfrmMain::DayText() const {
  // The user's short date format from the regional settings, date part only.
  int y = 0, m = 0, d = 0;
  DecodeDate(lwSkinMonthCalendar1->Date(), y, m, d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  char buf[128];
  int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, sizeof buf);
  // GetDateFormatA's count includes the terminating NUL, which n − 1 drops. A failed call returns
  // 0 and yields an empty day.
  return n > 0 ? std::string(buf, n - 1) : std::string();
}

void TfrmMain::RefreshDay() {
  const std::string day = DayText();
  lvwToDo->Items().BeginUpdate();
  for (int i = 0; i < lvwToDo->Items().Count(); ++i) {
    TListItem* row = lvwToDo->Items().Item(i);
    // The key is the day text, a dash and the row caption. This is the same Day-Hour label under
    // which btnEditHourClick adds entries.
    int found = Hours->IndexOf(day + "-" + row->Caption());
    // An hour with no stored action is shown blank, so rows left over from the previous day are
    // cleared.
    row->SubItems().SetString(0, found >= 0 ? Hours->Items(found)->Action : std::string());
  }
  lvwToDo->Items().EndUpdate();
}

// ---------------------------------------------------------------------------
// Commands

int TfrmMain::Inform(const std::string& Text, bool WithCancel) {
  // Callers that pass WithCancel treat only mrOk as consent.
  return msgMain->MessageDlg(Text, mtInformation, WithCancel ? mbOKCancel : mbOK);
}

void TfrmMain::UpdateProgress() {
  // Requires CurrentProject to be set; callers reach this only after a task row has been acted on.
  SetProgress(CurrentProject->DonePercent(), ProgressText(*CurrentProject));
}

void TfrmMain::btn1Click(TObject*) { NewProject(); }
void TfrmMain::AddProject1Click(TObject*) { NewProject(); }

void TfrmMain::NewProject() {
  auto dlg = NewDialog<TfrmCreateProject>(*this, Projects->Categories);
  // The date fields start empty rather than with whatever the dialog's controls hold.
  dlg->edtStartDate->SetText("");
  dlg->edtEndDate->SetText("");
  if (dlg->ShowModal() != mrOk) return;
  auto p = std::make_unique<TProject>();
  p->Name = dlg->edtName->Text();
  p->Category = dlg->cbxCategories->Text();
  p->StartDate = dlg->edtStartDate->Text();
  p->EndDate = dlg->edtEndDate->Text();
  if (dlg->chkDefault->Checked())
    p->LoadDefaultTasks();
  else
    p->ClearTasks();
  TProject* added = p.get();
  // The project is stored under its name as label, and CurrentProject keeps pointing at it after
  // ownership moves into the store.
  Projects->Add(added->Name, std::move(p));
  CurrentProject = added;
  // The tree is rebuilt with the new project selected.
  RefreshTree(added->Name);
}

void TfrmMain::NewCategory1Click(TObject*) {
  auto dlg = NewDialog<TfrmCategory>(*this);
  dlg->SetCaption("Add new category");
  if (dlg->ShowModal() != mrOk) return;
  const std::string name = dlg->edtName->Text();
  // A name that differs only in letter case is taken as the same category.
  if (Projects->IndexOfCategory(name) >= 0) return;
  // The new category goes to the end of the list and therefore appears last in the tree.
  Projects->Categories.push_back(name);
  RefreshTree("");
}

void TfrmMain::Rename1Click(TObject*) {
  TTreeNode* node = tvwMain->Selected();
  if (!node) return;
  if (node->Parent())
    EditProject(node);
  else
    EditCategory(node);
}

void TfrmMain::EditProject(TTreeNode* Node) {
  int index = -1;
  TProject* p = Projects->FindProjectByName(Node->Text(), index);
  if (!p) return;
  auto dlg = NewDialog<TfrmCreateProject>(*this, Projects->Categories);
  dlg->SetCaption("Edit current project");
  dlg->edtName->SetText(p->Name);
  TStringList& items = dlg->cbxCategories->Items();
  // If none of the combo's entries matches the project's category case-insensitively, the first
  // entry is picked; with no entries, nothing is.
  int pick = items.Count() > 0 ? 0 : -1;
  for (int i = 0; i < items.Count(); ++i)
    if (SameTextAnsi(items.Strings(i), p->Category)) {
      pick = i;
      break;
    }
  dlg->cbxCategories->SetItemIndex(pick);
  dlg->edtStartDate->SetText(p->StartDate);
  dlg->edtEndDate->SetText(p->EndDate);
  // The default-tasks choice applies only to new projects, so it is hidden when editing.
  dlg->chkDefault->SetVisible(false);
  if (dlg->ShowModal() != mrOk) return;
  p->Name = dlg->edtName->Text();
  p->Category = dlg->cbxCategories->Text();
  p->StartDate = dlg->edtStartDate->Text();
  p->EndDate = dlg->edtEndDate->Text();
  // The store's label follows the new name, which later name lookups go by.
  Projects->SetLabel(index, p->Name);
  RefreshTree(p->Name);
}

void TfrmMain::EditCategory(TTreeNode* Node) {
  const int index = Projects->IndexOfCategory(Node->Text());
  if (index < 0) return;
  auto dlg = NewDialog<TfrmCategory>(*this);
  dlg->SetCaption("Edit category");
  dlg->edtName->SetText(Node->Text());
  if (dlg->ShowModal() != mrOk) return;
  // The old name is copied before it is overwritten, because the loop below needs it to find the
  // projects that follow the rename.
  const std::string oldName = Projects->Categories[index];
  const std::string newName = dlg->edtName->Text();
  Projects->Categories[index] = newName;
  for (int i = 0; i < Projects->Count(); ++i)
    if (Projects->Items(i)->Category == oldName) Projects->Items(i)->Category = newName;
  RefreshTree("");
}

void TfrmMain::Delete1Click(TObject*) {
  TTreeNode* node = tvwMain->Selected();
  if (!node) return;
  if (node->Parent()) {
    int index = -1;
    // If the selected name no longer matches a project, nothing is asked and nothing is deleted.
    if (!Projects->FindProjectByName(node->Text(), index)) return;
    if (Inform("Are you sure to delete current project?", true) != mrOk) return;
    Updating = true;
    Projects->Delete(index);
    RefreshTree("");
    Updating = false;
    return;
  }
  const std::string name = node->Text();
  if (Inform("Are you sure to delete current category?", true) != mrOk) return;
  Updating = true;
  // A category is deleted only if no project uses it with exactly that name; otherwise the user is
  // told and the category stays.
  for (int i = 0; i < Projects->Count(); ++i)
    if (Projects->Items(i)->Category == name) {
      Inform("You can't delete a category with asociated projects! Please remove first the "
             "projects and try again.",
             true);
      Updating = false;
      return;
    }
  const int index = Projects->IndexOfCategory(name);
  // The category is located again through IndexOfCategory, which may match a different letter case
  // than the node's text.
  if (index >= 0) Projects->Categories.erase(Projects->Categories.begin() + index);
  RefreshTree("");
  Updating = false;
}

void TfrmMain::tvwMainKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_DELETE) Delete1Click(Sender);
}

void TfrmMain::btnAddClick(TObject*) {
  // A shown project's caption is "Project Name:" followed by its name. Only the cleared view, or a
  // project with an empty name, trims down to the bare prefix.
  if (TrimCtl(lblProjName->Caption()) == "Project Name:") {
    Inform("You have to create a new project or open an existing before add tasks!");
    return;
  }
  auto dlg = NewDialog<TfrmTask>(*this);
  dlg->edtStartDate->SetText("");
  dlg->edtEndDate->SetText("");
  dlg->SetCaption("Add task");
  if (dlg->ShowModal() != mrOk) return;
  const std::string description = dlg->edtName->Text();
  // The task is stored under its description and appended, so it becomes the last row after
  // ShowProject.
  CurrentProject->Tasks.Add(
      description, std::make_unique<TTask>(dlg->chkDone->Checked(), description,
                                           dlg->memNotes->Text(), dlg->edtStartDate->Text(),
                                           dlg->edtEndDate->Text()));
  ShowProject();
}

void TfrmMain::btnEditClick(TObject*) {
  if (lvwItems->Items().Count() == 0) {
    Inform("There is not tasks to edit!");
    return;
  }
  const int row = lvwItems->ItemIndex();
  if (row < 0) {
    Inform("Please select a task to edit!");
    return;
  }
  // The selected row is used directly as the task index, which relies on ShowProject's
  // row-per-task order.
  TTask* t = CurrentProject->Tasks.Items(row);
  auto dlg = NewDialog<TfrmTask>(*this);
  dlg->SetCaption("Edit task");
  dlg->edtName->SetText(t->Description);
  dlg->memNotes->SetText(t->Notes);
  dlg->chkDone->SetChecked(t->Done);
  dlg->edtStartDate->SetText(t->StartDate);
  dlg->edtEndDate->SetText(t->EndDate);
  if (dlg->ShowModal() != mrOk) return;
  t->Description = dlg->edtName->Text();
  t->Notes = dlg->memNotes->Text();
  t->Done = dlg->chkDone->Checked();
  t->StartDate = dlg->edtStartDate->Text();
  t->EndDate = dlg->edtEndDate->Text();
  ShowProject();
  // ShowProject rebuilt the rows, so the edited row's selection is restored by its index.
  lvwItems->SetItemIndex(row);
}

void TfrmMain::btnRemoveClick(TObject*) {
  if (lvwItems->Items().Count() == 0) {
    Inform("There is not tasks to remove!");
    return;
  }
  const int row = lvwItems->ItemIndex();
  if (row < 0) {
    Inform("Please select a task to remove!");
    return;
  }
  if (Inform("Are you sure do you want remove this taks?", true) != mrOk) return;
  // The store task and the list row are removed at the same index, which keeps rows and tasks
  // aligned without a full rebuild. Updating keeps the row's removal from being handled as a check
  // change.
  Updating = true;
  CurrentProject->Tasks.Delete(row);
  lvwItems->Items().Delete(row);
  Updating = false;
  UpdateProgress();
}

void TfrmMain::lvwItemsChange(TObject*, TListItem* Item, TItemChange Change) {
  // Only state changes made by the user are handled; a checkbox toggle arrives as ctState.
  if (Updating || Change != ctState || !Item || !CurrentProject) return;
  const int row = Item->Index();
  // A row beyond the task list is ignored rather than indexed.
  if (row < 0 || row >= CurrentProject->Tasks.Count()) return;
  // The task's Done follows the checkbox at once, and the progress bar is updated from it.
  CurrentProject->Tasks.Items(row)->Done = Item->Checked();
  UpdateProgress();
}

void TfrmMain::lvwItemsDblClick(TObject* Sender) { btnEditClick(Sender); }

void TfrmMain::lvwItemsKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  if (Key == VK_DELETE) btnRemoveClick(Sender);
}

void TfrmMain::btnEditHourClick(TObject*) {
  const int row = lvwToDo->ItemIndex();
  if (row < 0) {
    Inform("Please select a hour to edit!");
    return;
  }
  const std::string day = DayText();
  TListItem* item = lvwToDo->Items().Item(row);
  const std::string hour = item->Caption();
  auto dlg = NewDialog<TfrmHour>(*this);
  dlg->lwSkinStdLabel2->SetCaption("Day: " + day);
  dlg->lwSkinStdLabel3->SetCaption("Hour: " + hour);
  // The edit box starts with the row's current action, or empty if the row has no sub-item.
  dlg->edtName->SetText(item->SubItems().Count() == 0 ? std::string() : item->SubItems()[0]);
  if (dlg->ShowModal() == mrOk) {
    const std::string key = day + "-" + hour;
    const int found = Hours->IndexOf(key);
    // An hour without an entry gets a new one under the Day-Hour key; an existing entry keeps its
    // place and only its action changes.
    if (found < 0) {
      auto h = std::make_unique<TToDoHour>();
      h->Day = day;
      h->Hour = hour;
      h->Action = dlg->edtName->Text();
      Hours->Add(key, std::move(h));
    } else {
      TToDoHour* h = Hours->Items(found);
      h->Day = day;
      h->Hour = hour;
      h->Action = dlg->edtName->Text();
    }
  }
  // The dialog is released before the rows are refreshed, whichever button closed it.
  dlg.reset();
  RefreshDay();
}

void TfrmMain::lvwToDoDblClick(TObject* Sender) { btnEditHourClick(Sender); }

void TfrmMain::lwSkinButton3Click(TObject*) {
  const int row = lvwToDo->ItemIndex();
  if (row < 0) {
    Inform("Please select an action to delete!");
    return;
  }
  const int found = Hours->IndexOf(DayText() + "-" + lvwToDo->Items().Item(row)->Caption());
  // A selected hour with no stored action leaves nothing to clear, so the method returns silently.
  if (found < 0) return;
  Hours->Delete(found);
  RefreshDay();
}
