// ProjectZint.exe with a failing "Save Changes": the report dialog appears, and after OK
// the failure is logged with our source files in its call stack and the program keeps
// running.
#include "crash/VelkorReport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Folder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1) + "app_report\\";
}

struct TFind {
    DWORD Pid;
    HWND Found;
    const char* Text;
    HWND Child = nullptr;
};

// The visible top-level window of the process that holds the wanted child.
BOOL CALLBACK FindChild(HWND w, LPARAM p);
BOOL CALLBACK FindTop(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<TFind*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f->Pid || !IsWindowVisible(w)) return TRUE;
    TFind child{f->Pid, nullptr, f->Text};
    EnumChildWindows(w, &FindChild, LPARAM(&child));
    if (!child.Found) return TRUE;
    f->Found = w;
    f->Child = child.Found;
    return FALSE;
}

BOOL CALLBACK FindChild(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<TFind*>(p);
    char text[64] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, LPARAM(text), SMTO_ABORTIFHUNG, 2000, &got);
    if (std::string(text) == f->Text) {
        f->Found = w;
        return FALSE;
    }
    return TRUE;
}

struct TFindDialog {
    DWORD Pid;
    HWND Found = nullptr;
};

// The report dialog ("Error.") of the process.
BOOL CALLBACK FindDialog(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<TFindDialog*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = {}, text[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    if (pid != f->Pid || !IsWindowVisible(w) || std::string(cls) != "#32770" || std::string(text) != "Error.")
        return TRUE;
    f->Found = w;
    return FALSE;
}

std::string Text(HWND w) {
    char text[64] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, LPARAM(text), SMTO_ABORTIFHUNG, 2000, &got);
    return text;
}

TEST(ProjectZintReports, FailingSaveShowsTheDialogThenLogsAndTheProgramGoesOn) {
    const char* bin = std::getenv("ZINT_BINARY_DIR");
    ASSERT_NE(bin, nullptr);
    std::string dir = Folder();
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string exe = dir + "ProjectZint.exe";
    std::string built = std::string("Z:") + bin + "/app/ProjectZint.exe";
    ASSERT_TRUE(CopyFileA(built.c_str(), exe.c_str(), FALSE)) << built;
    std::string data = dir + "projects.dat";
    RemoveDirectoryA(data.c_str());
    DeleteFileA(data.c_str());
    std::string log = dir + "ProjectZint.vlf";
    DeleteFileA(log.c_str());

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + exe + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi));
    // However the checks end, the program goes.
    struct TEnd {
        PROCESS_INFORMATION& P;
        HWND Main = nullptr;
        ~TEnd() {
            if (Main) PostMessageA(Main, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(P.hProcess, Main ? 20000 : 0) != WAIT_OBJECT_0) TerminateProcess(P.hProcess, 9);
            CloseHandle(P.hThread);
            CloseHandle(P.hProcess);
        }
    } end{pi};
    WaitForInputIdle(pi.hProcess, 20000);
    TFind top{pi.dwProcessId, nullptr, "Save Changes"};
    for (int i = 0; i < 200 && !top.Found; ++i) {
        Sleep(100);
        EnumWindows(&FindTop, LPARAM(&top));
    }
    ASSERT_NE(top.Found, nullptr);
    end.Main = top.Found;
    // A folder where the projects file must be written makes the save fail.
    ASSERT_TRUE(CreateDirectoryA(data.c_str(), nullptr));
    // The click is posted: the program shows the report dialog before it has handled it.
    HWND save = top.Child;
    auto click = [save] {
        PostMessageA(save, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(save, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    // The dialog of each report; after three reports with its default options, the
    // fourth offers to restart the program.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // While a report is finishing the program refuses input, so a click that came
        // too early is lost: it is repeated when no dialog follows.
        TFindDialog found{pi.dwProcessId};
        for (int i = 0; i < 400 && !found.Found; ++i) {
            if (i % 60 == 0) click();
            EnumWindows(&FindDialog, LPARAM(&found));
            if (!found.Found) Sleep(50);
        }
        ASSERT_NE(found.Found, nullptr);
        HWND restart = GetDlgItem(found.Found, 3);
        EXPECT_EQ(IsWindowVisible(restart) != 0, n == 4);
        if (n == 4) {
            EXPECT_EQ(Text(restart), "&Restart");
        }
        DWORD_PTR r = 0;
        SendMessageTimeoutA(found.Found, WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), LPARAM(GetDlgItem(found.Found, 2)),
                            SMTO_NORMAL, 20000, &r);
        // The report is logged once the dialog is closed.
        for (int i = 0; i < 400 && TLogFile(log).Reports().size() < size_t(n); ++i) Sleep(50);
        if (n == 1) {
            std::vector<std::string> reports = TLogFile(log).Reports();
            ASSERT_EQ(reports.size(), 1u);
            std::string text = reports[0];
            EXPECT_NE(text.find("|src/store/UDataFiles.cpp "), std::string::npos) << text;
            EXPECT_NE(text.find("|src/app/FMain.cpp "), std::string::npos) << text;
            EXPECT_NE(text.find("btnSaveClick"), std::string::npos) << text;
            EXPECT_NE(text.find("2.5 Message: Cannot create file"), std::string::npos);
            // stdcall routines are named like any other.
            EXPECT_NE(text.find("|ZintWndProc "), std::string::npos) << text;
            size_t at = text.find("@16");
            EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : at - 300, 400);
            std::printf("%s\n", text.c_str());
        }
    }
    // Still running and answering; every report logged (no duplicate check by default).
    DWORD_PTR result = 0;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_NE(SendMessageTimeoutA(top.Found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0);
    EXPECT_EQ(TLogFile(log).Reports().size(), 4u);
    RemoveDirectoryA(data.c_str());
}

} // namespace
