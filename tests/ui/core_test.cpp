// Portable framework core: components, string list, INI, streams, dates.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "support/TempFolder.h"
#include "ui/Classes.h"
#include "ui/DateUtils.h"
#include "ui/IniFiles.h"
#include "ui/SafeFile.h"

namespace {

// Records Loaded() calls and removal notifications, and holds one reference.
class TProbe : public TComponent {
 public:
  // Log may be null. The destructor and Loaded() then record nothing, as for the watcher and the
  // nested probes.
  TProbe(TComponent* AOwner, std::vector<std::string>* Log, const std::string& AName)
      : TComponent(AOwner), FLog(Log) {
    Name = AName;
  }
  // Records "~" plus the name, so tests can read the order in which components are destroyed.
  ~TProbe() override {
    if (FLog) FLog->push_back("~" + Name);
  }
  // Drops the free notification on the previous target before watching the new one, so only the
  // current Ref is watched; passing null watches nothing.
  void SetRef(TComponent* C) {
    if (Ref) RemoveFreeNotification(Ref);
    Ref = C;
    if (C) FreeNotification(C);
  }
  TComponent* Ref = nullptr;

 protected:
  void Loaded() override {
    if (FLog) FLog->push_back("Loaded " + Name);
  }
  // Clears Ref only when its own target is being removed, so Ref never points at a destroyed
  // component; notifications about any other component are ignored.
  void Notification(TComponent* C, TOperation Op) override {
    if (Op == opRemove && C == Ref) Ref = nullptr;
  }

 private:
  std::vector<std::string>* FLog;
};

// Owner, a and b share one log. The expected order shows owned components going in reverse
// creation order (b before a), after the owner's own destructor body has run.
TEST(Component, OwnerDestroysOwnedLastFirstAndClearsReferences) {
  std::vector<std::string> log;
  auto* owner = new TProbe(nullptr, &log, "owner");
  auto* a = new TProbe(owner, &log, "a");
  auto* b = new TProbe(owner, &log, "b");
  TProbe watcher(nullptr, nullptr, "watcher");
  watcher.SetRef(b);
  EXPECT_EQ(owner->ComponentCount(), 2);
  // The name was given as "b", so this lookup by "B" shows that names match without regard to
  // case.
  EXPECT_EQ(owner->FindComponent("B"), b);
  EXPECT_EQ(owner->FindComponent("missing"), nullptr);
  EXPECT_EQ(a->Owner(), owner);
  delete owner;
  // "~owner" comes first because TProbe's destructor body runs before the base TComponent
  // destructor frees the owned components.
  EXPECT_EQ(log, (std::vector<std::string>{"~owner", "~b", "~a"}));
  EXPECT_EQ(watcher.Ref, nullptr);
}

// Deleting one owned component must take it out of the owner's list (2 to 1) and clear the other's
// Ref. The now out-of-range index 1 then throws EListError.
TEST(Component, DestroyingOwnedComponentDetachesItAndNotifies) {
  TProbe owner(nullptr, nullptr, "owner");
  auto* a = new TProbe(&owner, nullptr, "a");
  auto* b = new TProbe(&owner, nullptr, "b");
  a->SetRef(b);
  b->SetRef(a);  // references both ways: either may go first
  delete b;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(a->Ref, nullptr);
  EXPECT_THROW(owner.Components(1), EListError);
}

// Components created after BeginLoading are in the loading state. EndLoading calls Loaded on the
// owner first, then on owned components in creation order.
TEST(Component, EndLoadingCallsLoadedOnSelfThenOwned) {
  std::vector<std::string> log;
  TProbe owner(nullptr, &log, "form");
  owner.BeginLoading();
  // The pointer is not kept; the owner frees this probe when it leaves scope.
  new TProbe(&owner, &log, "x");
  auto* y = new TProbe(&owner, &log, "y");
  EXPECT_TRUE(y->Loading());  // created while the owner loads
  owner.EndLoading();
  EXPECT_FALSE(y->Loading());
  EXPECT_EQ(log, (std::vector<std::string>{"Loaded form", "Loaded x", "Loaded y"}));
  log.clear();
}

// "other=x=y" splits at the first '=' only, so its value is "x=y". "plain" has no '=' and so no
// value, although IndexOf still finds it.
TEST(StringList, NameValueLookupIgnoresCaseUnlessAsked) {
  TStringList l;
  l.Add("Key=Value");
  l.Add("other=x=y");
  l.Add("plain");
  EXPECT_EQ(l.Values("KEY"), "Value");
  EXPECT_EQ(l.Values("Other"), "x=y");
  EXPECT_EQ(l.Values("plain"), "");
  EXPECT_EQ(l.IndexOfName("other"), 1);
  EXPECT_EQ(l.Names(1), "other");
  EXPECT_EQ(l.ValueFromIndex(1), "x=y");
  EXPECT_EQ(l.IndexOf("PLAIN"), 2);
  l.CaseSensitive = true;
  EXPECT_EQ(l.IndexOf("PLAIN"), -1);
  EXPECT_EQ(l.Values("KEY"), "");
  l.CaseSensitive = false;
  l.SetValue("key", "new");
  EXPECT_EQ(l[0], "key=new");
  // An empty value removes the line instead of leaving "key=", so the count goes from 3 to 2.
  l.SetValue("key", "");
  EXPECT_EQ(l.Count(), 2);
}

// Each of "\r\n", "\r" and "\n" ends one line, and a final break adds no empty line. "a\n\r\nb" is
// therefore two breaks with one empty line between them.
TEST(StringList, TextSplitsAtAnyLineBreak) {
  struct Case {
    std::string In;
    std::vector<std::string> Lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\r\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.SetText(c.In);
    std::vector<std::string> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(l[i]);
    EXPECT_EQ(got, c.Lines) << "input: " << c.In;
  }
  TStringList l;
  l.SetText("x\ny");
  // Text() writes "\r\n" after every line, the last one included, whatever breaks were read.
  EXPECT_EQ(l.Text(), "x\r\ny\r\n");
}

TEST(StringList, OwnedObjectsAreDestroyedWithTheirEntry) {
  std::vector<std::string> log;
  {
    // The true argument makes the list own its objects. Delete(1) destroys b at once, and the two
    // left are destroyed with the list, which gives three log entries.
    TStringList l(true);
    l.AddObject("a", new TProbe(nullptr, &log, "a"));
    l.AddObject("b", new TProbe(nullptr, &log, "b"));
    l.AddObject("c", new TProbe(nullptr, &log, "c"));
    l.Delete(1);
    EXPECT_EQ(log, std::vector<std::string>{"~b"});
  }
  EXPECT_EQ(log.size(), 3u);
  TStringList l;
  EXPECT_THROW(l.Delete(0), EStringListError);
  EXPECT_THROW(l.Strings(-1), EStringListError);
  // On an empty list, index 1 is past Count 0, so Insert rejects it like the other bad indices.
  EXPECT_THROW(l.Insert(1, "x"), EStringListError);
}

TEST(StringList, FileRoundTripAndMissingFile) {
  TTempFolder folder;
  std::string path = folder.File("zint_sl_test.txt");
  TStringList l;
  l.Add("one");
  l.Add("two");
  l.SaveToFile(path);
  TStringList m;
  m.LoadFromFile(path);
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m[1], "two");
  std::remove(path.c_str());
  try {
    m.LoadFromFile(path);
    FAIL() << "expected EFOpenError";
  } catch (const EFOpenError& e) {
    // The open error's message must name the missing file.
    EXPECT_NE(e.Message().find("zint_sl_test.txt"), std::string::npos);
  }
}

// The same checks run for each writer: a failed write keeps the previous file, and no temporary
// file is left in the folder.
TEST(SafeFile, FailedSavesKeepTheOldFile) {
  namespace fs = std::filesystem;
  TTempFolder folder;
  const fs::path& dir = folder.Path();
  const std::string path = (dir / "data.txt").string();
  // Every writer of the framework saves the same way.
  struct Saver {
    const char* name;
    std::function<void(const std::string& Text)> save;
  };
  const Saver savers[] = {
      {"string list", [&](const std::string& T) { TStringList l; l.SetText(T); l.SaveToFile(path); }},
      {"ini file", [&](const std::string& T) { TMemIniFile i(path); i.SetText(T); i.UpdateFile(); }},
      {"stream", [&](const std::string& T) {
         TMemoryStream m;
         m.WriteBuffer(T.data(), static_cast<int64_t>(T.size()));
         m.SaveToFile(path);
       }},
  };
  // Reads the file back through a memory stream, so every saver is checked the same way.
  auto contents = [&] {
    TMemoryStream m;
    m.LoadFromFile(path);
    return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
  };
  // Counts everything in the temporary folder; 1 means only the target is there and no temporary
  // file was left behind.
  auto entries = [&] { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); };
  for (const Saver& s : savers) {
    SCOPED_TRACE(s.name);
    fs::remove_all(path);
    s.save("[a]\r\n");
    s.save("[new]\r\n");  // replaces an existing file
    const std::string kept = contents();
    // rfind at position 0 only checks that the file starts with the new text.
    EXPECT_EQ(kept.rfind("[new]\r\n", 0), 0u) << kept;
    // A write that fails (a full disk): the old file stays, the temporary file goes.
    SetFileWriteFault([&](const std::string& P, size_t) { return P == path; });
    EXPECT_THROW(s.save("[lost]\r\n"), EFWriteError);
    // An empty function removes the fault, so the later saves can succeed.
    SetFileWriteFault({});
    EXPECT_EQ(contents(), kept);
    EXPECT_EQ(entries(), 1);
    // A folder where the file must go cannot be replaced; nothing is left behind.
    fs::remove_all(path);
    // A directory now stands where the file must go.
    fs::create_directories(path);
    EXPECT_THROW(s.save("[x]\r\n"), EFCreateError);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(entries(), 1);
    fs::remove_all(path);
  }
  TStringList l;
  // A missing parent folder cannot be created into, so the save throws EFCreateError.
  EXPECT_THROW(l.SaveToFile((dir / "missing" / "x.txt").string()), EFCreateError);
}

// Lines before any section go into section "". Keys and values are trimmed. "[ settings ]" merges
// into Settings, and the first Title is the one read. "4x" is not a number, so the default 7 is
// returned.
TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed) {
  TMemIniFile ini;
  ini.SetText(
      "; comment\r\n"
      "orphan=1\r\n"
      "[Settings]\r\n"
      "  Title  =   Project Zint  \r\n"
      "Count=42\r\n"
      "Bad=4x\r\n"
      "Flag=1\r\n"
      "Title=second wins not\r\n"
      "garbage line\r\n"
      "[ settings ]\n"
      "Extra=yes\n"
      "[Empty]\r");
  EXPECT_TRUE(ini.SectionExists("SETTINGS"));
  // "[Empty]" ends in a lone "\r" and has no keys, yet it still counts as a section.
  EXPECT_TRUE(ini.SectionExists("empty"));
  EXPECT_FALSE(ini.SectionExists("none"));
  EXPECT_EQ(ini.ReadString("settings", "TITLE", "d"), "Project Zint");
  EXPECT_EQ(ini.ReadString("Settings", "Extra", "d"), "yes");  // merged section
  EXPECT_EQ(ini.ReadString("Settings", "Missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("", "orphan", "d"), "1");
  EXPECT_EQ(ini.ReadInteger("Settings", "Count", 0), 42);
  EXPECT_EQ(ini.ReadInteger("Settings", "Bad", 7), 7);
  EXPECT_TRUE(ini.ReadBool("Settings", "Flag", false));
  TStringList keys;
  ini.ReadSection("SETTINGS", keys);
  EXPECT_EQ(keys.Count(), 5);
  // The key comes back trimmed of the spaces around "  Title  ".
  EXPECT_EQ(keys[0], "Title");
  ini.WriteString("New", "K", "V");
  EXPECT_EQ(ini.ReadString("new", "k", ""), "V");
}

// Opening a file that does not exist gives an empty ini without throwing. Parsing binary junk must
// not throw either.
TEST(IniFile, MissingFileIsEmptyAndBinaryInputIsHarmless) {
  TMemIniFile missing("/nonexistent/dir/none.ini");
  EXPECT_FALSE(missing.SectionExists("Settings"));
  TMemIniFile ini;
  // The length 17 is given so that the string keeps its embedded NUL and everything after it.
  std::string junk("[\0\xff]\n=\n[[]]\n\x01=\x02\n[", 17);
  ini.SetText(junk);
  EXPECT_EQ(ini.ReadString("x", "y", "d"), "d");
}

// The stream holds 5 bytes. From position 3, Read returns only the 2 bytes left and returns 0 at
// the end. ReadBuffer at position 4 needs 2 bytes but has 1, so it throws EReadError.
TEST(Streams, MemoryStreamReadsBoundedAndReadBufferThrows) {
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  EXPECT_EQ(s.Size(), 5);
  s.SetPosition(3);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "lo");
  EXPECT_EQ(s.Read(buf, 1), 0);
  s.SetPosition(4);
  EXPECT_THROW(s.ReadBuffer(buf, 2), EReadError);
  // Seeking before the start stops at 0; Seek(2, soEnd) lands at 5 + 2 = 7.
  EXPECT_EQ(s.Seek(-100, soCurrent), 0);
  EXPECT_EQ(s.Seek(2, soEnd), 7);  // past the end: writing there extends
  s.WriteBuffer("!", 1);
  EXPECT_EQ(s.Size(), 8);
}

// The inner braces close each stream, so the file is flushed before it is read back and closed
// before it is removed.
TEST(Streams, FileStreamRoundTripAndClearErrors) {
  TTempFolder folder;
  std::string path = folder.File("zint_fs_test.bin");
  {
    TFileStream f(path, fmCreate);
    f.WriteBuffer("abcdef", 6);
  }
  TMemoryStream m;
  m.LoadFromFile(path);
  EXPECT_EQ(m.Size(), 6);
  {
    TFileStream f(path, fmOpenRead);
    EXPECT_EQ(f.Size(), 6);
    f.Seek(2, soBeginning);
    char b[4];
    f.ReadBuffer(b, 4);
    EXPECT_EQ(std::string(b, 4), "cdef");
    // The read position is at the end after "cdef", so even 1 byte is too many.
    EXPECT_THROW(f.ReadBuffer(b, 1), EReadError);
  }
  std::remove(path.c_str());
  EXPECT_THROW(TFileStream(path, fmOpenRead), EFOpenError);
  std::string bad = (folder.Path() / "no_such_dir_zint" / "x.bin").string();
  // A missing parent folder fails at creation, not at opening.
  EXPECT_THROW(TFileStream(bad, fmCreate), EFCreateError);
}

// Day 0 is 1899-12-30, so 1900-01-01 is day 2. DecodeDate drops the time fraction .75. Dates are
// packed as y*10000+m*100+d, so 2007-12-13 compares as 20071213.
TEST(Dates, EncodeDecodeAndWeekday) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  EXPECT_EQ(EncodeDate(2007, 12, 13), 39429.0);
  int y, m, d;
  DecodeDate(39429.75, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20071213);
  DecodeDate(EncodeDate(2000, 2, 29), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20000229);
  DecodeDate(EncodeDate(1, 1, 1), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 10101);
  EXPECT_EQ(DayOfWeek(EncodeDate(2007, 12, 13)), 5);  // a Thursday
  EXPECT_THROW(EncodeDate(2007, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2007, 13, 1), EConvertError);
  // 1900 is not a leap year, so Feb 29 of that year is invalid.
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
}

// StrToInt trims blanks and reads "$" as hex: "$1F" is 31. "2147483648" is one past the 32-bit
// maximum, so StrToIntDef falls back to the default. Empty input or trailing characters also give
// the default.
TEST(Text, IntegerConversion) {
  EXPECT_EQ(StrToInt(" 42 "), 42);
  EXPECT_EQ(StrToInt("-7"), -7);
  EXPECT_EQ(StrToInt("$1F"), 31);
  EXPECT_EQ(StrToIntDef("2147483648", -1), -1);
  // 2147483648 is not an int literal, so the minimum is written as -2147483647 - 1.
  EXPECT_EQ(StrToIntDef("-2147483648", 0), -2147483647 - 1);
  EXPECT_EQ(StrToIntDef("", 5), 5);
  EXPECT_EQ(StrToIntDef("12a", 5), 5);
  EXPECT_THROW(StrToInt("x"), EConvertError);
  EXPECT_TRUE(SameText("AbC", "aBc"));
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
}

}  // namespace
