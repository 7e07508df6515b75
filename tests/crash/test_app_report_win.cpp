// ProjectZint.exe with a failing "Save Changes": the failure is logged with our source
// files in its call stack and the program keeps running.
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

TEST(ProjectZintReports, FailingSaveIsLoggedAndTheProgramGoesOn) {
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
    // The click is sent, not posted: it returns once the program has handled it,
    // reporting included.
    HWND save = top.Child;
    auto click = [save] {
        DWORD_PTR r = 0;
        return SendMessageTimeoutA(save, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), SMTO_NORMAL, 20000, &r) &&
               SendMessageTimeoutA(save, WM_LBUTTONUP, 0, MAKELPARAM(5, 5), SMTO_NORMAL, 20000, &r);
    };
    ASSERT_TRUE(click());

    std::vector<std::string> reports = TLogFile(log).Reports();
    ASSERT_EQ(reports.size(), 1u);
    std::string text = reports[0];
    EXPECT_NE(text.find("|src/store/UDataFiles.cpp "), std::string::npos) << text;
    EXPECT_NE(text.find("|src/app/FMain.cpp "), std::string::npos) << text;
    EXPECT_NE(text.find("btnSaveClick"), std::string::npos) << text;
    // Still running and answering.
    DWORD_PTR result = 0;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_NE(SendMessageTimeoutA(top.Found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0);
    EXPECT_NE(text.find("2.5 Message: Cannot create file"), std::string::npos);
    // A second failing save is the same failure: logged once.
    ASSERT_TRUE(click());
    EXPECT_EQ(TLogFile(log).Reports().size(), 1u);
    std::printf("%s\n", text.c_str());
    RemoveDirectoryA(data.c_str());
}

} // namespace
