// The tree, task and planner commands driven in process: dialogs filled by the
// scripted modal answerer, message boxes answered and recorded by the message answerer.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/FMain.h"
#include "dialogs/FCategory.h"
#include "dialogs/FHour.h"
#include "dialogs/FNewProject.h"
#include "dialogs/FTask.h"
#include "store/UUtils.h"
#include "support/FileBytes.h"
#include "support/TestHooks.h"

namespace fs = std::filesystem;

namespace {

// Every data file the tests write, read or remove lives in ExeFolder(), the same folder TfrmMain
// loads from.
std::string DataPath(const char* Name) { return ExeFolder() + Name; }

using DialogScript = std::function<int(TForm&)>;

// Each test starts with no data files, an empty queue of dialog scripts and an empty queue of
// message answers. The fixture owns the form and deletes it in TearDown.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    RemoveDataFiles();
    TestHooks::Reset();
    // Each modal form takes the next script in order. A dialog with no script left fails the test
    // and returns 2, the same value a script returns for a dialog of the wrong type.
    TestHooks::SetModalAnswerer([this](TForm& f) {
      ++dialogsShown;
      if (dialogs.empty()) {
        ADD_FAILURE() << "unexpected dialog " << f.Caption();
        return 2;
      }
      DialogScript script = std::move(dialogs.front());
      dialogs.pop_front();
      return script(f);
    });
    // Questions take queued answers in order; an empty queue gives 1. In the tests below, 1
    // confirms (a project or task is removed) and 2 declines (nothing changes).
    TestHooks::SetMessageAnswerer([this](const std::string&, const std::string&, int, int) {
      if (answers.empty()) return 1;
      int a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  // The form is deleted while the answerers are still set, and only then are the hooks reset. A
  // script still queued at this point means an expected dialog never opened.
  void TearDown() override {
    delete form;
    form = nullptr;
    TestHooks::Reset();
    RemoveDataFiles();
    EXPECT_TRUE(dialogs.empty()) << "scripted dialogs left unused";
  }
  // The error_code overload keeps a missing file or a folder of that name from throwing.
  static void RemoveDataFiles() {
    std::error_code ec;
    for (const char* f : {"categories.dat", "projects.dat", "Hours.dat"})
      fs::remove_all(DataPath(f), ec);
  }
  // A new TfrmMain reloads from the files on disk, so calling Start again tests what was saved.
  // Messages shown while it is built are cleared, so TakeMessages returns only what the test
  // itself caused.
  TfrmMain* Start() {
    delete form;
    form = new TfrmMain(Application);
    TestHooks::ClearMessages();
    return form;
  }
  // Texts of the message boxes shown since the last call.
  std::vector<std::string> TakeMessages() {
    // Reading also empties the hook's record, so each call returns only what was shown since the
    // previous one.
    std::vector<std::string> texts;
    for (const auto& m : TestHooks::Messages()) texts.push_back(m.Text);
    TestHooks::ClearMessages();
    return texts;
  }
  // Scripts for the next dialogs: fill fields, then press OK or Cancel like a user.
  template <class Dialog>
  void Expect(std::function<void(Dialog&)> Fill, bool PressOk = true,
              std::string ExpectedCaption = "") {
    // The script captures by value and runs later, when the command opens its dialog. Button 1
    // acts as OK and button 2 as Cancel, and each runs the dialog's own handler, including its
    // check for a blank name.
    dialogs.push_back([=](TForm& f) {
      auto* d = dynamic_cast<Dialog*>(&f);
      EXPECT_NE(d, nullptr) << "wrong dialog " << f.Caption();
      if (!d) return 2;
      if (!ExpectedCaption.empty()) {
        EXPECT_EQ(f.Caption(), ExpectedCaption);
      }
      Fill(*d);
      if (!PressOk) {
        d->lwSkinButton2->Click();
        return 0;
      }
      d->lwSkinButton1->Click();
      return 0;
    });
  }
  // Returns the first node with exactly this text, or nullptr; the tests use nullptr to show that
  // a project is kept in the store but not shown.
  TTreeNode* Node(const std::string& Text) {
    auto& items = form->tvwMain->Items();
    for (int i = 0; i < items.Count(); ++i)
      if (items.Item(i)->Text() == Text) return items.Item(i);
    return nullptr;
  }
  void Select(const std::string& Text) {
    TTreeNode* n = Node(Text);
    // A failed ASSERT here leaves only Select, not the calling test.
    ASSERT_NE(n, nullptr) << Text;
    form->tvwMain->SetSelected(n);
  }
  // In these lists column 1 holds the task name or the action, and column 2 holds the task notes.
  std::string Cell(TlwSkinListView* List, int Row, int Column) {
    return List->Items().Item(Row)->Cell(Column);
  }

  TfrmMain* form = nullptr;
  std::deque<DialogScript> dialogs;
  std::deque<int> answers;
  int dialogsShown = 0;
};

TEST_F(Commands, ScenarioFromEmptyStartSavesExactFilesAndReloads) {
  TfrmMain* f = Start();
  Expect<TfrmCategory>([](TfrmCategory& d) { d.edtName->SetText("Web"); }, true,
                       "Add new category");
  f->NewCategory1->Click();
  Expect<TfrmCreateProject>([](TfrmCreateProject& d) {
    EXPECT_EQ(d.cbxCategories->Text(), "Web");
    d.edtName->SetText("Site");
    // The dates are in mask form: " 4/ 1/2008" is a filled date and "  /  /    " an unfilled one,
    // and the label shows an unfilled date as empty.
    d.edtStartDate->SetText(" 4/ 1/2008");
    d.edtEndDate->SetText("  /  /    ");
  }, true, "Create new project");
  f->btn1->Click();
  ASSERT_NE(f->tvwMain->Selected(), nullptr);
  EXPECT_EQ(f->tvwMain->Selected()->Text(), "Site");
  EXPECT_EQ(f->lblProjName->Caption(), "Project Name:  Site");
  EXPECT_EQ(f->lblStartDate->Caption(), "Start Date:   4/ 1/2008");
  EXPECT_EQ(f->lblEndDate->Caption(), "End Date:  ");  // unfilled date shown empty

  // Each call queues one "Add task" script and presses Add. The rows then appear in the order the
  // tasks were added.
  auto addTask = [&](const std::string& Name, const std::string& Notes, bool Done) {
    Expect<TfrmTask>([=](TfrmTask& d) {
      d.edtName->SetText(Name);
      d.memNotes->SetText(Notes);
      d.chkDone->SetChecked(Done);
      d.edtStartDate->SetText("");
      d.edtEndDate->SetText("");
    }, true, "Add task");
    f->btnAdd->Click();
  };
  addTask("  Buy domain  ", "", false);
  addTask("Hosting", "", true);
  addTask("Copy", "first line\r\nsecond line", false);
  ASSERT_EQ(f->lvwItems->Items().Count(), 3);
  EXPECT_EQ(Cell(f->lvwItems, 0, 1), "  Buy domain  ");
  EXPECT_TRUE(f->lvwItems->Items().Item(1)->Checked());
  // One of three tasks is done, so the text reads 1/3 and the value is 33. Two of three gives 67,
  // as the next block checks.
  EXPECT_EQ(f->MainGauge->ProgressText(), "1/3 tasks  ");
  EXPECT_EQ(f->MainGauge->Value(), 33);

  // Ticking and unticking rows goes straight into the tasks and the bar.
  f->lvwItems->Items().Item(2)->SetChecked(true);
  EXPECT_TRUE(f->CurrentProject->Tasks.Items(2)->Done);
  EXPECT_EQ(f->MainGauge->ProgressText(), "2/3 tasks  ");
  EXPECT_EQ(f->MainGauge->Value(), 67);
  f->lvwItems->Items().Item(2)->SetChecked(false);
  EXPECT_FALSE(f->CurrentProject->Tasks.Items(2)->Done);
  EXPECT_EQ(f->MainGauge->Value(), 33);

  // Editing a task keeps its row selected.
  f->lvwItems->SetItemIndex(1);
  Expect<TfrmTask>([](TfrmTask& d) {
    EXPECT_EQ(d.edtName->Text(), "Hosting");
    EXPECT_TRUE(d.chkDone->Checked());
    d.edtName->SetText("Hosting plan");
  }, true, "Edit task");
  f->btnEdit->Click();
  EXPECT_EQ(f->lvwItems->ItemIndex(), 1);
  EXPECT_EQ(Cell(f->lvwItems, 1, 1), "Hosting plan");

  // Planner: enter an action, replace it, clear a row that has none.
  f->lvwToDo->SetItemIndex(2);  // 3:00 AM
  Expect<TfrmHour>([](TfrmHour& d) {
    EXPECT_EQ(d.lwSkinStdLabel2->Caption(), "Day: 12/13/2007");
    EXPECT_EQ(d.lwSkinStdLabel3->Caption(), "Hour: 3:00 AM");
    d.edtName->SetText("Call Bob");
  }, true, "Edit action");
  f->btnEditHour->Click();
  Expect<TfrmHour>([](TfrmHour& d) {
    EXPECT_EQ(d.edtName->Text(), "Call Bob");
    d.edtName->SetText("Call Ann");
  });
  // A second edit of the same hour replaces its action, so Hours still counts 1.
  f->btnEditHour->Click();
  EXPECT_EQ(f->Hours->Count(), 1);
  EXPECT_EQ(Cell(f->lvwToDo, 2, 1), "Call Ann");
  f->lvwToDo->SetItemIndex(5);
  Expect<TfrmHour>([](TfrmHour& d) { d.edtName->SetText("Lunch"); });
  f->btnEditHour->Click();
  EXPECT_EQ(f->Hours->Count(), 2);
  f->lwSkinButton3->Click();  // clears 6:00 AM
  EXPECT_EQ(f->Hours->Count(), 1);
  EXPECT_EQ(Cell(f->lvwToDo, 5, 1), "");
  f->lwSkinButton3->Click();  // nothing left there: no message, no change
  EXPECT_TRUE(TakeMessages().empty());

  // The saved projects.dat keeps the blanks around names. It writes unfilled dates as "  /  /    "
  // and stores the notes' line break in the escaped form shown.
  f->btnSave->Click();
  EXPECT_EQ(ReadFile(DataPath("categories.dat")), "Web\r\n");
  EXPECT_EQ(ReadFile(DataPath("projects.dat")),
            "Header^Site^Web^ 4/ 1/2008^^\r\n"
            "^False^,^  Buy domain  ^,^^,^  /  /    ^,^  /  /    ^\r\n"
            "^True^,^Hosting plan^,^^,^  /  /    ^,^  /  /    ^\r\n"
            "^False^,^Copy^,^%~first line%0d%0asecond line^,^  /  /    ^,^  /  /    ^\r\n"
            "EndProject\r\n");
  EXPECT_EQ(ReadFile(DataPath("Hours.dat")), "12/13/2007^3:00 AM^Call Ann^\r\n");

  // Start again from the saved files.
  f = Start();
  // There are two nodes: the category "Web" and its project "Site".
  ASSERT_EQ(f->tvwMain->Items().Count(), 2);
  Select("Site");
  ASSERT_EQ(f->lvwItems->Items().Count(), 3);
  EXPECT_EQ(Cell(f->lvwItems, 2, 2), "first line\r\nsecond line");
  EXPECT_EQ(f->MainGauge->ProgressText(), "1/3 tasks  ");
  EXPECT_EQ(f->MainGauge->Value(), 33);
  EXPECT_EQ(Cell(f->lvwToDo, 2, 1), "Call Ann");
}

// With no project loaded and nothing selected, each command shows its refusal and opens no dialog.
TEST_F(Commands, RefusalsAndGuardsShowTheirMessages) {
  TfrmMain* f = Start();
  f->btnAdd->Click();
  f->btnEdit->Click();
  f->btnRemove->Click();
  f->btnEditHour->Click();
  f->lwSkinButton3->Click();
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                "You have to create a new project or open an existing before add tasks!",
                                "There is not tasks to edit!", "There is not tasks to remove!",
                                "Please select a hour to edit!", "Please select an action to delete!"}));
  EXPECT_EQ(dialogsShown, 0);
}

// All four dialogs share TEditDialog's name rule. A name of only blanks or tabs shows the message
// and leaves ModalResult at 0, while surrounding blanks are kept once there is other text.
TEST_F(Commands, DialogsRefuseBlankNamesAndKeepSurroundingBlanks) {
  TfrmMain* f = Start();
  struct Case {
    std::function<TEditDialog*()> make;
    const char* message;
  };
  const Case cases[] = {
      {[f] { return new TfrmCreateProject(f); }, "A valid project name is required!"},
      {[f] { return new TfrmTask(f); }, "A valid task description is required!"},
      {[f] { return new TfrmCategory(f); }, "A valid category name is required!"},
      {[f] { return new TfrmHour(f); }, "A valid action is required!"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TEditDialog> d(c.make());
    d->edtName->SetText(" \t ");
    d->lwSkinButton1->Click();
    EXPECT_EQ(d->ModalResult(), 0) << c.message;
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.message});
    d->edtName->SetText("  x  ");
    d->lwSkinButton1->Click();
    EXPECT_EQ(d->ModalResult(), mrOk);
    EXPECT_EQ(d->edtName->Text(), "  x  ");
    // Reset first, so that Cancel's own result is what gets checked and not the mrOk left from the
    // line before.
    d->SetModalResult(0);
    d->lwSkinButton2->Click();
    EXPECT_EQ(d->ModalResult(), mrCancel);
  }
  // Enter in the action field accepts, exactly like "Ok".
  std::unique_ptr<TfrmHour> h(new TfrmHour(f));
  // edtNameKeyDown takes the key by reference, so it needs a named variable.
  WORD enter = VK_RETURN;
  h->edtName->SetText("");
  h->edtNameKeyDown(h->edtName, enter, TShiftState());
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"A valid action is required!"});
  h->edtName->SetText("Go");
  h->edtNameKeyDown(h->edtName, enter, TShiftState());
  EXPECT_EQ(h->ModalResult(), mrOk);
}

// Category matching is by exact text. The project in "web" and the one with no category load into
// the store but get no tree node.
TEST_F(Commands, CategoryRulesAndDeletion) {
  WriteFile(DataPath("categories.dat"), "Web\r\nBooks\r\n");
  WriteFile(DataPath("projects.dat"),
            "Header^Site^Web^^^\r\nEndProject\r\n"
            "Header^Lower^web^^^\r\nEndProject\r\n"
            "Header^Orphan^^^^\r\nEndProject\r\n");
  TfrmMain* f = Start();
  // A project whose category matches no category exactly is kept but not shown.
  EXPECT_EQ(Node("Lower"), nullptr);
  EXPECT_EQ(Node("Orphan"), nullptr);
  EXPECT_NE(Node("Site"), nullptr);

  // A duplicate that differs only in letter case is ignored silently.
  Expect<TfrmCategory>([](TfrmCategory& d) { d.edtName->SetText("WEB"); });
  // The duplicate check ignores letter case: "WEB" adds nothing and shows no message.
  f->NewCategory1->Click();
  EXPECT_EQ(f->Projects->Categories.size(), 2u);
  EXPECT_TRUE(TakeMessages().empty());

  // Renaming moves exactly matching projects only.
  Select("Web");
  Expect<TfrmCategory>([](TfrmCategory& d) {
    EXPECT_EQ(d.edtName->Text(), "Web");
    d.edtName->SetText("Sites");
  }, true, "Edit category");
  f->Rename1->Click();
  EXPECT_EQ(f->Projects->Categories[0], "Sites");
  int index = -1;
  EXPECT_EQ(f->Projects->FindProjectByName("Site", index)->Category, "Sites");
  // Renaming moves only projects whose category is exactly "Web", so the project in "web" keeps
  // its category.
  EXPECT_EQ(f->Projects->FindProjectByName("Lower", index)->Category, "web");

  // A category with projects refuses deletion; declining changes nothing.
  Select("Sites");
  // The answer 2 declines at the question. In the next attempt, the first 1 confirms the question
  // and the second answers the refusal that follows, which gives three messages in total.
  answers = {2};
  f->Delete1->Click();
  answers = {1, 1};
  f->Delete1->Click();
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                "Are you sure to delete current category?",
                                "Are you sure to delete current category?",
                                "You can't delete a category with asociated projects! Please "
                                "remove first the projects and try again."}));
  EXPECT_EQ(f->Projects->Categories.size(), 2u);

  // Delete key on a project asks first; OK deletes it, then the empty category goes.
  Select("Site");
  WORD del = VK_DELETE;
  answers = {2};
  // First declined (the project count stays 3), then confirmed (the count drops to 2).
  f->tvwMainKeyDown(f->tvwMain, del, TShiftState());
  EXPECT_EQ(f->Projects->Count(), 3);
  answers = {1};
  f->tvwMainKeyDown(f->tvwMain, del, TShiftState());
  EXPECT_EQ(f->Projects->Count(), 2);
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Are you sure to delete current project?",
                                                      "Are you sure to delete current project?"}));
  // With its only project gone, "Sites" can now be deleted after one confirmation, leaving
  // "Books".
  Select("Sites");
  answers = {1};
  f->Delete1->Click();
  EXPECT_EQ(f->Projects->Categories, std::vector<std::string>{"Books"});
  // Nothing selected: Delete does nothing. The only question is the category's.
  ASSERT_EQ(f->tvwMain->Selected(), nullptr);
  f->tvwMainKeyDown(f->tvwMain, del, TShiftState());
  // No messages were taken after the category's delete question, so it is still the only record.
  // The Delete key with nothing selected added nothing.
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Are you sure to delete current category?"});
  EXPECT_EQ(f->Projects->Categories, std::vector<std::string>{"Books"});
}

// Both projects named "Twin" get a node, but selecting either one shows the first project's tasks,
// because the lookup is by name.
TEST_F(Commands, TwoProjectsOfOneNameShowTheFirst) {
  WriteFile(DataPath("categories.dat"), "Web\r\n");
  WriteFile(DataPath("projects.dat"),
            "Header^Twin^Web^^^\r\n^True^,^first^,^^,^^,^^\r\nEndProject\r\n"
            "Header^Twin^Web^^^\r\n^False^,^second^,^^,^^,^^\r\nEndProject\r\n");
  TfrmMain* f = Start();
  TTreeNode* cat = Node("Web");
  ASSERT_NE(cat, nullptr);
  int twins = 0;
  for (int i = 0; i < f->tvwMain->Items().Count(); ++i)
    if (f->tvwMain->Items().Item(i)->Text() == "Twin") {
      ++twins;
      f->tvwMain->SetSelected(f->tvwMain->Items().Item(i));
      EXPECT_EQ(Cell(f->lvwItems, 0, 1), "first");
    }
  EXPECT_EQ(twins, 2);
}

// Two of the four tasks are done. Removing row 0, a done task, leaves 1 of 3, which the bar shows
// as 33.
TEST_F(Commands, RemovingTasksUpdatesTheBar) {
  WriteFile(DataPath("categories.dat"), "Web\r\n");
  WriteFile(DataPath("projects.dat"),
            "Header^P^Web^^^\r\n^True^,^a^,^^,^^,^^\r\n^True^,^b^,^^,^^,^^\r\n"
            "^False^,^c^,^^,^^,^^\r\n^False^,^d^,^^,^^,^^\r\nEndProject\r\n");
  TfrmMain* f = Start();
  Select("P");
  EXPECT_EQ(f->MainGauge->ProgressText(), "2/4 tasks  ");
  f->btnRemove->Click();
  // Remove with no selected row asks for a selection and shows no confirmation.
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Please select a task to remove!"});
  f->lvwItems->SetItemIndex(0);
  answers = {2};
  f->btnRemove->Click();
  EXPECT_EQ(f->lvwItems->Items().Count(), 4);
  answers = {1};
  WORD del = VK_DELETE;
  f->lvwItemsKeyDown(f->lvwItems, del, TShiftState());
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Are you sure do you want remove this taks?",
                                                      "Are you sure do you want remove this taks?"}));
  EXPECT_EQ(f->lvwItems->Items().Count(), 3);
  EXPECT_EQ(f->MainGauge->ProgressText(), "1/3 tasks  ");
  EXPECT_EQ(f->MainGauge->Value(), 33);
  // Double click with nothing selected asks for a selection.
  f->lvwItems->SetItemIndex(-1);
  f->lvwItemsDblClick(f->lvwItems);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Please select a task to edit!"});
}

// With no categories the combo box is empty and the project's category is "". The project is
// stored and saved, but no tree node matches it, so the labels stay empty.
TEST_F(Commands, NewProjectWithoutCategoriesIsStoredButNotShown) {
  TfrmMain* f = Start();
  Expect<TfrmCreateProject>([](TfrmCreateProject& d) {
    EXPECT_EQ(d.cbxCategories->Items().Count(), 0);
    EXPECT_EQ(d.cbxCategories->Text(), "");
    d.edtName->SetText("Loose");
  });
  f->AddProject1->Click();
  EXPECT_EQ(f->Projects->Count(), 1);
  EXPECT_EQ(f->tvwMain->Items().Count(), 0);
  EXPECT_EQ(f->lblProjName->Caption(), "Project Name:  ");
  f->btnSave->Click();
  // A new project starts with unfilled date entries, saved with their separators.
  EXPECT_EQ(ReadFile(DataPath("projects.dat")), "Header^Loose^^  /  /    ^  /  /    ^\r\nEndProject\r\n");
  // Cancel leaves everything as it was.
  Expect<TfrmCreateProject>([](TfrmCreateProject& d) { d.edtName->SetText("Other"); }, false);
  f->btn1->Click();
  EXPECT_EQ(f->Projects->Count(), 1);
}

}  // namespace
