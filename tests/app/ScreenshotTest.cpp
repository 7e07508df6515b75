// Pictures of the main window (both pages, with data) and of the four edit dialogs,
// checked for what they show (each control drawn where it belongs, the data in its
// rows, the selection and the progress bar's fill) and written under
// $ZINT_BINARY_DIR/screenshots for a person to look at.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/FMain.h"
#include "dialogs/FCategory.h"
#include "dialogs/FHour.h"
#include "dialogs/FNewProject.h"
#include "dialogs/FTask.h"
#include "skin/controls/Screenshot.h"
#include "skin/controls/ShotChecks.h"
#include "skin/lwSkinData_win.h"
#include "store/UUtils.h"
#include "support/FileBytes.h"

namespace {

// A rectangle in a native control's client coordinates, placed in the picture.
RECT InShot(const TShot& Shot, HWND Control, RECT R) {
  POINT p{0, 0};
  ClientToScreen(Control, &p);
  OffsetRect(&R, p.x - Shot.Screen.left, p.y - Shot.Screen.top);
  return R;
}

RECT NodeRect(const TShot& Shot, TlwSkinTreeView* Tree, TTreeNode* Node) {
  RECT r{};
  const HTREEITEM item = Node->ItemId();
  std::memcpy(&r, &item, sizeof item);  // the message takes the item in the rectangle
  SendMessageA(Tree->Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));  // the text only
  return InShot(Shot, Tree->Handle(), r);
}

RECT RowRect(const TShot& Shot, TlwSkinListView* List, int Row) {
  RECT r{};
  r.left = LVIR_BOUNDS;
  SendMessageA(List->Handle(), LVM_GETITEMRECT, Row, reinterpret_cast<LPARAM>(&r));
  return InShot(Shot, List->Handle(), r);
}

RECT CellRect(const TShot& Shot, TlwSkinListView* List, int Row, int Column) {
  RECT r{};
  r.top = Column;
  r.left = LVIR_LABEL;
  SendMessageA(List->Handle(), LVM_GETSUBITEMRECT, Row, reinterpret_cast<LPARAM>(&r));
  return InShot(Shot, List->Handle(), r);
}

TTreeNode* NodeNamed(TfrmMain* F, const std::string& Text) {
  for (int i = 0; i < F->tvwMain->Items().Count(); ++i)
    if (F->tvwMain->Items().Item(i)->Text() == Text) return F->tvwMain->Items().Item(i);
  return nullptr;
}

// Where along the gauge its fill ends: the first column, on a line clear of the text,
// whose colour is that of the gauge's far end.
int FillEnd(const TShot& Shot, const RECT& Gauge) {
  const int y = Gauge.top + 4;
  const uint32_t empty = Shot.At(Gauge.right - 6, y);
  for (int x = Gauge.left + 4; x < Gauge.right - 4; ++x)
    if (ColourDistance(Shot.At(x, y), empty) <= 24) return x - Gauge.left;
  return Gauge.right - Gauge.left;
}

class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    lwInstallSkinMessageSink();  // as the program starts: every form is skinned as it is made
    // The test program has its own folder: its data files are its alone.
    WriteFile(ExeFolder() + "categories.dat", "Web Sites\r\nInfo Products\r\nAffiliate\r\n");
    WriteFile(ExeFolder() + "projects.dat",
              "Header^Recipe site^Web Sites^ 4/ 1/2008^ 6/30/2008^\r\n"
              "^True^,^Purchase Domain Name^,^cheap registrar^,^ 4/ 1/2008^,^ 4/ 2/2008^\r\n"
              "^True^,^Purchase Web Hosting^,^^,^ 4/ 2/2008^,^  /  /    ^\r\n"
              "^False^,^Write Web Sales Copy^,^two drafts^,^^,^^\r\n"
              "^False^,^Gather Testimonial^,^^,^^,^^\r\n"
              "EndProject\r\n"
              "Header^E-book^Info Products^^^\r\nEndProject\r\n");
    WriteFile(ExeFolder() + "Hours.dat", "12/13/2007^9:00 AM^Call the designer^\r\n"
                                         "12/13/2007^2:00 PM^Write the sales letter^\r\n");
    form = new TfrmMain(Application);
    form->Show();
    form->tvwMain->SetSelected(NodeNamed(form, "Recipe site"));
    form->lvwItems->SetItemIndex(2);
  }
  void TearDown() override {
    delete form;
    for (const char* n : {"categories.dat", "projects.dat", "Hours.dat"}) DeleteFileA((ExeFolder() + n).c_str());
  }
  TfrmMain* form = nullptr;
};

TEST_F(Screenshots, TaskPageShowsTheProjectWhereItBelongs) {
  TfrmMain* f = form;
  const TShot shot = CaptureWindow(f->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "main-tasks").empty());

  for (TlwSkinButton* b : {f->btn1, f->btnSave, f->btnHelp, f->btnUpdate, f->btnMakeMoney, f->btnAdd,
                           f->btnEdit, f->btnRemove})
    ExpectCaptionCentred(shot, b);
  for (TControl* l : {static_cast<TControl*>(f->lblProjName), static_cast<TControl*>(f->lblProgress),
                      static_cast<TControl*>(f->lblStartDate), static_cast<TControl*>(f->lblEndDate),
                      static_cast<TControl*>(f->lblLink1URL), static_cast<TControl*>(f->lblLink2URL)})
    ExpectDrawn(shot, l, 20, 0);

  // Two of four tasks done: the bar is filled to its middle.
  const RECT gauge = shot.Of(f->MainGauge);
  EXPECT_EQ(f->MainGauge->DisplayText(), "2/4 tasks  50%");
  EXPECT_NEAR(FillEnd(shot, gauge), (gauge.right - gauge.left) / 2, 4);
  EXPECT_GT(shot.Ink(TShot::Inside(gauge, 3)), 40);  // its text

  // The tree: every shown node has its name drawn; the selected project stands out.
  const RECT tree = TShot::Inside(shot.Of(f->tvwMain), 2);
  const uint32_t treeBack = shot.Dominant(tree);
  for (const char* name : {"Web Sites", "Recipe site", "Info Products", "E-book", "Affiliate"}) {
    SCOPED_TRACE(name);
    TTreeNode* n = NodeNamed(f, name);
    ASSERT_NE(n, nullptr);
    const RECT r = NodeRect(shot, f->tvwMain, n);
    EXPECT_GT(r.right - r.left, 10);
    EXPECT_GT(shot.Ink(r), 10);
    const bool selected = n == f->tvwMain->Selected();
    EXPECT_EQ(ColourDistance(shot.Dominant(r), treeBack) > 60, selected);
  }

  // The task list: four rows with their names; the third row selected; the two done
  // tasks' check boxes look alike and unlike the open tasks'.
  ASSERT_EQ(f->lvwItems->Items().Count(), 4);
  const uint32_t listBack = shot.Dominant(RowRect(shot, f->lvwItems, 0));
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_GT(shot.Ink(CellRect(shot, f->lvwItems, row, 1)), 20);
    EXPECT_EQ(ColourDistance(shot.Dominant(RowRect(shot, f->lvwItems, row)), listBack) > 60, row == 2);
  }
  auto box = [&](int Row) {
    RECT r = RowRect(shot, f->lvwItems, Row);
    r.right = r.left + 18;
    return r;
  };
  auto same = [&](const RECT& A, const RECT& B) {
    int differ = 0;
    for (int y = 0; y < A.bottom - A.top; ++y)
      for (int x = 0; x < A.right - A.left; ++x)
        if (ColourDistance(shot.At(A.left + x, A.top + y), shot.At(B.left + x, B.top + y)) > 60) ++differ;
    return differ == 0;
  };
  EXPECT_TRUE(same(box(0), box(1)));
  EXPECT_FALSE(same(box(0), box(3)));
  EXPECT_GT(shot.Ink(box(0)), 3);
}

TEST_F(Screenshots, CalendarPageShowsTheDayWhereItBelongs) {
  TfrmMain* f = form;
  f->pgcMain->SetActivePageIndex(1);
  f->lvwToDo->SetItemIndex(8);
  const TShot shot = CaptureWindow(f->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "main-calendar").empty());
  ExpectDrawn(shot, f->lwSkinMonthCalendar1, 200);
  ExpectCaptionCentred(shot, f->btnEditHour);
  ExpectCaptionCentred(shot, f->lwSkinButton3);
  // Every hour is labelled; the two actions of the day are in their rows and no other.
  const uint32_t back = shot.Dominant(RowRect(shot, f->lvwToDo, 0));
  for (int row = 0; row < 24; ++row) {
    SCOPED_TRACE(row);
    const RECT r = RowRect(shot, f->lvwToDo, row);
    if (r.bottom > shot.Of(f->lvwToDo).bottom) break;  // scrolled out of sight
    EXPECT_GT(shot.Ink(CellRect(shot, f->lvwToDo, row, 0)), 10);
    const bool hasAction = row == 8 || row == 13;
    EXPECT_EQ(shot.Ink(CellRect(shot, f->lvwToDo, row, 1)) > 20, hasAction);
    EXPECT_EQ(ColourDistance(shot.Dominant(r), back) > 60, row == 8);
  }
}

// Long lists hand their scrolling to the skinned bars beside them: the bars show, reach both
// ends exactly and the views follow them row for row.
TEST_F(Screenshots, LongListsScrollToBothEndsWithTheSkinnedBars) {
  delete form;
  std::string projects;
  for (int p = 0; p < 40; ++p)
    projects += "Header^Site " + std::to_string(p) + "^Web Sites^^^\r\nEndProject\r\n";
  projects += "Header^Long project^Affiliate^^^\r\n";
  for (int t = 0; t < 60; ++t) projects += "^False^,^Task " + std::to_string(t) + "^,^^,^^,^^\r\n";
  projects += "EndProject\r\n";
  WriteFile(ExeFolder() + "projects.dat", projects);
  form = new TfrmMain(Application);
  form->Show();
  TfrmMain* f = form;
  f->tvwMain->SetSelected(NodeNamed(f, "Long project"));
  ASSERT_EQ(f->lvwItems->Items().Count(), 60);
  Application->ProcessMessages();

  struct View {
    const char* Name;
    TWinControl* Control;
    TlwSkinScrollBar* Bar;
  };
  auto native = [](TWinControl* C) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(C->Handle(), SB_VERT, &si);
    return si;
  };
  for (const View& v : {View{"tree", f->tvwMain, f->tvwMainVBar}, View{"tasks", f->lvwItems, f->lvwItemsVBar}}) {
    SCOPED_TRACE(v.Name);
    ASSERT_TRUE(v.Bar->Visible());
    EXPECT_EQ(v.Bar->SkinDataName, "vscrollbar");
    EXPECT_EQ(v.Bar->BoundsRect().Left, v.Control->BoundsRect().Right);  // beside the view
    v.Bar->SetPosition(v.Bar->Max());
    EXPECT_EQ(v.Bar->Position(), v.Bar->Max() - v.Bar->PageSize() + 1);
    EXPECT_EQ(native(v.Control).nPos, v.Bar->Position());
  }
  EXPECT_EQ(ListView_GetTopIndex(f->lvwItems->Handle()), 60 - f->lvwItemsVBar->PageSize());

  const TShot shot = CaptureWindow(f->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "main-long-lists-end").empty());
  // The last task is in sight, and each bar's thumb sits at the bottom of its track.
  const RECT lastRow = RowRect(shot, f->lvwItems, 59);
  EXPECT_LE(lastRow.bottom, shot.Of(f->lvwItems).bottom);
  EXPECT_GT(shot.Ink(CellRect(shot, f->lvwItems, 59, 1)), 10);
  for (TlwSkinScrollBar* b : {f->tvwMainVBar, f->lvwItemsVBar}) {
    const RECT bar = shot.Of(b);
    const TRect thumb = b->PartRect(0), track = b->TrackRect();
    EXPECT_EQ(thumb.Bottom, track.Bottom);
    EXPECT_GT(shot.Ink(bar), 10);
  }

  // And back to the top, by the view's own keyboard.
  f->lvwItems->SetFocus();
  SendMessageA(f->lvwItems->Handle(), WM_KEYDOWN, VK_HOME, 0);
  Application->ProcessMessages();
  EXPECT_EQ(f->lvwItemsVBar->Position(), 0);
  EXPECT_EQ(ListView_GetTopIndex(f->lvwItems->Handle()), 0);

  // The hour list: 24 rows scrolled to the evening with its bar.
  f->pgcMain->SetActivePageIndex(1);
  Application->ProcessMessages();
  f->lvwToDo->SyncScrollBars();
  if (f->lvwToDoVBar->Visible()) {
    f->lvwToDoVBar->SetPosition(f->lvwToDoVBar->Max());
    EXPECT_EQ(ListView_GetTopIndex(f->lvwToDo->Handle()), 24 - f->lvwToDoVBar->PageSize());
  } else {
    EXPECT_GE(ListView_GetCountPerPage(f->lvwToDo->Handle()), 24);
  }
  const TShot hours = CaptureWindow(f->Handle());
  ASSERT_FALSE(hours.Empty());
  EXPECT_FALSE(SaveShot(hours, "main-hours-end").empty());
  EXPECT_GT(hours.Ink(CellRect(hours, f->lvwToDo, 23, 0)), 10);
}

// The tree's context menu is the skinned menu: it opens beside the pointer with the tree's
// commands, keeps the window active, and Escape closes it.
TEST_F(Screenshots, TreeMenuOpensSkinned) {
  TfrmMain* f = form;
  const RECT node = NodeRect(CaptureWindow(f->Handle()), f->tvwMain, NodeNamed(f, "Recipe site"));
  RECT wr;
  GetWindowRect(f->Handle(), &wr);
  const POINT at{wr.left + node.left + 10, wr.top + node.top + 5};
  SendMessageA(f->tvwMain->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(f->tvwMain->Handle()),
               MAKELPARAM(at.x, at.y));
  TlwSkinMenu* chain = f->lwSkinPopupMenu1->Chain();
  ASSERT_NE(chain, nullptr);
  ASSERT_TRUE(chain->Visible());
  EXPECT_EQ(chain->ItemCount(0), 5);
  EXPECT_EQ(chain->Item(0, 0), f->NewCategory1);
  EXPECT_TRUE(chain->SkinnedFrame(0));
  RECT menu;
  GetWindowRect(chain->LevelWindow(0), &menu);
  EXPECT_EQ(menu.left, at.x);
  EXPECT_EQ(menu.top, at.y);
  EXPECT_EQ(GetActiveWindow(), f->Handle());
  chain->KeyDown(VK_DOWN);
  const TShot shot = CaptureWindow(f->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "main-tree-menu").empty());
  const RECT in{menu.left - shot.Screen.left, menu.top - shot.Screen.top, menu.right - shot.Screen.left,
                menu.bottom - shot.Screen.top};
  EXPECT_GT(shot.Ink(in), 100);  // four captions and a separator
  PostMessageA(f->tvwMain->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  Application->ProcessMessages();
  EXPECT_FALSE(chain->Visible());
}

TEST_F(Screenshots, LayoutFollowsTheWindowAndHoverShows) {
  TfrmMain* f = form;
  // A right-aligned link keeps its right edge; the header follows a wider window.
  EXPECT_EQ(f->lblLink2URL->Left() + f->lblLink2URL->Width(), 759);
  const int endLeft = f->lblEndDate->Left(), bevel = f->lwSkinBevel1->Width(), pages = f->pgcMain->Width();
  const int linkRight = f->lblLink2URL->Left() + f->lblLink2URL->Width();
  f->SetClientWidth(872);
  Application->ProcessMessages();
  EXPECT_EQ(f->lblEndDate->Left(), endLeft + 100);
  EXPECT_EQ(f->lwSkinBevel1->Width(), bevel + 100);
  EXPECT_EQ(f->pgcMain->Width(), pages + 100);
  EXPECT_EQ(f->lblLink2URL->Left() + f->lblLink2URL->Width(), linkRight + 100);
  const TShot wide = CaptureWindow(f->Handle());
  ASSERT_FALSE(wide.Empty());
  ExpectDrawn(wide, f->lblEndDate, 20, 0);
  ExpectDrawn(wide, f->lblLink2URL, 20, 0);
  const RECT wideGauge = wide.Of(f->MainGauge);
  EXPECT_NEAR(FillEnd(wide, wideGauge), (wideGauge.right - wideGauge.left) / 2, 4);
  f->SetClientWidth(772);

  // The pointer over a button changes its look; nothing else on the bar changes.
  const TShot plain = CaptureWindow(f->Handle());
  ASSERT_FALSE(plain.Empty());
  SendMessageA(f->btnUpdate->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  const TShot hover = CaptureWindow(f->Handle());
  ASSERT_FALSE(hover.Empty());
  EXPECT_FALSE(SaveShot(hover, "main-hover").empty());
  auto changed = [&](const RECT& R) {
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x)
        if (plain.At(x, y) != hover.At(x, y)) ++n;
    return n;
  };
  EXPECT_GT(changed(plain.Of(f->btnUpdate)), 20);
  EXPECT_EQ(changed(plain.Of(f->btnHelp)), 0);
  ExpectCaptionCentred(hover, f->btnUpdate);
}

TEST_F(Screenshots, EditDialogsShowTheirFields) {
  TfrmMain* f = form;
  auto check = [](TEditDialog* D, const char* Name, std::initializer_list<TControl*> Filled) {
    SCOPED_TRACE(Name);
    D->Show();
    // As a user would see it: shown, and active once the system has made it so.
    const DWORD start = GetTickCount();
    while (GetActiveWindow() != D->Handle() && GetTickCount() - start < 20000) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      Application->ProcessMessages();
    }
    ASSERT_EQ(GetActiveWindow(), D->Handle());
    const TShot shot = CaptureWindow(D->Handle());
    ASSERT_FALSE(shot.Empty());
    EXPECT_FALSE(SaveShot(shot, Name).empty());
    ExpectCaptionCentred(shot, D->lwSkinButton1);
    ExpectCaptionCentred(shot, D->lwSkinButton2);
    for (TControl* c : Filled) ExpectDrawn(shot, c, 20);
    if (::testing::Test::HasFailure()) SaveShot(shot, std::string(Name) + "-failed");
  };
  std::unique_ptr<TfrmCreateProject> p(new TfrmCreateProject(f, f->Projects->Categories));
  p->edtName->SetText("Recipe site");
  p->edtStartDate->SetText(" 4/ 1/2008");
  p->edtEndDate->SetText(" 6/30/2008");
  check(p.get(), "dialog-project", {p->edtName, p->edtStartDate, p->edtEndDate, p->cbxCategories});
  p.reset();
  std::unique_ptr<TfrmTask> t(new TfrmTask(f));
  t->SetCaption("Edit task");
  t->edtName->SetText("Write Web Sales Copy");
  t->memNotes->SetText("two drafts\r\nask for feedback");
  check(t.get(), "dialog-task", {t->edtName, t->memNotes});
  t.reset();
  std::unique_ptr<TfrmCategory> c(new TfrmCategory(f));
  c->SetCaption("Add new category");
  c->edtName->SetText("Recipes");
  check(c.get(), "dialog-category", {c->edtName});
  c.reset();
  std::unique_ptr<TfrmHour> h(new TfrmHour(f));
  h->lwSkinStdLabel2->SetCaption("Day: 12/13/2007");
  h->lwSkinStdLabel3->SetCaption("Hour: 9:00 AM");
  h->edtName->SetText("Call the designer");
  check(h.get(), "dialog-hour", {h->edtName, h->lwSkinStdLabel2, h->lwSkinStdLabel3});
}

TEST_F(Screenshots, NewProjectCategoryListOpensOverTheDialog) {
  std::unique_ptr<TfrmCreateProject> p(new TfrmCreateProject(form, form->Projects->Categories));
  p->Show();
  const DWORD start = GetTickCount();
  while (GetActiveWindow() != p->Handle() && GetTickCount() - start < 20000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application->ProcessMessages();
  }
  ASSERT_EQ(GetActiveWindow(), p->Handle());
  TlwSkinComboBox* c = p->cbxCategories;
  ASSERT_EQ(c->Items().Count(), 3);
  c->SetFocus();
  SendMessageA(c->Handle(), WM_SYSKEYDOWN, VK_DOWN, 1 << 29);  // Alt+Down
  ASSERT_TRUE(c->DroppedDown());
  // The dialog stays active while its list is open.
  EXPECT_EQ(GetActiveWindow(), p->Handle());
  const TShot shot = CaptureWindow(p->Handle());
  ASSERT_FALSE(shot.Empty());
  EXPECT_FALSE(SaveShot(shot, "dialog-project-categories").empty());
  // Each of the three rows shows its category.
  const RECT list = shot.Of(c->ListBox()->ListBox());
  const int ih = c->ListBox()->ItemHeight();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_GT(shot.Ink(RECT{list.left, list.top + row * ih, list.right, list.top + (row + 1) * ih}), 15);
  }
  EXPECT_EQ(list.top, shot.Of(c).bottom + (c->ListBox()->ListBox()->Top()));
  // Enter takes the highlighted row and closes the list.
  c->ListBox()->SetItemIndex(1);
  SendMessageA(c->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->Text(), "Info Products");
}

}  // namespace
