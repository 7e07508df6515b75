// A data file that exists but cannot be read at start: the user is told once when the
// window is shown, and "Save Changes" replaces that file only when the user says so,
// while the files that did load are saved as always.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FMain.h"
#include "MainWindowFixture.h"
#include "skin/controls/lwMessages.h"
#include "skin/controls/lwSkinCtrls.h"
#include "store/UStoreFile.h"
#include "store/UUtils.h"
#include "support/FileBytes.h"
#include "support/TestHooks.h"

namespace fs = std::filesystem;

namespace {

const std::string kProjects = "Header^Site^Web^^^\r\n^True^,^Buy domain^,^^,^^,^^\r\nEndProject\r\n";

// Holds a handle on the file that shares nothing, as another program may.
std::shared_ptr<void> HoldOpen(const std::string& Path) {
  HANDLE h = CreateFileA(Path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE) << Path;
  return std::shared_ptr<void>(h, [](HANDLE x) {
    if (x != INVALID_HANDLE_VALUE) CloseHandle(x);
  });
}

class DataSafety : public TMainWindowFixture {
 protected:
  void SetUp() override {
    TMainWindowFixture::SetUp();
    TestHooks::Reset();
    TestHooks::SetMessageAnswerer([this](const std::string&, const std::string&, int, int) {
      if (answers.empty()) return static_cast<int>(mrOk);
      const int a = answers.front();
      answers.erase(answers.begin());
      return a;
    });
    WriteDataFiles();
  }
  void TearDown() override {
    delete form;  // with the answerer still in place
    form = nullptr;
    TestHooks::Reset();
    TMainWindowFixture::TearDown();
  }
  static void WriteDataFiles() {
    WriteFile(DataPath("categories.dat"), "Web\r\n");
    WriteFile(DataPath("projects.dat"), kProjects);
    WriteFile(DataPath("Hours.dat"), "12/13/2007^1:00 AM^Wake^\r\n");
  }
  std::vector<TestHooks::MessageRecord> TakeMessages() {
    std::vector<TestHooks::MessageRecord> m = TestHooks::Messages();
    TestHooks::ClearMessages();
    return m;
  }
  // Changes every store, so that a save shows in each file it writes.
  static void ChangeStores(TfrmMain* f) {
    f->Projects->Categories.push_back("New");
    auto p = std::make_unique<TProject>();
    p->Name = "New";
    p->Category = "New";
    f->Projects->Add("New", std::move(p));
    auto h = std::make_unique<TToDoHour>();
    h->Day = "12/13/2007";
    h->Hour = "2:00 AM";
    h->Action = "New";
    f->Hours->Add("12/13/2007-2:00 AM", std::move(h));
  }

  std::vector<int> answers;
};

// The hostile versions of "projects.dat" at start; each must leave that file as it was
// through a save the user declines.
struct THostile {
  const char* Name;
  std::function<std::shared_ptr<void>()> Make;  // the guard lives until the save is done
  const char* Reason;                           // part of the start-up message
};

TEST_F(DataSafety, UnreadFileIsToldAtStartAndKeptThroughSave) {
  const THostile cases[] = {
      {"held open by another program", [] { return HoldOpen(DataPath("projects.dat")); }, "Cannot open file"},
      {"one byte over the size limit",
       [] {
         fs::resize_file(DataPath("projects.dat"), MaxStoreFileSize + 1);
         return std::shared_ptr<void>();
       },
       "The file is too large"},
      {"a folder of that name",
       [] {
         fs::remove(DataPath("projects.dat"));
         fs::create_directory(DataPath("projects.dat"));
         return std::shared_ptr<void>();
       },
       "It is a folder"},
  };
  for (const THostile& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteDataFiles();
    {
      const std::shared_ptr<void> hold = c.Make();
      const auto sizeBefore = fs::is_regular_file(DataPath("projects.dat")) ? fs::file_size(DataPath("projects.dat")) : 0;
      TfrmMain* f = Create();
      // The files that loaded are there; the unread one left its store empty.
      EXPECT_EQ(f->Projects->Categories, std::vector<std::string>{"Web"});
      EXPECT_EQ(f->Projects->Count(), 0);
      EXPECT_EQ(f->Hours->Count(), 1);
      ASSERT_EQ(f->UnreadDataFiles.size(), 1u);
      EXPECT_EQ(f->UnreadDataFiles[0].FileName, "projects.dat");
      EXPECT_TRUE(TakeMessages().empty());  // nothing is shown before the window

      f->Show();
      auto told = TakeMessages();
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].Kind, mtWarning);
      EXPECT_EQ(told[0].Buttons, static_cast<int>(mbOK));
      EXPECT_NE(told[0].Text.find("\"" + DataPath("projects.dat") + "\""), std::string::npos) << told[0].Text;
      EXPECT_NE(told[0].Text.find(c.Reason), std::string::npos) << told[0].Text;
      EXPECT_NE(told[0].Text.find("\"Save Changes\" will not replace the file unless you confirm it."),
                std::string::npos)
          << told[0].Text;
      f->Hide();
      f->Show();
      EXPECT_TRUE(TakeMessages().empty());  // told once

      ChangeStores(f);
      answers = {mrNo};
      f->btnSaveClick(f);
      auto asked = TakeMessages();
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].Buttons, static_cast<int>(mbYes | mbNo));
      EXPECT_NE(asked[0].Text.find("Replace \"projects.dat\" anyway?"), std::string::npos) << asked[0].Text;
      EXPECT_EQ(ReadFile(DataPath("categories.dat")), "Web\r\nNew\r\n");
      EXPECT_EQ(ReadFile(DataPath("Hours.dat")), "12/13/2007^1:00 AM^Wake^\r\n12/13/2007^2:00 AM^New^\r\n");
      if (fs::is_regular_file(DataPath("projects.dat")))
        EXPECT_EQ(fs::file_size(DataPath("projects.dat")), sizeBefore);
      else
        EXPECT_TRUE(fs::is_directory(DataPath("projects.dat")));
      EXPECT_EQ(f->UnreadDataFiles.size(), 1u);  // asked again on the next save
    }
    delete form;
    form = nullptr;
    RemoveDataFiles();
  }
}

TEST_F(DataSafety, ConfirmedReplaceWritesTheFileAndAsksNoMore) {
  fs::resize_file(DataPath("Hours.dat"), MaxStoreFileSize + 1);
  TfrmMain* f = Create();
  ChangeStores(f);
  answers = {mrYes};
  f->btnSaveClick(f);
  ASSERT_EQ(TakeMessages().size(), 1u);
  EXPECT_EQ(ReadFile(DataPath("Hours.dat")), "12/13/2007^2:00 AM^New^\r\n");
  EXPECT_EQ(ReadFile(DataPath("projects.dat")), kProjects + "Header^New^New^^^\r\nEndProject\r\n");
  EXPECT_TRUE(f->UnreadDataFiles.empty());
  f->btnSaveClick(f);
  EXPECT_TRUE(TakeMessages().empty());
}

// Every unread file is named at start; each is asked about on its own.
TEST_F(DataSafety, SeveralUnreadFiles) {
  const auto hold = HoldOpen(DataPath("categories.dat"));
  fs::resize_file(DataPath("Hours.dat"), MaxStoreFileSize + 1);
  TfrmMain* f = Create();
  f->FormShow(f);
  auto told = TakeMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].Text.find(DataPath("categories.dat")), std::string::npos) << told[0].Text;
  EXPECT_NE(told[0].Text.find(DataPath("Hours.dat")), std::string::npos) << told[0].Text;
  EXPECT_NE(told[0].Text.find("will not replace these files"), std::string::npos) << told[0].Text;
  answers = {mrNo, mrNo};
  f->btnSaveClick(f);
  auto asked = TakeMessages();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].Text.find("\"categories.dat\""), std::string::npos);
  EXPECT_NE(asked[1].Text.find("\"Hours.dat\""), std::string::npos);
  EXPECT_EQ(fs::file_size(DataPath("Hours.dat")), MaxStoreFileSize + 1);
}

// A file read only up to a NUL shows what was read, says so, and is asked about: the
// text after the NUL survives a declined save.
TEST_F(DataSafety, PartlyReadFileShowsItsStartAndIsAskedAbout) {
  const std::string bytes = kProjects + std::string(1, '\0') + "Header^Lost^Web^^^\r\nEndProject\r\n";
  WriteFile(DataPath("projects.dat"), bytes);
  TfrmMain* f = Create();
  ASSERT_EQ(f->Projects->Count(), 1);
  EXPECT_EQ(f->Projects->Items(0)->Name, "Site");
  ASSERT_EQ(f->UnreadDataFiles.size(), 1u);
  EXPECT_TRUE(f->UnreadDataFiles[0].Partly);
  f->FormShow(f);
  auto told = TakeMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].Text.find("NUL byte"), std::string::npos) << told[0].Text;
  EXPECT_NE(told[0].Text.find("The rest of it is not shown."), std::string::npos) << told[0].Text;

  ChangeStores(f);
  answers = {mrNo};
  f->btnSaveClick(f);
  auto asked = TakeMessages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].Text.find("only partly read"), std::string::npos) << asked[0].Text;
  EXPECT_EQ(ReadFile(DataPath("projects.dat")), bytes);

  // Zeros alone after the text (as a crash may leave) lose nothing: no question.
  delete form;
  form = nullptr;
  WriteFile(DataPath("projects.dat"), kProjects + std::string(64, '\0'));
  f = Create();
  EXPECT_TRUE(f->UnreadDataFiles.empty());
  EXPECT_EQ(f->Projects->Count(), 1);
}

// Enter in the real question box keeps the file: No is its default button.
TEST_F(DataSafety, QuestionDefaultsToNo) {
  fs::resize_file(DataPath("projects.dat"), MaxStoreFileSize + 1);
  TfrmMain* f = Create();
  TestHooks::Reset();  // real boxes, seen by the modal answerer
  std::vector<std::string> defaults;
  TestHooks::SetModalAnswerer([&](TForm& Form) {
    auto* box = dynamic_cast<TlwMessageForm*>(&Form);
    if (!box) return static_cast<int>(mrCancel);
    for (TlwSkinButton* b : box->Buttons)
      if (b->Default) {
        defaults.push_back(b->Caption());
        return b->ModalResult;
      }
    return static_cast<int>(mrCancel);
  });
  f->btnSaveClick(f);
  EXPECT_EQ(defaults, std::vector<std::string>{"&No"});
  EXPECT_EQ(fs::file_size(DataPath("projects.dat")), MaxStoreFileSize + 1);
  EXPECT_EQ(f->UnreadDataFiles.size(), 1u);
}

}  // namespace
