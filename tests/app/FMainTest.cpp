// The main window created in process under Wine, with its data files beside the
// test program (the executable's folder, as in the real program).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/FMain.h"
#include "MainWindowFixture.h"
#include "branding/UBrandingApply_win.h"
#include "store/UUtils.h"
#include "support/FileBytes.h"
#include "support/TestHooks.h"

namespace fs = std::filesystem;

namespace {

using MainWindow = TMainWindowFixture;

// SetUp has already removed the three data files, so the window is built from nothing. The
// expected state is a 772 x 566 client area, empty stores, tree and lists, blank header labels,
// "0/0 tasks  " on the gauge, and a disabled 1000 ms timer.
TEST_F(MainWindow, StartsEmptyWithoutDataFiles) {
  TfrmMain* f = Create();
  EXPECT_EQ(frmMain, f);
  EXPECT_EQ(f->Caption(), "Project Zint");
  EXPECT_EQ(f->ClientWidth(), 772);
  EXPECT_EQ(f->ClientHeight(), 566);
  ASSERT_NE(f->Projects, nullptr);
  ASSERT_NE(f->Hours, nullptr);
  EXPECT_EQ(f->Projects->Count(), 0);
  EXPECT_TRUE(f->Projects->Categories.empty());
  EXPECT_EQ(f->Hours->Count(), 0);
  EXPECT_EQ(f->tvwMain->Items().Count(), 0);
  EXPECT_EQ(f->tvwMain->Selected(), nullptr);
  EXPECT_EQ(f->lvwItems->Items().Count(), 0);
  EXPECT_EQ(f->lblProjName->Caption(), "Project Name:  ");
  EXPECT_EQ(f->lblStartDate->Caption(), "Start Date: ");
  EXPECT_EQ(f->lblEndDate->Caption(), "End Date: ");
  EXPECT_EQ(f->MainGauge->ProgressText(), "0/0 tasks  ");
  EXPECT_EQ(f->MainGauge->Value(), 0);
  EXPECT_EQ(f->pgcMain->ActivePageIndex(), 0);
  EXPECT_FALSE(f->Timer1->Enabled());
  EXPECT_EQ(f->Timer1->Interval(), 1000u);
  EXPECT_FALSE(f->Updating);
}

// The rows run from 1:00 AM at index 0 to 12:00 PM at index 23, and noon is written "12:00 M".
// Each row carries exactly one sub-item, which holds the hour's action and is empty here.
TEST_F(MainWindow, PlannerHasTwentyFourLabelledRows) {
  TfrmMain* f = Create();
  ASSERT_EQ(f->lvwToDo->Items().Count(), 24);
  const char* const labels[24] = {
      "1:00 AM", "2:00 AM", "3:00 AM", "4:00 AM",  "5:00 AM",  "6:00 AM",
      "7:00 AM", "8:00 AM", "9:00 AM", "10:00 AM", "11:00 AM", "12:00 M",
      "1:00 PM", "2:00 PM", "3:00 PM", "4:00 PM",  "5:00 PM",  "6:00 PM",
      "7:00 PM", "8:00 PM", "9:00 PM", "10:00 PM", "11:00 PM", "12:00 PM"};
  for (int i = 0; i < 24; ++i) {
    TListItem* row = f->lvwToDo->Items().Item(i);
    EXPECT_EQ(row->Caption(), labels[i]) << "row " << i;
    ASSERT_EQ(row->SubItems().Count(), 1);
    EXPECT_EQ(row->SubItems()[0], "");
  }
  // The calendar opens on its stored date, and the rows show that day.
  EXPECT_EQ(f->DayText(), "12/13/2007");
}

// The Hours.dat entry for 3:00 PM lands in row 14 because row 0 is 1:00 AM, so 3:00 PM is the
// fifteenth hour; row 13 (2:00 PM) stays empty.
TEST_F(MainWindow, LoadsStoresAndShowsThePlannerDay) {
  WriteFile(DataPath("categories.dat"), "Web\r\nBooks\r\n");
  WriteFile(DataPath("projects.dat"),
            "Header^Site^Web^^^\r\n^True^,^Buy domain^,^^,^^,^^\r\nEndProject\r\n");
  WriteFile(DataPath("Hours.dat"), "12/13/2007^3:00 PM^Call Bob^\r\n");
  TfrmMain* f = Create();
  ASSERT_EQ(f->Projects->Count(), 1);
  // Nothing is selected after loading, so the project-name label keeps its blank caption.
  ASSERT_EQ(f->tvwMain->Items().Count(), 3);  // two categories and one project
  EXPECT_EQ(f->tvwMain->Selected(), nullptr);
  EXPECT_EQ(f->lvwToDo->Items().Item(14)->SubItems()[0], "Call Bob");
  EXPECT_EQ(f->lvwToDo->Items().Item(13)->SubItems()[0], "");
  EXPECT_EQ(f->lblProjName->Caption(), "Project Name:  ");
}

// An undone TTask is written as "False". Each task line has five "^"-wrapped fields joined by ",",
// and the hour is stored as "day^hour^action^" even though it was added under the key "day-hour".
TEST_F(MainWindow, SaveChangesWritesTheThreeFiles) {
  TfrmMain* f = Create();
  f->Projects->Categories.push_back("Web");
  auto p = std::make_unique<TProject>();
  p->Name = "Site";
  p->Category = "Web";
  p->Tasks.Add("Buy domain", std::make_unique<TTask>(false, "Buy domain", "", "", ""));
  f->Projects->Add("Site", std::move(p));
  auto h = std::make_unique<TToDoHour>();
  h->Day = "12/13/2007";
  h->Hour = "1:00 AM";
  h->Action = "Wake";
  f->Hours->Add("12/13/2007-1:00 AM", std::move(h));
  f->btnSave->Click();
  EXPECT_EQ(ReadFile(DataPath("categories.dat")), "Web\r\n");
  EXPECT_EQ(ReadFile(DataPath("projects.dat")),
            "Header^Site^Web^^^\r\n^False^,^Buy domain^,^^,^^,^^\r\nEndProject\r\n");
  EXPECT_EQ(ReadFile(DataPath("Hours.dat")), "12/13/2007^1:00 AM^Wake^\r\n");
}

// Every store is changed in memory, the close is allowed, and the form is destroyed; each file
// must still match what was written, byte for byte.
TEST_F(MainWindow, ClosingWithoutSavingLeavesFilesUntouched) {
  const std::string cats = "Web\r\n", projs = "Header^Site^Web^^^\r\nEndProject\r\n",
                    hours = "12/13/2007^1:00 AM^Wake^\r\n";
  WriteFile(DataPath("categories.dat"), cats);
  WriteFile(DataPath("projects.dat"), projs);
  WriteFile(DataPath("Hours.dat"), hours);
  TfrmMain* f = Create();
  f->Projects->Categories.push_back("Changed");
  f->Projects->Delete(0);
  f->Hours->Delete(0);
  bool canClose = false;
  // canClose enters false, so a true result shows FormCloseQuery set it itself.
  f->FormCloseQuery(f, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_TRUE(f->Updating);
  // The form is deleted here so the file check runs after destruction; nulling it keeps TearDown
  // from deleting it again.
  delete form;
  form = nullptr;
  EXPECT_EQ(ReadFile(DataPath("categories.dat")), cats);
  EXPECT_EQ(ReadFile(DataPath("projects.dat")), projs);
  EXPECT_EQ(ReadFile(DataPath("Hours.dat")), hours);
}

// This test shows the save order: categories.dat is written before projects.dat fails, and
// Hours.dat, which comes after, is never touched.
TEST_F(MainWindow, FailedSaveKeepsOldFilesAndReportsTheError) {
  WriteFile(DataPath("categories.dat"), "Old\r\n");
  WriteFile(DataPath("Hours.dat"), "12/13/2007^1:00 AM^Old^\r\n");
  TfrmMain* f = Create();
  // A folder where "projects.dat" must go stops the save at that file.
  fs::create_directory(DataPath("projects.dat"));
  f->Projects->Categories.push_back("New");
  f->Hours->Items(0)->Action = "New";
  // Writing to a path that is a directory fails, and btnSaveClick lets the failure escape as an
  // exception.
  EXPECT_ANY_THROW(f->btnSaveClick(f));
  EXPECT_EQ(ReadFile(DataPath("categories.dat")), "Old\r\nNew\r\n");  // written before
  EXPECT_EQ(ReadFile(DataPath("Hours.dat")), "12/13/2007^1:00 AM^Old^\r\n");  // not reached
  EXPECT_TRUE(fs::is_directory(DataPath("projects.dat")));
}

// A projects.dat that is a directory cannot be read. The window must still finish building, with
// the categories loaded and 24 planner rows.
TEST_F(MainWindow, UnreadableDataFileStillBuildsTheWholeWindow) {
  fs::create_directory(DataPath("projects.dat"));  // cannot be read as a file
  WriteFile(DataPath("categories.dat"), "Web\r\n");
  int reported = 0;
  // The handler is swapped only around Create and restored at once, so later tests keep the
  // application's own handler.
  auto saved = Application->OnException;
  Application->OnException = [&](TObject*, const std::exception_ptr&) { ++reported; };
  TfrmMain* f = Create();
  Application->OnException = saved;
  EXPECT_EQ(reported, 0);  // the user is told when the window is shown (FMainDataSafetyTest)
  // The failure is recorded here rather than raised.
  EXPECT_EQ(f->UnreadDataFiles.size(), 1u);
  ASSERT_NE(f->Projects, nullptr);
  EXPECT_EQ(f->Projects->Categories.size(), 1u);
  // Only the one category node is in the tree, since no projects could be read.
  EXPECT_EQ(f->tvwMain->Items().Count(), 1);  // the tree was still built
  EXPECT_EQ(f->lvwToDo->Items().Count(), 24);
}

TEST_F(MainWindow, BannerIsCentredAndPlannerKeepsItsGap) {
  TfrmMain* f = Create();
  f->panBanner->SetWidth(772);
  f->imgBanner->SetBounds(0, 0, 105, 105);
  f->CenterBanner();
  // A panel width of 772 gives a centre of 386, and half of the 105-pixel image by integer
  // division is 52, so the left edge is 334.
  EXPECT_EQ(f->imgBanner->Left(), 386 - 52);
  EXPECT_EQ(f->imgBanner->Top(), f->panBanner->Height() / 2 - 52);

  // The gap is the space between the calendar's right edge and the panel that sits right of it on
  // the same sheet.
  auto gap = [f] {
    return f->lwSkinTabSheet2->Width() - f->lwSkinPanel6->Width() -
           (f->lwSkinMonthCalendar1->Left() + f->lwSkinMonthCalendar1->Width());
  };
  EXPECT_EQ(gap(), 10);
  // After widening to 1000, the calendar keeps its left edge and width while the gap stays 10, so
  // the growth goes to the panel beside it.
  const int calLeft = f->lwSkinMonthCalendar1->Left(), calWidth = f->lwSkinMonthCalendar1->Width();
  f->SetClientWidth(1000);
  f->FormResize(f);
  EXPECT_EQ(gap(), 10);
  EXPECT_EQ(f->lwSkinMonthCalendar1->Left(), calLeft);
  EXPECT_EQ(f->lwSkinMonthCalendar1->Width(), calWidth);
}

// Each listed control entry must exist in the built-in skin (index >= 0). ResetSkin empties the
// skin data, and the loader must fill it again from the packed file under ZINT_BINARY_DIR.
TEST_F(MainWindow, CarriesTheBuiltInSkinAndTakesAReplacement) {
  TfrmMain* f = Create();
  ASSERT_NE(f->lwSkinData1, nullptr);
  EXPECT_FALSE(f->lwSkinData1->IsEmpty());
  for (const char* entry : {"panel", "button", "treeview", "listview", "gauge", "tab"})
    EXPECT_GE(f->lwSkinData1->FindControlEntry(entry), 0) << entry;
  // "dbskin.dat" goes through the same loader; the program's packed skin file is one.
  const std::string packed = std::string(std::getenv("ZINT_BINARY_DIR")) + "/skins/builtin.dat";
  f->lwSkinData1->ResetSkin();
  EXPECT_TRUE(f->lwSkinData1->IsEmpty());
  ASSERT_TRUE(ReplacementSkinLoader);
  ReplacementSkinLoader(packed);
  EXPECT_FALSE(f->lwSkinData1->IsEmpty());
}

// The rows stack from the top: 0-36, 36-101 and 101-188. The group box takes 188-530 (height 342),
// and the 36-high links panel ends at 566.
TEST_F(MainWindow, LayoutFollowsTheWindowDescription) {
  TfrmMain* f = Create();
  EXPECT_EQ(f->lwSkinPanel1->Height(), 36);
  EXPECT_EQ(f->lwSkinPanel1->Top(), 0);
  EXPECT_EQ(f->panBanner->Top(), 36);
  EXPECT_EQ(f->panBanner->Height(), 65);
  EXPECT_EQ(f->lwSkinPanel2->Top(), 36 + 65);
  EXPECT_EQ(f->lwSkinPanel2->Height(), 87);
  EXPECT_EQ(f->panLinks->Height(), 36);
  EXPECT_EQ(f->panLinks->Top(), 566 - 36);
  EXPECT_EQ(f->lwSkinGroupBox1->Width(), 201);
  EXPECT_EQ(f->lwSkinGroupBox1->Top(), 36 + 65 + 87);
  EXPECT_EQ(f->lwSkinGroupBox1->Height(), 566 - 36 - 65 - 87 - 36);
  EXPECT_EQ(f->lwSkinSplitter1->Left(), 201);
  // The description's 10 pixels become the built-in skin's splitter picture's 7.
  EXPECT_EQ(f->lwSkinSplitter1->Width(), 7);
  // The splitter spans 201-208, so the page control starts at 208 and fills the remaining 564
  // pixels.
  EXPECT_EQ(f->pgcMain->Left(), 208);
  EXPECT_EQ(f->pgcMain->Width(), 772 - 208);
  // The buttons are spaced 4 pixels apart, for example 6 + 99 + 4 = 109 and 109 + 98 + 4 = 211.
  struct B { TlwSkinButton* b; const char* caption; int left, width; };
  for (const B& b : {B{f->btn1, "New Project", 6, 99}, B{f->btnSave, "Save Changes", 109, 98},
                     B{f->btnHelp, "Help", 211, 98}, B{f->btnUpdate, "Check Updates", 313, 99},
                     B{f->btnMakeMoney, "Make Money", 416, 98}}) {
    EXPECT_EQ(b.b->Caption(), b.caption);
    EXPECT_EQ(b.b->Left(), b.left);
    EXPECT_EQ(b.b->Width(), b.width);
    EXPECT_EQ(b.b->Top(), 5);
    EXPECT_EQ(b.b->Height(), 20);
    EXPECT_EQ(b.b->Cursor(), crHandPoint);
  }
  // Right-anchored header labels keep their distance when the window widens.
  const int endFromRight = f->lwSkinPanel2->Width() - f->lblEndDate->Left();
  const int gaugeWidth = f->MainGauge->Width();
  // Widening from 772 to 900 adds 128 pixels. The gauge stretches by all of it, while the end-date
  // label moves so its distance from the panel's right edge stays the same.
  f->SetClientWidth(900);
  EXPECT_EQ(f->lwSkinPanel2->Width() - f->lblEndDate->Left(), endFromRight);
  EXPECT_EQ(f->MainGauge->Width(), gaugeWidth + 128);
  // The popup menu has five items, and the second is a separator.
  ASSERT_EQ(f->lwSkinPopupMenu1->Count(), 5);
  EXPECT_EQ(f->lwSkinPopupMenu1->Items(1)->Caption, "-");
}

}  // namespace
