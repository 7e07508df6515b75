// The updater against a local web server, and the setup program it installs: a silent
// install, an update over a running program, and an uninstall, each keeping the user's
// data files as they were.
#include "updater/UUpdater_win.h"

#include <gtest/gtest.h>

#include "LocalHttpServer.h"  // before windows.h: it needs winsock2.h first

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <functional>

#include "support/FileBytes.h"
#include "support/TempFolder.h"
#include "updater/UUpdate.h"

namespace fs = std::filesystem;

namespace {

// Answers like a user who is told things and, while the program still runs, acts.
struct TScriptedUi : TUpdaterUi {
  std::vector<std::string> Told;
  int Asked = 0;
  std::function<bool()> OnAskRetry = [] { return false; };
  // All ones means never cancel, since reported progress cannot reach it.
  uint64_t CancelAfter = ~0ull;
  uint64_t LastProgress = 0;

  // Every message is kept in order so a case can check there was exactly one and what it said.
  void Tell(unsigned, const std::string& Text) override { Told.push_back(Text); }
  // Each question is counted; the answer comes from OnAskRetry, so a test can act, such as closing
  // the program, before answering.
  bool AskRetry(const std::string&) override {
    ++Asked;
    return OnAskRetry();
  }
  bool RunWithProgress(const TWork& Work) override {
    // Progress is recorded as bytes done, and the work is told to cancel once that count reaches
    // CancelAfter; with CancelAfter 1 the first report of any bytes cancels.
    return Work.Run([this](uint64_t Done, uint64_t) { LastProgress = Done; },
                    [this] { return LastProgress >= CancelAfter; });
  }
};

// Builds a manifest whose size and checksum match Body exactly, so a case changes only what it
// means to break.
std::string Manifest(const std::string& Version, const std::string& Body, const std::string& Name = "setup.exe") {
  TUpdateManifest m;
  m.Version = Version;
  m.Setup = Name;
  m.Size = Body.size();
  TSha256 sha;
  sha.Update(Body.data(), Body.size());
  m.Sha256 = sha.Final();
  return FormatUpdateManifest(m);
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& Folder) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(Folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), Folder).string()] = ReadFile(e.path().string());
  return out;
}

// The updater is given folders ending in a backslash.
std::string Folder(const TTempFolder& F) { return F.Path().string() + "\\"; }

TEST(Updater, ChecksAndRefusesWithoutChangingAnything) {
  const std::string setup = "MZ" + std::string(300000, 'x');
  struct TCase {
    const char* Name;
    std::function<void(TLocalHttpServer&)> Serve;
    TUpdateResult Result;
    // Empty text means the case expects no message at all.
    const char* Told;  // a part of the one message, or "" for none
    uint64_t CancelAfter = ~0ull;
  } cases[] = {
      {"same version", [](TLocalHttpServer& S) { S.Set("/update.txt", {200, Manifest("1.0", "x")}); },
       TUpdateResult::Current, "up to date: version 1 is the latest"},
      {"older on the server", [](TLocalHttpServer& S) { S.Set("/update.txt", {200, Manifest("0.9", "x")}); },
       TUpdateResult::Current, "up to date"},
      {"redirected manifest",
       [](TLocalHttpServer& S) {
         // The third field is the redirect target, so the manifest must be found by following the
         // 302.
         S.Set("/update.txt", {302, "", "/moved/update.txt"});
         S.Set("/moved/update.txt", {200, Manifest("1", "x")});
       },
       TUpdateResult::Current, "up to date"},
      {"no manifest", [](TLocalHttpServer&) {}, TUpdateResult::Failed, "does not have update.txt"},
      {"damaged manifest", [](TLocalHttpServer& S) { S.Set("/update.txt", {200, "<html>Oops</html>"}); },
       TUpdateResult::Failed, "is damaged: a line without '='"},
      {"wrong checksum",
       [&](TLocalHttpServer& S) {
         S.Set("/update.txt", {200, Manifest("2", setup)});
         std::string other = setup;
         // One byte changed keeps the announced size, so only the checksum can reveal it.
         other[1000] = 'y';
         S.Set("/setup.exe", {200, other});
       },
       TUpdateResult::Failed, "checksum does not match"},
      {"cut short",
       [&](TLocalHttpServer& S) {
         S.Set("/update.txt", {200, Manifest("2", setup)});
         S.Set("/setup.exe", {200, setup, "", 100000});
       },
       TUpdateResult::Failed, "could not be downloaded"},
      {"larger than announced",
       [&](TLocalHttpServer& S) {
         S.Set("/update.txt", {200, Manifest("2", setup)});
         // Four bytes more than Size announces must be refused as too large.
         S.Set("/setup.exe", {200, setup + "more"});
       },
       TUpdateResult::Failed, "larger than expected"},
      {"setup missing",
       [&](TLocalHttpServer& S) { S.Set("/update.txt", {200, Manifest("2", setup)}); },
       TUpdateResult::Failed, "does not have setup.exe"},
      {"cancelled",
       [&](TLocalHttpServer& S) {
         S.Set("/update.txt", {200, Manifest("2", setup)});
         S.Set("/setup.exe", {200, setup});
       },
       TUpdateResult::Cancelled, "", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder install("zint-update-install"), temp("zint-update-temp");
    // A data file in the install folder lets each case prove it was left untouched.
    WriteFile(install.File("projects.dat"), "Header^Site^Web^^^\r\nEndProject\r\n");
    const auto before = Contents(install.Path());
    TLocalHttpServer server;
    c.Serve(server);
    TScriptedUi ui;
    ui.CancelAfter = c.CancelAfter;
    // The current version is "1", which the same-version case reports back as "version 1 is the
    // latest".
    TUpdateRequest r{server.Base(), "1", "A", Folder(install), Folder(temp), 1000, 60000};
    EXPECT_EQ(RunUpdate(r, ui), c.Result);
    if (*c.Told) {
      ASSERT_EQ(ui.Told.size(), 1u);
      EXPECT_NE(ui.Told[0].find(c.Told), std::string::npos) << ui.Told[0];
    } else {
      EXPECT_TRUE(ui.Told.empty());
    }
    // No case asks to retry, as no program is running in these install folders.
    EXPECT_EQ(ui.Asked, 0);
    // Failures and cancels alike must leave the install folder as it was and the temp folder
    // empty.
    EXPECT_EQ(Contents(install.Path()), before);
    EXPECT_TRUE(fs::is_empty(temp.Path()));
  }
  // Nobody listening.
  TTempFolder install("zint-update-install"), temp("zint-update-temp");
  TLocalHttpServer server;
  // The address stays known but nothing answers, which must fail as a check that could not be
  // made.
  server.Stop();
  TScriptedUi ui;
  EXPECT_EQ(RunUpdate({server.Base(), "1", "A", Folder(install), Folder(temp), 1000, 60000}, ui),
            TUpdateResult::Failed);
  ASSERT_EQ(ui.Told.size(), 1u);
  EXPECT_NE(ui.Told[0].find("could not check for updates"), std::string::npos) << ui.Told[0];
}

// A process and its handles, ended with the object when it is still running.
struct TProcess {
  // Zeroed so the destructor can tell a process that was never started.
  PROCESS_INFORMATION P{};
  bool Start(std::string Command, const std::string& Folder = "") {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    // The command text is taken by value because its buffer is passed as the writable command
    // line.
    return CreateProcessA(nullptr, &Command[0], nullptr, nullptr, FALSE, 0, nullptr,
                          Folder.empty() ? nullptr : Folder.c_str(), &si, &P);
  }
  DWORD Wait(DWORD Ms) {
    // 999 is returned on timeout, so a test expecting exit code 0 fails instead of waiting on.
    DWORD code = 999;
    if (WaitForSingleObject(P.hProcess, Ms) == WAIT_OBJECT_0) GetExitCodeProcess(P.hProcess, &code);
    return code;
  }
  ~TProcess() {
    if (!P.hProcess) return;
    // Only a process still running is terminated; the handles are closed either way.
    if (WaitForSingleObject(P.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(P.hProcess, 9);
    CloseHandle(P.hThread);
    CloseHandle(P.hProcess);
  }
};

struct TFindWindow {
  std::string Path;
  const char* Class;
  HWND Found = nullptr;
};

// Skips invisible windows, windows of another class and windows of another program, comparing
// executable paths without regard to case; returning FALSE stops the enumeration at the first
// match.
BOOL CALLBACK FindProgramWindow(HWND W, LPARAM L) {
  auto* f = reinterpret_cast<TFindWindow*>(L);
  if (!IsWindowVisible(W)) return TRUE;
  char cls[64] = {};
  GetClassNameA(W, cls, sizeof cls);
  if (f->Class && lstrcmpA(cls, f->Class) != 0) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(W, &pid);
  char path[MAX_PATH] = {};
  // If the process cannot be opened the path stays empty and the window cannot match.
  if (HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid)) {
    GetModuleFileNameExA(h, nullptr, path, MAX_PATH);
    CloseHandle(h);
  }
  if (lstrcmpiA(path, f->Path.c_str()) != 0) return TRUE;
  f->Found = W;
  return FALSE;
}

// The visible top-level window (of a class, if given) of a program started from Path,
// found within 30 s.
HWND WindowOf(const std::string& Path, const char* Class = nullptr) {
  TFindWindow find{Path, Class};
  // Module paths use backslashes, so the wanted path is converted before comparing.
  std::replace(find.Path.begin(), find.Path.end(), '/', '\\');
  // 600 tries 50 ms apart give the 30 s bound.
  for (int i = 0; i < 600 && !find.Found; ++i) {
    EnumWindows(&FindProgramWindow, LPARAM(&find));
    if (!find.Found) Sleep(50);
  }
  return find.Found;
}

// Closes the program's window and waits (bounded) for the program to end.
bool CloseProgram(HWND Window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(Window, &pid);
  // The handle is opened before closing, so the wait still has the process after its window is
  // gone; with no handle the result is false.
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  PostMessageA(Window, WM_CLOSE, 0, 0);
  bool ended = h && WaitForSingleObject(h, 30000) == WAIT_OBJECT_0;
  if (h) CloseHandle(h);
  return ended;
}

std::string RegValue(const char* Key, const char* Name) {
  char value[512] = {};
  DWORD size = sizeof value;
  // A missing key or value reads as empty, which is how the uninstall check sees the key removed.
  if (RegGetValueA(HKEY_CURRENT_USER, Key, Name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return "";
  return value;
}

const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ProjectZint";

TEST(Setup, InstallsUpdatesOverTheRunningProgramAndUninstallsKeepingTheData) {
  const std::string setupFile = ZINT_SETUP_FILE;
  const std::string setupBytes = ReadFile(setupFile);
  // A file this large shows the real setup program was found rather than an empty one.
  ASSERT_GT(setupBytes.size(), 100000u) << setupFile;
  // A folder with a blank in its name, as the default one has.
  TTempFolder root("zint-setup"), temp("zint-setup-temp");
  const std::string install = root.File("Project Zint");
  const std::string program = install + "\\ProjectZint.exe";

  // 1. A silent install into the chosen folder.
  {
    TProcess setup;
    // The install folder follows /D= unquoted, at the end of the command line, though it contains
    // a blank.
    ASSERT_TRUE(setup.Start("\"" + setupFile + "\" /S /D=" + install));
    ASSERT_EQ(setup.Wait(120000), 0u);
  }
  for (const char* f : {"ProjectZint.exe", "Updater.exe", "Uninstall.exe"})
    EXPECT_TRUE(fs::exists(install + "\\" + f)) << f;
  EXPECT_EQ(RegValue(kUninstallKey, "DisplayName"), "Project Zint");
  EXPECT_EQ(RegValue(kUninstallKey, "InstallLocation"), install);

  // 2. The user works with it: data files beside the program, the program running.
  WriteFile(install + "\\categories.dat", "Web\r\n");
  WriteFile(install + "\\projects.dat", "Header^Site^Web^^^\r\nTask^0^Register the domain^\r\nEndProject\r\n");
  WriteFile(install + "\\dbconfig.dat", "[Settings]\r\nAppName=Branded Zint\r\n");
  const std::map<std::string, std::string> data = {
      {"categories.dat", ReadFile(install + "\\categories.dat")},
      {"projects.dat", ReadFile(install + "\\projects.dat")},
      {"dbconfig.dat", ReadFile(install + "\\dbconfig.dat")}};
  TProcess running;
  // The program runs with its install folder as working folder, where its data files lie.
  ASSERT_TRUE(running.Start("\"" + program + "\"", install));
  HWND window = WindowOf(program);
  ASSERT_NE(window, nullptr);

  // 3. "Check Updates" finds a newer version: it waits for the program, which the user
  // closes when asked, installs over it and starts the new one.
  TLocalHttpServer server;
  server.Set("/update.txt", {200, Manifest("2", setupBytes, "ProjectZint-2-setup.exe")});
  server.Set("/ProjectZint-2-setup.exe", {200, setupBytes});
  TScriptedUi ui;
  // Asked to retry, the user closes the running program and retries only if it has ended.
  ui.OnAskRetry = [&] { return CloseProgram(window); };
  EXPECT_EQ(RunUpdate({server.Base(), "1", "A", install + "\\", Folder(temp), 1000, 120000}, ui),
            TUpdateResult::Installed);
  EXPECT_TRUE(ui.Told.empty()) << ui.Told[0];
  // Exactly one question shows the updater waited for the running program once.
  EXPECT_EQ(ui.Asked, 1);
  // Progress reached the full setup size, so the download was reported to its end.
  EXPECT_EQ(ui.LastProgress, setupBytes.size());
  EXPECT_TRUE(fs::is_empty(temp.Path()));
  // The updater must have started the new program from the same path.
  HWND restarted = WindowOf(program);
  ASSERT_NE(restarted, nullptr);
  EXPECT_TRUE(CloseProgram(restarted));
  for (auto& [name, bytes] : data) EXPECT_EQ(ReadFile(install + "\\" + name), bytes) << name;

  // 4. A silent uninstall removes the program and keeps the user's and the
  // distributor's files. (_?= runs the uninstaller in place, so the test can wait.)
  {
    TProcess uninstall;
    ASSERT_TRUE(uninstall.Start("\"" + install + "\\Uninstall.exe\" /S _?=" + install));
    ASSERT_EQ(uninstall.Wait(120000), 0u);
  }
  for (const char* f : {"ProjectZint.exe", "Updater.exe"}) EXPECT_FALSE(fs::exists(install + "\\" + f)) << f;
  for (auto& [name, bytes] : data) EXPECT_EQ(ReadFile(install + "\\" + name), bytes) << name;
  // An empty name means the uninstaller removed its registry entry.
  EXPECT_EQ(RegValue(kUninstallKey, "DisplayName"), "");
}

// The message box of Updater.exe, its text read and its OK pressed.
std::string AnswerUpdaterBox(TProcess& Updater) {
  // Finds the message box by dialog class among windows of the updater program.
  HWND box = WindowOf(ZINT_UPDATER_EXE, "#32770");
  if (!box) return "(no message box)";
  char text[512] = {};
  // Reads the text of the control with this id, which the expected messages below show carries the
  // message.
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  char caption[64] = {};
  GetWindowTextA(box, caption, sizeof caption);
  // Pressing OK lets the updater go on and end.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  // Returned as "caption: text" for one comparison.
  return std::string(caption) + ": " + text;
}

TEST(UpdaterProgram, TellsTheUserAndEnds) {
  TLocalHttpServer server;
  server.Set("/update.txt", {200, Manifest("1", "x")});
  const std::string exe = std::string("\"") + ZINT_UPDATER_EXE + "\"";
  {
    TProcess updater;
    // Given an address, a version and "A", the updater checks and reports that version 1 is
    // current.
    ASSERT_TRUE(updater.Start(exe + " " + server.Base() + " 1 A"));
    EXPECT_EQ(AnswerUpdaterBox(updater), "Project Zint Updater: Project Zint is up to date: version 1 is the latest.");
    EXPECT_EQ(updater.Wait(30000), 0u);
  }
  {
    TProcess updater;
    // Without arguments it refers the user to "Check Updates" and ends with exit code 2.
    ASSERT_TRUE(updater.Start(exe));
    EXPECT_NE(AnswerUpdaterBox(updater).find("\"Check Updates\""), std::string::npos);
    EXPECT_EQ(updater.Wait(30000), 2u);
  }
}

}  // namespace
