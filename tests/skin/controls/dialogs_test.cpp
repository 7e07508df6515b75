// The message box (sizes, captions, buttons, icon, help) and the open and save dialogs,
// built for real and answered by the tests' modal answerer.
#include <gtest/gtest.h>

#include <fstream>

#include "FixtureSkin.h"
#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwSkinStrings.h"
#include "support/TempFolder.h"
#include "support/TestHooks.h"

namespace {

// Width is the larger of the label's right edge plus 40 and the button row plus 40, then kept
// within the outer limits; e.g. a 100-wide label at left 50 ends at 150, giving 190, and eleven
// buttons make a row of 11 x 70 + 10 x 10 = 870, giving 910. Height is 25 + label height + 50, so
// 16 gives 91.
TEST(MessageLayout, SizesFollowTheLabelAndTheButtonRow) {
  struct {
    const char* What;
    int LabelW, LabelH;
    TMsgDlgButtons Buttons;
    int ButtonH, MinW, MaxW;
    int ClientW, ClientH, RowW, ButtonsLeft, IconTop;
  } cases[] = {
      // Short text, OK alone: the row (70) is narrower than the label's right edge.
      {"OK", 100, 16, mbOK, 25, 0, 0, 190, 91, 70, 60, 10},
      // OK and Cancel: 2 x 70 + 10 = 150.
      {"OK Cancel", 100, 16, mbOKCancel, 25, 0, 0, 190, 91, 150, 20, 10},
      // Long text: label right edge + 40.
      {"long", 500, 16, mbOKCancel, 25, 0, 0, 590, 91, 150, 220, 10},
      // All eleven buttons: the row decides the width.
      {"all", 100, 16, 0x7FF, 25, 0, 0, 11 * 70 + 10 * 10 + 40, 91, 870, 20, 10},
      // No buttons: a row of width 0.
      {"none", 100, 16, 0, 25, 0, 0, 190, 91, 0, 95, 10},
      // Three lines of text: taller, and the icon centred on them.
      {"lines", 100, 48, mbOK, 25, 0, 0, 190, 123, 70, 60, 23},
      // A skin's 30-pixel buttons.
      {"skin buttons", 100, 16, mbOK, 30, 0, 0, 190, 96, 70, 60, 10},
      // The frame's minimum width raises a short box (outer = client + 6).
      {"minimum", 10, 16, mbOK, 25, 300, 0, 294, 91, 70, 112, 10},
      // The screen's width limits a very long one.
      {"maximum", 5000, 16, mbOK, 25, 0, 1000, 994, 91, 70, 462, 10},
  };
  for (auto& c : cases) {
    // The 6 is the frame's extra width, which is why MinW 300 yields client 294 and MaxW 1000
    // yields 994.
    const TlwMessageLayout L = lwMessageLayout(c.LabelW, c.LabelH, c.Buttons, c.ButtonH, 6, c.MinW, c.MaxW);
    EXPECT_EQ(L.ClientWidth, c.ClientW) << c.What;
    EXPECT_EQ(L.ClientHeight, c.ClientH) << c.What;
    EXPECT_EQ(L.RowWidth, c.RowW) << c.What;
    // ButtonsLeft centres the row: (190 - 70) / 2 = 60, and with no buttons (190 - 0) / 2 = 95.
    EXPECT_EQ(L.ButtonsLeft, c.ButtonsLeft) << c.What;
    // The row sits 10 above the bottom, e.g. 91 - 25 - 10 = 56.
    EXPECT_EQ(L.ButtonsTop, c.ClientH - c.ButtonH - 10) << c.What;
    EXPECT_EQ(L.IconTop, c.IconTop) << c.What;
  }
}

// The message component is owned by the form, and TearDown frees only the form; hooks are reset on
// both sides so no answerer leaks between tests.
struct Dialogs : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    TestHooks::Reset();
    owner = new TForm(Application);
    msg = new TlwSkinMessage(owner);
  }
  void TearDown() override {
    owner->Free();
    TestHooks::Reset();
  }
  // Shows a box and hands its window to Check, then ends it with Result.
  int Show(const std::string& Text, int Kind, TMsgDlgButtons Buttons,
           std::function<void(TlwMessageForm&)> Check, int Result = mrOk) {
    // The answerer captures Check and Result by reference; that holds because it runs inside
    // ShowMessageDialog, before Show returns. Each Show replaces the previous answerer.
    TestHooks::SetModalAnswerer([&](TForm& F) {
      auto* m = dynamic_cast<TlwMessageForm*>(&F);
      EXPECT_NE(m, nullptr);
      if (m) Check(*m);
      return Result;
    });
    // Help context 7 is what the help test expects OnHelp to receive.
    return msg->ShowMessageDialog(Text, Kind, Buttons, 7);
  }
  TForm* owner = nullptr;
  TlwSkinMessage* msg = nullptr;
};

// Each kind gets its own caption; mtCustom takes Application->Title and is the only kind shown
// here without an icon.
TEST_F(Dialogs, MessageBoxBuildsCaptionIconAndCentredButtonsForEachKind) {
  struct {
    int Kind;
    std::string Caption;
    bool Icon;
  } kinds[] = {{mtWarning, "Warning", true},      {mtError, "Error", true},
               {mtInformation, "Information", true}, {mtConfirmation, "Confirm", true},
               {mtCustom, Application->Title, false}};
  for (auto& k : kinds) {
    Show("A valid project name is required!", k.Kind, mbOKCancel, [&](TlwMessageForm& F) {
      EXPECT_EQ(F.Caption(), k.Caption);
      EXPECT_EQ(F.Icon != nullptr, k.Icon) << k.Caption;
      EXPECT_TRUE(F.KeyPreview);
      ASSERT_EQ(F.Buttons.size(), 2u);
      TlwSkinButton* ok = F.Buttons[0];
      TlwSkinButton* cancel = F.Buttons[1];
      EXPECT_EQ(ok->Name, "OK");
      EXPECT_EQ(ok->Caption(), "OK");
      EXPECT_EQ(cancel->Caption(), "Cancel");
      EXPECT_TRUE(ok->Default);
      EXPECT_FALSE(ok->Cancel);
      EXPECT_TRUE(cancel->Cancel);
      EXPECT_EQ(ok->ModalResult, mrOk);
      EXPECT_EQ(cancel->ModalResult, mrCancel);
      // Without a skin entry the button height falls back to 25.
      EXPECT_EQ(ok->Height(), 25);  // no skin entry
      EXPECT_EQ(ok->Width(), 70);
      // The 80-pixel step is one 70-wide button plus the 10-pixel gap.
      EXPECT_EQ(cancel->Left() - ok->Left(), 80);
      // The pair centred, 10 above the bottom; the label at (50, 15).
      EXPECT_NEAR(ok->Left() + (cancel->Left() + 70 - ok->Left()) / 2.0, F.ClientWidth() / 2.0, 1.0);
      EXPECT_EQ(ok->Top() + 25 + 10, F.ClientHeight());
      EXPECT_EQ(F.Message->Left(), 50);
      EXPECT_EQ(F.Message->Top(), 15);
      EXPECT_EQ(F.ClientHeight(), 25 + F.Message->Height() + 50);
      // At least, not equal: a wider button row can push the width past the label.
      EXPECT_GE(F.ClientWidth(), 50 + F.Message->Width() + 40);
    });
  }
  // Default and cancel buttons by set: Yes/No, Abort/Retry/Ignore, OK alone.
  Show("?", mtConfirmation, mbYes | mbNo, [](TlwMessageForm& F) {
    ASSERT_EQ(F.Buttons.size(), 2u);
    EXPECT_EQ(F.Buttons[0]->Caption(), "&Yes");
    EXPECT_TRUE(F.Buttons[0]->Default);
    EXPECT_TRUE(F.Buttons[1]->Cancel);
  });
  // With Abort/Retry/Ignore the middle button is the default and none is a cancel button.
  Show("?", mtError, mbAbort | mbRetry | mbIgnore, [](TlwMessageForm& F) {
    ASSERT_EQ(F.Buttons.size(), 3u);
    EXPECT_TRUE(F.Buttons[1]->Default);  // Retry
    for (TlwSkinButton* b : F.Buttons) EXPECT_FALSE(b->Cancel);
  });
  // A lone OK is default, cancel and focused at once.
  Show("?", mtInformation, mbOK, [](TlwMessageForm& F) {
    ASSERT_EQ(F.Buttons.size(), 1u);
    EXPECT_TRUE(F.Buttons[0]->Default);
    EXPECT_TRUE(F.Buttons[0]->Cancel);  // Escape answers OK too
    EXPECT_TRUE(F.Buttons[0]->Focused());
  });
  // A line break makes the window taller with its label.
  int oneLine = 0, twoLines = 0;
  Show("one", mtInformation, mbOK, [&](TlwMessageForm& F) { oneLine = F.ClientHeight(); });
  Show("one\ntwo", mtInformation, mbOK, [&](TlwMessageForm& F) { twoLines = F.ClientHeight(); });
  EXPECT_GT(twoLines, oneLine);
}

// A loaded skin supplies the button height (24); attached strings supply the box caption and
// button captions.
TEST_F(Dialogs, MessageBoxTakesCaptionsAndButtonHeightFromTheSkin) {
  auto* skin = new TlwSkinData(owner);
  fixture::Load(*skin);
  msg->SetCtrlSkinData(skin);
  EXPECT_EQ(msg->ButtonHeight(), 24);  // the button entry's picture
  // Interface strings attached: the box speaks them; a key they lack gives an empty text.
  auto* strings = new TlwResourceStrData(owner);
  strings->SetResStrings({"MSG_CAP_INFORMATION=Hinweis", "MSG_BTN_OK=Gut"});
  skin->SetResourceStrData(strings);
  Show("Text", mtInformation, mbOKCancel, [](TlwMessageForm& F) {
    EXPECT_EQ(F.Caption(), "Hinweis");
    ASSERT_EQ(F.Buttons.size(), 2u);
    EXPECT_EQ(F.Buttons[0]->Caption(), "Gut");
    // MSG_BTN_CANCEL is absent from the strings, so the Cancel caption is empty rather than the
    // built-in "Cancel".
    EXPECT_EQ(F.Buttons[1]->Caption(), "");
    EXPECT_EQ(F.Buttons[0]->Height(), 24);
    // The layout uses the skin's 24, not 25: 24 + label + 50.
    EXPECT_EQ(F.ClientHeight(), 24 + F.Message->Height() + 50);
  });
  EXPECT_EQ(msg->Caption(mtWarning), "");
  // A skin whose button entry is missing: 25 again.
  msg->ButtonSkinDataName = "nosuchbutton";
  EXPECT_EQ(msg->ButtonHeight(), 25);
}

// The help button calls OnHelp with the box's context but sets no result, so the box stays open
// until OK is clicked.
TEST_F(Dialogs, HelpButtonOpensHelpAndLeavesTheBoxOpen) {
  std::vector<int> helped;
  msg->OnHelp = [&](int Context) { helped.push_back(Context); };
  const int r = Show("Need help?", mtInformation, mbOK | mbHelp, [&](TlwMessageForm& F) {
    ASSERT_EQ(F.Buttons.size(), 2u);
    EXPECT_EQ(F.Buttons[1]->Caption(), "&Help");
    F.Buttons[1]->Click();
    EXPECT_EQ(F.ModalResult(), mrNone);
    F.Buttons[0]->Click();
    EXPECT_EQ(F.ModalResult(), mrOk);
  }, mrNone);
  EXPECT_EQ(r, mrOk);
  EXPECT_EQ(helped, std::vector<int>{7});
}

// The filter is read as description|pattern pairs. Patterns split on ';' with spaces trimmed. A
// trailing description without a pattern gets "*".
TEST(FileFilter, ParsesPairsAndMatchesMasks) {
  const auto f = lwParseFileFilter("Projects Files(*.pmp)|*.pmp|Text|*.txt; *.log|Loose");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].Description, "Projects Files(*.pmp)");
  EXPECT_EQ(f[0].Patterns, std::vector<std::string>{"*.pmp"});
  EXPECT_EQ(f[1].Patterns, (std::vector<std::string>{"*.txt", "*.log"}));
  EXPECT_EQ(f[2].Patterns, std::vector<std::string>{"*"});
  EXPECT_TRUE(lwParseFileFilter("").empty());
  // A string of 1000 bars is capped at 64 entries.
  EXPECT_EQ(lwParseFileFilter(std::string(1000, '|')).size(), 64u);  // bounded
  struct {
    const char* Name;
    const char* Mask;
    bool Match;
  } cases[] = {{"a.pmp", "*.pmp", true},   {"A.PMP", "*.pmp", true},  {"a.pmpx", "*.pmp", false},
               {"noext", "*.*", true},     {"ab.c", "a?.c", true},    {"abc.c", "a?.c", false},
               {"x.tar.gz", "*.gz", true}, {"", "*", true},           {"a", "", false},
               {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false}};
  for (auto& c : cases) EXPECT_EQ(lwMatchesMask(c.Name, c.Mask), c.Match) << c.Name << " " << c.Mask;
}

// Every test starts in a fresh folder holding a.pmp, b.pmp, notes.txt and a subfolder sub. Dialogs
// are created on owner, and only owner is deleted.
struct FileDialogs : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    TestHooks::Reset();
    owner = new TComponent(nullptr);
    for (const char* n : {"a.pmp", "b.pmp", "notes.txt"}) std::ofstream(dir.File(n)) << "x";
    CreateDirectoryA(dir.File("sub").c_str(), nullptr);
  }
  void TearDown() override {
    delete owner;
    TestHooks::Reset();
  }
  // Returns the list's row captions in order; folders show in brackets ahead of files.
  static std::vector<std::string> Rows(TlwFileDialogForm& F) {
    std::vector<std::string> r;
    for (int i = 0; i < F.Files->Items().Count(); ++i) r.push_back(F.Files->Items().Item(i)->Caption());
    return r;
  }
  TTempFolder dir;
  TComponent* owner = nullptr;
};

TEST_F(FileDialogs, OpenListsTheFilterAndReturnsThePickedFile) {
  auto* d = new TlwSkinOpenDialog(owner);
  EXPECT_EQ(d->Title(), "Open file");
  EXPECT_EQ(d->Filter, "All files|*.*");
  EXPECT_TRUE(d->CheckFileExists);
  d->Filter = "Projects Files(*.pmp)|*.pmp|All files|*.*";
  d->InitialDir = dir.Path().string();
  int folderChanges = 0;
  d->OnFolderChange = [&](TObject*) { ++folderChanges; };
  TestHooks::SetModalAnswerer([&](TForm& F) {
    auto& w = dynamic_cast<TlwFileDialogForm&>(F);
    EXPECT_EQ(w.Caption(), "Open file");
    // The first filter (*.pmp) hides notes.txt.
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"[sub]", "a.pmp", "b.pmp"}));
    w.FilterBox->SetItemIndex(1);
    // OnChange is called directly after the index change, so the list is rebuilt for *.* with 4
    // rows.
    w.FilterBox->OnChange(w.FilterBox);
    EXPECT_EQ(Rows(w).size(), 4u);
    // Row 2 is b.pmp, after [sub] and a.pmp; choosing it fills the name edit.
    w.Files->SetItemIndex(2);  // b.pmp
    EXPECT_EQ(w.FileNameEdit->Text(), "b.pmp");
    w.OkButton->Click();
    return 0;
  });
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(d->FileName(), dir.File("b.pmp"));
  // Combo index 1 is reported as FilterIndex 2.
  EXPECT_EQ(d->FilterIndex, 2);
  EXPECT_EQ(folderChanges, 0);
  // The next time it starts in the file's folder; a missing file keeps it open.
  d->InitialDir.clear();
  std::vector<std::string> told;
  d->OnMessage = [&](const std::string& Text) { told.push_back(Text); };
  TestHooks::SetModalAnswerer([&](TForm& F) {
    auto& w = dynamic_cast<TlwFileDialogForm&>(F);
    EXPECT_EQ(w.FolderLabel->Caption(), dir.Path().string());
    EXPECT_EQ(w.FileNameEdit->Text(), "b.pmp");
    w.FileNameEdit->SetText("missing.pmp");
    w.OkButton->Click();
    // A name that does not exist leaves the box open and sends one OnMessage naming the file.
    EXPECT_EQ(F.ModalResult(), mrNone);
    // A folder's name enters it.
    w.FileNameEdit->SetText("sub");
    w.OkButton->Click();
    EXPECT_EQ(w.FolderLabel->Caption(), dir.File("sub"));
    w.UpButton->Click();
    EXPECT_EQ(w.FolderLabel->Caption(), dir.Path().string());
    w.CancelButton->Click();
    return 0;
  });
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(d->FileName(), dir.File("b.pmp"));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("missing.pmp"), std::string::npos);
  // Two folder changes: into sub and back up. Cancel makes Execute false and keeps the earlier
  // FileName.
  EXPECT_EQ(folderChanges, 2);
}

// The save dialog prefills only the file's name from SetFileName. A name without an extension gets
// the filter's, so "plan" becomes plan.pmp.
TEST_F(FileDialogs, SaveTakesANewNameWithTheFiltersExtension) {
  auto* d = new TlwSkinSaveDialog(owner);
  EXPECT_EQ(d->Title(), "Save file");
  d->Filter = "Projects Files(*.pmp)|*.pmp";
  d->SetFileName(dir.File("a.pmp"));
  TestHooks::SetModalAnswerer([&](TForm& F) {
    auto& w = dynamic_cast<TlwFileDialogForm&>(F);
    EXPECT_EQ(w.Caption(), "Save file");
    EXPECT_EQ(w.FileNameEdit->Text(), "a.pmp");
    w.FileNameEdit->SetText("plan");
    F.DialogKey(VK_RETURN, 0);  // Enter: the default button
    return 0;
  });
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(d->FileName(), dir.File("plan.pmp"));
  d->SetTitle("Export");
  EXPECT_EQ(d->Title(), "Export");
}

// The default filter "All files|*.*" lists all four rows.
TEST_F(FileDialogs, MultiSelectionReturnsEverySelectedFile) {
  auto* d = new TlwSkinOpenDialog(owner);
  d->MultiSelection = true;
  d->InitialDir = dir.Path().string();
  TestHooks::SetModalAnswerer([&](TForm& F) -> int {
    auto& w = dynamic_cast<TlwFileDialogForm&>(F);
    EXPECT_EQ(Rows(w).size(), 4u);  // [sub], a.pmp, b.pmp, notes.txt
    // Cancels early so Item(3) is never read from a shorter list.
    if (Rows(w).size() != 4u) return mrCancel;
    w.Files->Items().Item(1)->SetSelected(true);
    w.Files->Items().Item(3)->SetSelected(true);
    w.OkButton->Click();
    return 0;
  });
  ASSERT_TRUE(d->Execute());
  // Files() returns full paths of the selected rows in list order: a.pmp and notes.txt.
  EXPECT_EQ(d->Files(), (std::vector<std::string>{dir.File("a.pmp"), dir.File("notes.txt")}));
}

}  // namespace
