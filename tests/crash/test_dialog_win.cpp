// The report dialogs as a user meets them: crash_probe.exe (copied beside this program)
// fails with its "dialog" fault; this program finds the dialog, reads its texts and
// lists, presses its buttons, then reads the log the probe leaves. (Under Wine another
// program's window cannot be read back, so its pictures are taken from the display.)
#include "crash/VelkorReport.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Folder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1);
}

std::string Probe() { return Folder() + "crash_probe.exe"; }
std::string LogPath() { return Folder() + "crash_probe.vlf"; }

std::string WindowsProfile() {
    char dir[MAX_PATH] = {};
    GetWindowsDirectoryA(dir, MAX_PATH);
    return std::string(dir) + "\\VelkorLog.ini";
}

// A running probe; ended (and waited for) however the test ends.
struct TProbe {
    PROCESS_INFORMATION P{};
    bool Started = false;

    explicit TProbe(const std::string& flags) {
        std::string cmd = "\"" + Probe() + "\" dialog " + flags;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        Started = CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &P) != 0;
    }
    ~TProbe() {
        if (!Started) return;
        if (WaitForSingleObject(P.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(P.hProcess, 99);
        WaitForSingleObject(P.hProcess, 10000);
        CloseHandle(P.hThread);
        CloseHandle(P.hProcess);
    }
    // Exit code once it ended within the limit, else 0xFFFFFFFF.
    DWORD Exit(DWORD ms = 30000) const {
        DWORD code = 0xFFFFFFFF;
        if (WaitForSingleObject(P.hProcess, ms) == WAIT_OBJECT_0) GetExitCodeProcess(P.hProcess, &code);
        return code;
    }
};

struct TFind {
    DWORD Pid; // 0: any process but Not
    DWORD Not;
    const char* Title;
    HWND Found = nullptr;
};

BOOL CALLBACK FindTop(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<TFind*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if ((f->Pid && pid != f->Pid) || pid == f->Not || !IsWindowVisible(w)) return TRUE;
    char cls[32] = {}, text[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    DWORD_PTR got = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, LPARAM(text), SMTO_ABORTIFHUNG, 2000, &got);
    if (std::string(cls) != "#32770" || std::string(text) != f->Title) return TRUE;
    f->Found = w;
    return FALSE;
}

// The visible dialog titled `title` of process `pid` (or of any process but `notPid`),
// waited for within a bound.
HWND WaitForDialog(DWORD pid, const char* title, DWORD notPid = 0) {
    TFind f{pid, notPid, title};
    for (int i = 0; i < 400 && !f.Found; ++i) {
        EnumWindows(&FindTop, LPARAM(&f));
        if (!f.Found) Sleep(50);
    }
    return f.Found;
}

std::string Text(HWND w) {
    DWORD_PTR len = 0;
    SendMessageTimeoutA(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &len);
    std::string s(len + 1, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, WPARAM(s.size()), LPARAM(&s[0]), SMTO_ABORTIFHUNG, 5000, &got);
    s.resize(got);
    return s;
}

// Sent, not posted: each returns once the dialog has handled it.
void Send(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    DWORD_PTR r = 0;
    SendMessageTimeoutA(w, msg, wp, lp, SMTO_NORMAL, 10000, &r);
}

void Press(HWND dialog, int id) { Send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id))); }

// A key press on the tab control moves to the next page.
void NextPage(HWND dialog) {
    HWND tabs = GetDlgItem(dialog, 1000);
    Send(tabs, WM_KEYDOWN, VK_RIGHT);
    Send(tabs, WM_KEYUP, VK_RIGHT);
}

BOOL CALLBACK FindPage(HWND w, LPARAM p) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) != "#32770" || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
}

// The page's title (102) or body (103): the page is a child dialog of the dialog.
HWND PagePart(HWND dialog, int id) {
    HWND page = nullptr;
    EnumChildWindows(dialog, &FindPage, LPARAM(&page));
    return page ? GetDlgItem(page, id) : nullptr;
}

// Rows of a list view of another process, read through memory of that process.
std::vector<std::vector<std::string>> ListRows(HWND list, DWORD pid, int columns) {
    std::vector<std::vector<std::string>> rows;
    HANDLE proc = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!proc) return rows;
    const size_t textSize = 512;
    auto* remote = static_cast<char*>(VirtualAllocEx(proc, nullptr, sizeof(LVITEMA) + textSize, MEM_COMMIT, PAGE_READWRITE));
    int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count && remote; ++i) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c) {
            LVITEMA item{};
            item.iSubItem = c;
            item.cchTextMax = int(textSize);
            item.pszText = remote + sizeof(LVITEMA);
            SIZE_T done = 0;
            WriteProcessMemory(proc, remote, &item, sizeof item, &done);
            SendMessageA(list, LVM_GETITEMTEXTA, i, LPARAM(remote));
            char buf[512] = {};
            ReadProcessMemory(proc, remote + sizeof(LVITEMA), buf, sizeof buf - 1, &done);
            row.push_back(buf);
        }
        rows.push_back(row);
    }
    if (remote) VirtualFreeEx(proc, remote, 0, MEM_RELEASE);
    CloseHandle(proc);
    return rows;
}

// Cells of each call-stack row of a logged report.
std::vector<std::vector<std::string>> LoggedStackRows(const std::string& report) {
    std::vector<std::vector<std::string>> rows;
    size_t p = report.find("Call Stack Information:\r\n");
    if (p == std::string::npos) return rows;
    for (int k = 0; k < 4; ++k) p = report.find("\r\n", p) + 2;
    while (p < report.size() && report[p] == '|') {
        std::string line = report.substr(p, report.find("\r\n", p) - p);
        std::vector<std::string> cells;
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            while (!cell.empty() && cell.back() == ' ') cell.pop_back();
            cells.push_back(cell);
        }
        rows.push_back(cells);
        p = report.find("\r\n", p) + 2;
    }
    return rows;
}

std::vector<std::string> Reports() { return TLogFile(LogPath()).Reports(); }

class ReportDialogs : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The probe of the report tests, copied so that its log is this program's alone.
        std::string built = Folder() + "..\\crash_report_tests.run\\crash_probe.exe";
        CopyFileA(built.c_str(), Probe().c_str(), FALSE);
    }
    void SetUp() override {
        std::remove(LogPath().c_str());
        DeleteFileA(WindowsProfile().c_str());
    }
    void TearDown() override {
        std::remove(LogPath().c_str());
        DeleteFileA(WindowsProfile().c_str());
    }
};

TEST_F(ReportDialogs, CompactDialogWrapsALongMessageAndOkKeepsTheProgramRunning) {
    TProbe probe("L");
    ASSERT_TRUE(probe.Started);
    HWND d = WaitForDialog(probe.P.dwProcessId, "Error.");
    ASSERT_NE(d, nullptr);
    RECT r;
    GetWindowRect(d, &r);
    EXPECT_LE(r.right - r.left, 640);
    EXPECT_GE(r.right - r.left, 250);
    HWND message = GetDlgItem(d, 101);
    EXPECT_EQ(Text(message).rfind("The settings could not be saved because the folder", 0), 0u);
    RECT m;
    GetWindowRect(message, &m);
    EXPECT_LE(m.right, r.right);
    EXPECT_GT(m.bottom - m.top, 40) << "the message wraps onto several lines";
    EXPECT_EQ(Text(GetDlgItem(d, 2)), "&OK");
    EXPECT_EQ(Text(GetDlgItem(d, 4)), "&Details >>");
    // The first report of a run offers no way to end the program; no mail, no boxes.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 3)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 3000)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 5000)));
    // The program waits for the user, and goes on after OK.
    EXPECT_EQ(WaitForSingleObject(probe.P.hProcess, 0), DWORD(WAIT_TIMEOUT));
    Press(d, 2);
    EXPECT_EQ(probe.Exit(), 0u);
    ASSERT_EQ(Reports().size(), 1u);
}

TEST_F(ReportDialogs, DetailsShowTheReportThatIsLogged) {
    TProbe probe("");
    ASSERT_TRUE(probe.Started);
    DWORD pid = probe.P.dwProcessId;
    HWND d = WaitForDialog(pid, "Error.");
    ASSERT_NE(d, nullptr);
    RECT compact;
    GetWindowRect(d, &compact);
    Press(d, 4);
    EXPECT_EQ(Text(GetDlgItem(d, 4)), "<< &Details");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 1000)));
    RECT expanded;
    GetWindowRect(d, &expanded);
    EXPECT_EQ(expanded.right - expanded.left, 640);
    EXPECT_EQ(expanded.bottom - expanded.top, 385 + 20);
    EXPECT_EQ(Text(PagePart(d, 102)), "General Information");
    std::string general = Text(PagePart(d, 103));
    // The other pages, one key press to the right each.
    HWND tabs = GetDlgItem(d, 1000);
    auto next = [&] { NextPage(d); };
    next();
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(PagePart(d, 102)), "Call Stack Information");
    std::vector<std::vector<std::string>> stack = ListRows(PagePart(d, 103), pid, 6);
    next();
    EXPECT_EQ(Text(PagePart(d, 102)), "Modules Information");
    std::vector<std::vector<std::string>> modules = ListRows(PagePart(d, 103), pid, 6);
    next();
    EXPECT_EQ(Text(PagePart(d, 102)), "CPU Information");
    std::string processor = Text(PagePart(d, 103));
    // The report is also wanted on the clipboard.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    Send(GetDlgItem(d, 5000), BM_CLICK);
    Press(d, 2);
    EXPECT_EQ(probe.Exit(), 0u);

    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& report = reports[0];
    EXPECT_FALSE(general.empty());
    EXPECT_EQ(report.compare(0, general.size(), general), 0) << general;
    EXPECT_NE(report.find("\r\n\r\n" + processor), std::string::npos) << processor;
    EXPECT_EQ(stack, LoggedStackRows(report));
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack[0][4], "FailInWindow");
    // Modules: the executable among them, its size in Kb and its folder.
    bool exe = false;
    for (const auto& m : modules)
        if (m[1] == "crash_probe.exe") {
            exe = true;
            EXPECT_EQ(m[4].substr(m[4].size() - 3), " Kb");
            EXPECT_EQ(m[5] + "\\", Folder());
        }
    EXPECT_TRUE(exe);
    std::string copied;
    if (OpenClipboard(nullptr)) {
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(h))) copied = p;
            GlobalUnlock(h);
        }
        CloseClipboard();
    }
    EXPECT_EQ(copied + "\r\n\r\n", report); // the log keeps three line breaks after each report
    // Closing the expanded dialog kept its geometry.
    char width[16] = {};
    GetPrivateProfileStringA("Coordinates", "Width", "", width, sizeof width, "VelkorLog.ini");
    EXPECT_STREQ(width, "640");
}

TEST_F(ReportDialogs, TerminateEndsWithCodeOneAndRestartStartsTheProgramAgain) {
    {
        TProbe probe("T");
        HWND d = WaitForDialog(probe.P.dwProcessId, "Error.");
        ASSERT_NE(d, nullptr);
        HWND terminate = GetDlgItem(d, 3);
        EXPECT_TRUE(IsWindowVisible(terminate));
        EXPECT_EQ(Text(terminate), "&Terminate");
        Press(d, 3);
        EXPECT_EQ(probe.Exit(), 1u);
        EXPECT_EQ(Reports().size(), 1u); // logged before it ended
    }
    std::remove(LogPath().c_str());
    TProbe probe("TR");
    HWND d = WaitForDialog(probe.P.dwProcessId, "Error.");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Text(GetDlgItem(d, 3)), "&Restart");
    Press(d, 3);
    EXPECT_EQ(probe.Exit(), 1u);
    // The same command line runs again, fails the same way and shows its dialog.
    HWND again = WaitForDialog(0, "Error.", probe.P.dwProcessId);
    ASSERT_NE(again, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(again, &pid);
    HANDLE second = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    ASSERT_NE(second, nullptr);
    Press(again, 2);
    DWORD code = 99;
    if (WaitForSingleObject(second, 30000) != WAIT_OBJECT_0) TerminateProcess(second, 99);
    GetExitCodeProcess(second, &code);
    CloseHandle(second);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(ReportDialogs, RequestTextLandsInTheLog) {
    TProbe probe("QS");
    HWND d = WaitForDialog(probe.P.dwProcessId, "Error.");
    ASSERT_NE(d, nullptr);
    // Mail offered: send and screenshot boxes; unticking send disables the screenshot box.
    HWND send = GetDlgItem(d, 3000), shot = GetDlgItem(d, 4000);
    EXPECT_TRUE(IsWindowVisible(send));
    EXPECT_TRUE(IsWindowVisible(shot));
    EXPECT_TRUE(IsWindowEnabled(shot));
    Send(send, BM_CLICK);
    EXPECT_EQ(SendMessageA(send, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(IsWindowEnabled(shot));
    Press(d, 2);
    HWND request = WaitForDialog(probe.P.dwProcessId, "Request");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(Text(GetDlgItem(request, 100)), "Please describe the steps to reproduce the error:");
    std::string steps = "Clicked the probe.\r\nIt failed at once.";
    SendMessageA(GetDlgItem(request, 101), WM_SETTEXT, 0, LPARAM(("  " + steps + "\r\n").c_str()));
    Press(request, 2);
    EXPECT_EQ(probe.Exit(), 0u);
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("\r\nRequest:\r\n" + std::string(40, '-') + "\r\n" + steps + "\r\n"), std::string::npos)
        << reports[0];
}

TEST_F(ReportDialogs, GeometryIsRestoredClampedAndSaved) {
    const char* ini = "VelkorLog.ini";
    WritePrivateProfileStringA("Coordinates", "Left", "-300", ini);
    WritePrivateProfileStringA("Coordinates", "Top", "5000", ini);
    WritePrivateProfileStringA("Coordinates", "Width", "800", ini);
    WritePrivateProfileStringA("Coordinates", "Height", "wide", ini); // no number: the default
    WritePrivateProfileStringA("Coordinates", "Col0", "33", ini);
    TProbe probe("");
    HWND d = WaitForDialog(probe.P.dwProcessId, "Error.");
    ASSERT_NE(d, nullptr);
    Press(d, 4);
    RECT r;
    GetWindowRect(d, &r);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 385 + 20);
    EXPECT_EQ(r.bottom, sh);
    EXPECT_LE(r.right, sw);
    // The call-stack page takes its column widths from the file.
    NextPage(d);
    EXPECT_EQ(SendMessageA(PagePart(d, 103), LVM_GETCOLUMNWIDTH, 0, 0), 33);
    // Moved and resized by the user: kept for the next time.
    SetWindowPos(d, nullptr, 40, 30, 700, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    Press(d, 2);
    EXPECT_EQ(probe.Exit(), 0u);
    auto value = [&](const char* key) { return int(GetPrivateProfileIntA("Coordinates", key, -1, ini)); };
    EXPECT_EQ(value("Left"), 40);
    EXPECT_EQ(value("Top"), 30);
    EXPECT_EQ(value("Width"), 700);
    EXPECT_EQ(value("Height"), 400);
    EXPECT_EQ(value("Col0"), 33);
}

TEST_F(ReportDialogs, WorkerFaultWaitsForTheUserBeyondTheStallLimit) {
    TProbe probe("W");
    HWND d = WaitForDialog(probe.P.dwProcessId, "Error.");
    ASSERT_NE(d, nullptr);
    // Well past the 300 ms the report may stall: the dialog waits for the user.
    EXPECT_EQ(WaitForSingleObject(probe.P.hProcess, 1500), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(IsWindow(d));
    Press(d, 2);
    EXPECT_EQ(probe.Exit(), 0u); // only the worker ended
    EXPECT_EQ(Reports().size(), 1u);
}

} // namespace
