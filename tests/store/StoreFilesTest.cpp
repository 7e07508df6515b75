// The stores against real files in a temporary folder: missing files, unreadable
// files, and saves that fail at each step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "store/UProjects.h"
#include "store/UStoreFile.h"
#include "ui/SafeFile.h"
#include "store/StoreTestSupport.h"

namespace {
const std::string kOldCategories = "Old\r\n";
const std::string kOldProjects = "Header^Old^Old^^^\r\n^False^,^keep me^,^^,^^,^^\r\nEndProject\r\n";
const std::string kOldHours = "1/1/2027^9:00 AM^old^\r\n";

void WriteOldFiles(const TTempFolder& dir) {
  dir.Write(CategoriesFileName, kOldCategories);
  dir.Write(ProjectsFileName, kOldProjects);
  dir.Write(HoursFileName, kOldHours);
}

void ExpectOldFiles(const TTempFolder& dir) {
  EXPECT_EQ(dir.Read(CategoriesFileName), kOldCategories);
  EXPECT_EQ(dir.Read(ProjectsFileName), kOldProjects);
  EXPECT_EQ(dir.Read(HoursFileName), kOldHours);
}

// Stores whose every file spans several write blocks.
void FillLarge(TProjects& s, THours& h) {
  s.Categories = {"New"};
  auto p = std::make_unique<TProject>();
  p->Name = "New";
  p->Category = "New";
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    if (i > 0) s.Categories.push_back("category " + n + std::string(40, 'c'));
    p->Tasks.Add("t", std::make_unique<TTask>(false, "task " + n, std::string(60, 'n'), "", ""));
    auto a = std::make_unique<TToDoHour>();
    a->Day = "1/1/2027";
    a->Hour = n;
    a->Action = std::string(60, 'a');
    const std::string key = a->Day + "-" + a->Hour;  // before the move
    h.Add(key, std::move(a));
  }
  s.Add("New", std::move(p));
}

struct TFaultGuard {
  explicit TFaultGuard(TFileWriteFault f) { SetFileWriteFault(std::move(f)); }
  ~TFaultGuard() { SetFileWriteFault({}); }
};
}  // namespace

TEST(StoreFiles, MissingFilesChangeNothing) {
  TTempFolder dir;
  TProjects s;
  s.Categories = {"kept"};
  THours h;
  EXPECT_NO_THROW(s.LoadCategories(dir.Folder()));
  EXPECT_NO_THROW(s.LoadProjects(dir.Folder()));
  EXPECT_NO_THROW(h.LoadHours(dir.Folder()));
  EXPECT_EQ(s.Categories, std::vector<std::string>{"kept"});
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(h.Count(), 0);
  EXPECT_NO_THROW(s.LoadProjects(dir.File("no such folder") + "/"));
}

TEST(StoreFiles, SaveAndLoadThroughFiles) {
  TTempFolder dir;
  TProjects s;
  s.Categories = {"Ebooks", ""};
  auto p = std::make_unique<TProject>();
  p->Name = "Site";
  p->Category = "Ebooks";
  p->Tasks.Add("desc", std::make_unique<TTask>(false, "desc", "two\r\nlines", "", ""));
  s.Add("Site", std::move(p));
  THours h;
  auto a = std::make_unique<TToDoHour>();
  a->Day = "1/2/2027";
  a->Hour = "9:00 AM";
  a->Action = "Call";
  h.Add("1/2/2027-9:00 AM", std::move(a));

  s.SaveCategories(dir.Folder());
  s.SaveProjects(dir.Folder());
  h.SaveHours(dir.Folder());
  EXPECT_EQ(dir.Read("categories.dat"), "Ebooks\r\n\r\n");
  EXPECT_EQ(dir.Read("projects.dat"),
            "Header^Site^Ebooks^^^\r\n^False^,^desc^,^%~two%0d%0alines^,^^,^^\r\nEndProject\r\n");
  EXPECT_EQ(dir.Read("Hours.dat"), "1/2/2027^9:00 AM^Call^\r\n");
  EXPECT_EQ(dir.EntryCount(), 3);  // no temporary file left
  std::string bytes = "untouched";
  EXPECT_FALSE(ReadStoreFile(dir.File("missing.dat"), bytes));
  EXPECT_EQ(bytes, "untouched");
  EXPECT_TRUE(ReadStoreFile(dir.File("Hours.dat"), bytes));
  EXPECT_EQ(bytes, "1/2/2027^9:00 AM^Call^\r\n");

  TProjects back;
  THours hback;
  hback.LoadHours(dir.Folder());
  back.LoadCategories(dir.Folder());
  back.LoadProjects(dir.Folder());
  EXPECT_EQ(back.Categories, s.Categories);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0)->Tasks.Items(0)->Notes, "two\r\nlines");
  ASSERT_EQ(hback.Count(), 1);
  EXPECT_EQ(hback.Items(0)->Action, "Call");
}

TEST(StoreFiles, SavingEmptyStoresWritesThreeEmptyFiles) {
  TTempFolder dir;
  WriteOldFiles(dir);
  TProjects s;
  THours h;
  s.SaveCategories(dir.Folder());
  s.SaveProjects(dir.Folder());
  h.SaveHours(dir.Folder());
  for (const char* name : {CategoriesFileName, ProjectsFileName, HoursFileName}) {
    EXPECT_TRUE(dir.Exists(name));
    EXPECT_EQ(dir.Read(name), "") << name;
  }
  EXPECT_EQ(dir.EntryCount(), 3);
}

namespace {
// A data file that exists but cannot be read must be refused as a whole, naming the
// file, before anything of it reaches the store: the caller has to know that saving
// would replace what it never read.
struct THostileFile {
  const char* Name;
  // Makes the file Name in Dir; may return a guard that holds it until the load ran.
  std::function<std::shared_ptr<void>(const TTempFolder& Dir, const std::string& Name)> Make;
};

std::vector<THostileFile> HostileFiles() {
  std::vector<THostileFile> files = {
      {"a folder of that name",
       [](const TTempFolder& dir, const std::string& name) {
         dir.MakeFolder(name);
         return std::shared_ptr<void>();
       }},
      // Zeros read as an empty text: without the size check it loaded as nothing.
      {"one byte over the size limit, all zeros",
       [](const TTempFolder& dir, const std::string& name) {
         dir.Write(name, "");
         dir.Resize(name, MaxStoreFileSize + 1);
         return std::shared_ptr<void>();
       }},
      {"one byte over the size limit, text first",
       [](const TTempFolder& dir, const std::string& name) {
         dir.Write(name, "Header^A^^^^\r\nEndProject\r\n1/1/2027^9:00 AM^x^\r\n");
         dir.Resize(name, MaxStoreFileSize + 1);
         return std::shared_ptr<void>();
       }},
  };
#ifdef _WIN32
  files.push_back({"held open by another handle that shares nothing",
                   [](const TTempFolder& dir, const std::string& name) {
                     dir.Write(name, "Header^A^^^^\r\nEndProject\r\n1/1/2027^9:00 AM^x^\r\n");
                     HANDLE h = CreateFileA(dir.File(name).c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                     EXPECT_NE(h, INVALID_HANDLE_VALUE);
                     return std::shared_ptr<void>(h, [](HANDLE x) {
                       if (x != INVALID_HANDLE_VALUE) CloseHandle(x);
                     });
                   }});
#endif
  return files;
}

// Runs Load against every hostile version of the file Name; the stores start with one
// entry each, which must be all they hold afterwards.
void ExpectHostileFilesRefused(const char* Name,
                               const std::function<void(TProjects&, THours&, const std::string&)>& Load) {
  for (const THostileFile& hostile : HostileFiles()) {
    SCOPED_TRACE(hostile.Name);
    TTempFolder dir;
    TProjects s;
    s.Categories = {"kept"};
    auto p = std::make_unique<TProject>();
    p->Name = "kept";
    s.Add("kept", std::move(p));
    THours h;
    h.Add("kept", std::make_unique<TToDoHour>());
    {
      const std::shared_ptr<void> hold = hostile.Make(dir, Name);
      try {
        Load(s, h, dir.Folder());
        ADD_FAILURE() << "no exception";
      } catch (const EStoreError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File(Name)), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(s.Categories, std::vector<std::string>{"kept"});
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(h.Count(), 1);
    EXPECT_EQ(dir.EntryCount(), 1);
  }
}
}  // namespace

TEST(StoreFiles, CategoriesLoaderRefusesHostileFiles) {
  ExpectHostileFilesRefused(CategoriesFileName,
                            [](TProjects& s, THours&, const std::string& dir) { s.LoadCategories(dir); });
}

TEST(StoreFiles, ProjectsLoaderRefusesHostileFiles) {
  ExpectHostileFilesRefused(ProjectsFileName,
                            [](TProjects& s, THours&, const std::string& dir) { s.LoadProjects(dir); });
}

TEST(StoreFiles, HoursLoaderRefusesHostileFiles) {
  ExpectHostileFilesRefused(HoursFileName,
                            [](TProjects&, THours& h, const std::string& dir) { h.LoadHours(dir); });
}

TEST(StoreFiles, FolderInPlaceOfFileStopsThatSaveOnly) {
  TTempFolder dir;
  dir.Write(CategoriesFileName, kOldCategories);
  dir.MakeFolder(ProjectsFileName);
  dir.Write(HoursFileName, kOldHours);
  TProjects s;
  THours h;
  FillLarge(s, h);
  s.SaveCategories(dir.Folder());
  try {
    s.SaveProjects(dir.Folder());
    FAIL() << "no exception";
  } catch (const EStoreError& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg.rfind("Cannot create file \"" + dir.File(ProjectsFileName) + "\"", 0), 0u) << msg;
  }
  EXPECT_EQ(dir.Read(CategoriesFileName), s.CategoriesText());  // written before the failure
  EXPECT_EQ(dir.Read(HoursFileName), kOldHours);
  EXPECT_EQ(dir.EntryCount(), 3);  // the temporary file is gone
}

TEST(StoreFiles, WriteFailingMidwayKeepsEveryOldFile) {
  // Each file fails once on its first block and once after its first block.
  for (size_t failAt : {size_t(0), FileWriteBlock}) {
    for (const char* name : {CategoriesFileName, ProjectsFileName, HoursFileName}) {
      TTempFolder dir;
      WriteOldFiles(dir);
      TProjects s;
      THours h;
      FillLarge(s, h);
      const std::string target = dir.File(name);
      bool hit = false;
      TFaultGuard guard([&](const std::string& path, size_t written) {
        if (path != target || written < failAt) return false;
        hit = true;
        return true;
      });
      EXPECT_THROW(
          {
            if (std::string(name) == CategoriesFileName) s.SaveCategories(dir.Folder());
            if (std::string(name) == ProjectsFileName) s.SaveProjects(dir.Folder());
            if (std::string(name) == HoursFileName) h.SaveHours(dir.Folder());
          },
          EStoreError)
          << name << " at " << failAt;
      EXPECT_TRUE(hit);
      ExpectOldFiles(dir);
      EXPECT_EQ(dir.EntryCount(), 3);
    }
  }
}

#ifndef _WIN32
TEST(StoreFiles, ExactFileNamesOnCaseSensitiveFileSystems) {
  TTempFolder dir;
  dir.Write("Categories.dat", "A\r\n");
  dir.Write("hours.dat", "1/1/2027^9:00 AM^x^\r\n");
  TProjects s;
  THours h;
  s.LoadCategories(dir.Folder());
  h.LoadHours(dir.Folder());
  EXPECT_TRUE(s.Categories.empty());
  EXPECT_EQ(h.Count(), 0);
}
#endif

// Files are read in blocks: every line end, the long line and the NUL must come out as
// they do from the whole text, wherever the block boundaries fall.
TEST(StoreFiles, BlockwiseReadingMatchesWholeText) {
  std::string text;
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  const char* const ends[] = {"\r\n", "\r", "\n", "\n\r"};
  while (text.size() < 3 * StoreReadBlock) {
    text.append(next() % 200, static_cast<char>('a' + next() % 26));
    text += ends[next() % 4];
  }
  text.insert(StoreReadBlock - 1, "\r\n");               // a CR LF across the first boundary
  text.insert(2 * StoreReadBlock, std::string(StoreReadBlock + 7, 'L'));  // longer than a block
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"line ends", text},
      {"no final line end", text + "last"},
      {"NUL in a later block", text.substr(0, text.size() - 10) + '\0' + "after the NUL\r\n"},
  };
  for (const auto& c : cases) {
    TTempFolder dir;
    dir.Write(CategoriesFileName, c.Text);
    TProjects fromFile, fromText;
    fromFile.LoadCategories(dir.Folder());
    fromText.LoadCategoriesFromText(c.Text);
    EXPECT_GT(fromText.Categories.size(), 1000u);
    EXPECT_TRUE(fromFile.Categories == fromText.Categories) << c.Name;
  }
}

// A load says when the text it kept is not all the file holds: text after a NUL would
// be dropped by the next save. Zeros alone after the text (a file padded by a crash)
// lose nothing.
TEST(StoreFiles, LoadTellsWhenTextAfterANulIsLeftOut) {
  const std::string zeros(StoreReadBlock + 5, '\0');
  const struct {
    const char* Name;
    std::string Text;
    bool Whole;
  } cases[] = {
      {"no NUL", "a\r\nb\r\n", true},
      {"NUL then text", std::string("a\r\n\0b\r\n", 7), false},
      {"NUL at the start", std::string("\0a", 2), false},
      {"only zeros after the text", "a\r\n" + zeros, true},
      {"text after zeros past a block", "a\r\n" + zeros + "b", false},
      {"text across a block after the NUL", std::string(StoreReadBlock - 2, 'x') + '\0' + "bc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder dir;
    dir.Write(CategoriesFileName, c.Text);
    dir.Write(ProjectsFileName, c.Text);
    dir.Write(HoursFileName, c.Text);
    TProjects s;
    THours h;
    EXPECT_EQ(s.LoadCategories(dir.Folder()), c.Whole);
    EXPECT_EQ(s.LoadProjects(dir.Folder()), c.Whole);
    EXPECT_EQ(h.LoadHours(dir.Folder()), c.Whole);
    if (c.Text[0] == 'a') {
      EXPECT_EQ(s.Categories.front(), "a");  // the part before is kept
    }
  }
  TTempFolder empty;
  TProjects s;
  EXPECT_TRUE(s.LoadCategories(empty.Folder()));  // no file: nothing is left out
}
