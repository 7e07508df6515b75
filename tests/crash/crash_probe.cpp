// A small program with the crash reporter active that fails on request:
//   crash_probe <fault>
// The lines marked "FAULT:<name>" are where each fault is raised; the report tests find
// them in this file and expect them at the top of the logged call stack.
#include "crash/VelkorLog_win.h"
#include "ui/Controls.h"
#include "ui/Forms.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

// Allocations of exactly this many bytes fail once while it is non-zero ("oom").
static volatile size_t gFailSize = 0;

// The replacements pair malloc with free; the compiler cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    if (size && size == gFailSize) {
        gFailSize = 0;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

class EProbeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Named in the probe's filter list with no message: never reported.
class EFilteredError : public EProbeError {
public:
    using EProbeError::EProbeError;
};

namespace {

class TProbeControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

__attribute__((noinline)) void FailInWindow() {
    throw EProbeError("Window procedure failed"); // FAULT:window
}

// Its locals sit right above the stack pointer of the throw; the handlers that run
// later reuse that stack.
__attribute__((noinline)) void FailWithMarks() {
    volatile uint32_t marks[4] = {0x5EED0001u, 0x5EED0002u, 0x5EED0003u, 0x5EED0004u};
    if (marks[0]) throw EProbeError("Marked stack"); // FAULT:marks
}

__attribute__((noinline)) int Recurse(int n) {
    volatile char pad[256];
    pad[n & 255] = char(n);
    return n < 0x7FFFFFF ? Recurse(n + 1) + pad[(n + 1) & 255] : 0; // FAULT:overflow
}

// Not the same code as Recurse, or the compiler folds the two into one.
__attribute__((noinline)) int RecurseInThread(int n) {
    volatile char pad[200];
    pad[n % 200] = char(n);
    return n < 0x7FFFFFF ? RecurseInThread(n + 1) + pad[(n + 1) % 200] : 0; // FAULT:thread-overflow
}

__attribute__((noinline)) void FailAgain() {
    throw EProbeError("Second failure"); // FAULT:second
}

__attribute__((noinline)) void FailThird() {
    throw EProbeError("Third failure"); // FAULT:third
}

// Does what an updater does to the running program: renames its file out of the way
// ("<exe>.old") and writes a new file in its place.
bool ReplaceOwnFile() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string self = exe, old = self + ".old";
    DeleteFileA(old.c_str());
    if (!MoveFileA(self.c_str(), old.c_str())) return false;
    HANDLE f = CreateFileA(self.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    const char text[] = "MZ: a newer program would be here";
    DWORD wrote = 0;
    bool ok = WriteFile(f, text, sizeof text, &wrote, nullptr) && wrote == sizeof text;
    CloseHandle(f);
    return ok;
}

volatile int* gNoAccess = nullptr;
volatile bool gStuckPaint = false;

LRESULT CALLBACK StuckPaintProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        if (gStuckPaint) Sleep(INFINITE); // never returns: the program's end must not need it
        PAINTSTRUCT ps;
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

__attribute__((noinline)) void WriteNoAccess() {
    *gNoAccess = 42; // FAULT:av
}

DWORD WINAPI ThreadThatFails(LPVOID) {
    throw EProbeError("Worker thread failed"); // FAULT:thread
}

DWORD WINAPI ThreadThatExits(LPVOID) {
    ExitThread(5);
}

DWORD WINAPI ThreadThatSleeps(LPVOID) {
    Sleep(INFINITE);
    return 0;
}

DWORD WINAPI ThreadThatFaults(LPVOID) {
    gNoAccess[1] = 7; // FAULT:thread-av
    return 0;
}

DWORD WINAPI ThreadThatOverflows(LPVOID) { return DWORD(RecurseInThread(0)); }

volatile LONG gRan = 0;
DWORD WINAPI ThreadThatRuns(LPVOID) {
    InterlockedExchange(&gRan, 1);
    return 7;
}

__attribute__((noinline)) void Uncaught() {
    throw EProbeError("Nobody catches this"); // FAULT:uncaught
}

__attribute__((noinline)) void RaiseIt() {
    RaiseException(0xE0001234u, 0, 0, nullptr); // FAULT:raise
}

__attribute__((noinline)) int CaughtHere() {
    try {
        throw EProbeError("Handled by the program");
    } catch (const EProbeError&) {
        return 1;
    }
}

void Click(TProbeControl* c) {
    SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(c->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The window still answers after a failed handler.
bool Answers(HWND w) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

std::string gFlags; // the second argument: what the "dialog" fault sets up

int Run(const std::string& fault) {
    Application->Initialize();
    auto* form = new TForm(Application);
    auto* c = new TProbeControl(form);
    c->SetParent(form);
    c->SetBounds(0, 0, 50, 50);
    form->Show();

    if (fault == "window" || fault == "same") {
        c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { FailInWindow(); };
        Click(c);
        if (!Answers(c->Handle())) return 2;
        if (fault == "same") {
            Click(c);
        } else {
            c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { FailAgain(); };
            Click(c);
        }
        return Answers(c->Handle()) ? 0 : 2;
    }
    if (fault == "replaced") {
        // Three reports after the program's file was replaced: each still uses the running
        // program's options and debug data.
        if (!ReplaceOwnFile()) return 5;
        for (void (*fail)() : {&FailInWindow, &FailAgain, &FailThird}) {
            static void (*current)() = nullptr;
            current = fail;
            c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { current(); };
            Click(c);
            if (!Answers(c->Handle())) return 2;
        }
        return VelkorReportCount() == 3 ? 0 : 3;
    }
    if (fault == "av") {
        gNoAccess = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
        c->OnClick = [](TObject*) { WriteNoAccess(); };
        Click(c);
        return 0; // not reached: the report ends the program
    }
    if (fault == "thread") {
        HANDLE t = CreateThread(nullptr, 0, &ThreadThatFails, nullptr, 0, nullptr);
        if (!t) return 2;
        WaitForSingleObject(t, 30000);
        DWORD code = 99;
        GetExitCodeThread(t, &code);
        CloseHandle(t);
        // The thread's record went with it; the guard returned 0.
        return code == 0 && VelkorRegisteredThreadCount() == 0 ? 0 : 3;
    }
    if (fault == "password") {
        // The focused control's text is masked when it is a password edit.
        HWND edit = CreateWindowExA(0, "EDIT", "secret", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 60, 0, 80, 20,
                                    form->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
        SetFocus(edit);
        try {
            FailInWindow();
        } catch (...) {
            Application->HandleException(nullptr); // as every window procedure does
        }
        return 0;
    }
    if (fault == "thread-av") {
        // Only the faulting thread ends (exit code 1); the program goes on.
        gNoAccess = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
        HANDLE t = CreateThread(nullptr, 0, &ThreadThatFaults, nullptr, 0, nullptr);
        if (!t || WaitForSingleObject(t, 30000) != WAIT_OBJECT_0) return 2;
        DWORD code = 0;
        GetExitCodeThread(t, &code);
        CloseHandle(t);
        return code == 1 && VelkorRegisteredThreadCount() == 0 && Answers(c->Handle()) ? 0 : 3;
    }
    if (fault == "suspended") {
        // STACK_SIZE_PARAM_IS_A_RESERVATION alongside CREATE_SUSPENDED must still keep it asleep.
        HANDLE t = CreateThread(nullptr, 65536, &ThreadThatRuns, nullptr,
                                CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (!t) return 2;
        if (gRan) return 4;
        if (VelkorRegisteredThreadCount() != 1) return 5;
        // A suspend count of one until now: the thread has not run a single instruction.
        if (ResumeThread(t) != 1) return 4;
        WaitForSingleObject(t, 30000);
        DWORD code = 0;
        GetExitCodeThread(t, &code);
        CloseHandle(t);
        // A thread made without flags runs at once.
        HANDLE u = CreateThread(nullptr, 0, &ThreadThatRuns, nullptr, 0, nullptr);
        InterlockedExchange(&gRan, 0);
        if (!u || WaitForSingleObject(u, 30000) != WAIT_OBJECT_0) return 6;
        CloseHandle(u);
        return code == 7 && VelkorRegisteredThreadCount() == 0 ? 0 : 3;
    }
    if (fault == "ended") {
        // Records go however a thread ends: ExitThread, or killed from outside.
        HANDLE a = CreateThread(nullptr, 0, &ThreadThatExits, nullptr, 0, nullptr);
        HANDLE b = CreateThread(nullptr, 0, &ThreadThatSleeps, nullptr, 0, nullptr);
        if (!a || !b) return 2;
        WaitForSingleObject(a, 30000);
        TerminateThread(b, 6);
        WaitForSingleObject(b, 30000);
        CloseHandle(a);
        CloseHandle(b);
        return VelkorRegisteredThreadCount() == 0 ? 0 : 3;
    }
    if (fault == "filtered") {
        c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EFilteredError("quiet"); };
        Click(c);
        return Answers(c->Handle()) && VelkorReportCount() == 0 ? 0 : 2;
    }
    if (fault == "notify") {
        // Handlers run in the faulting thread; clearing the flag cancels the report.
        static DWORD seenIn = 0;
        static int defaultHandling = 0;
        // A cancelled report leaves the exception to the program's own handling.
        Application->OnException = [](TObject*, const std::exception_ptr&) { ++defaultHandling; };
        VelkorExceptionNotify = [](TVelkorExceptionRecord& rec, bool& handle) {
            seenIn = GetCurrentThreadId();
            if (rec.ExceptionMessage == "Window procedure failed") handle = false;
        };
        c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { FailInWindow(); };
        Click(c);
        if (seenIn != GetCurrentThreadId()) return 4;
        c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { FailAgain(); };
        Click(c);
        VelkorExceptionNotify = nullptr;
        return VelkorReportCount() == 1 && defaultHandling == 1 ? 0 : 3;
    }
    if (fault == "logfail") {
        // The log cannot be written (a folder stands in its place): the failure is
        // recorded as a library error and the program goes on.
        c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { FailInWindow(); };
        Click(c);
        std::string message;
        if (VelkorLastError(&message) != eeLogError || message.rfind("[Log] ", 0) != 0) return 3;
        return Answers(c->Handle()) ? 0 : 2;
    }
    if (fault == "dialog") {
        // The report dialog, set up by letters: T the terminate button from the first
        // report on, R it restarts, Q the request for a description, S the send and
        // screenshot boxes, L a long message, W the fault is an access violation of a
        // worker thread whose report may stall for only 300 ms.
        auto has = [](char flag) { return gFlags.find(flag) != std::string::npos; };
        TVelkorModuleOptionsEx& o = CurrentVelkorLogOptions();
        o.SetShowDialog(1);
        o.SetLogFlags(has('Q') ? 2 : 0);
        if (has('T')) o.SetTerminateAfter(0);
        o.SetTerminateRestarts(has('R') ? 1 : 0);
        if (has('S')) {
            o.SetSendMode(1);
            o.SetAttachScreenshot(1);
        }
        if (has('W')) {
            VelkorSetReportStallLimit(300);
            gNoAccess = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
            HANDLE t = CreateThread(nullptr, 0, &ThreadThatFaults, nullptr, 0, nullptr);
            if (!t || WaitForSingleObject(t, 120000) != WAIT_OBJECT_0) return 2;
            DWORD code = 0;
            GetExitCodeThread(t, &code);
            CloseHandle(t);
            return code == 1 && Answers(c->Handle()) ? 0 : 3;
        }
        if (has('L')) {
            c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {
                std::string m = "The settings could not be saved because";
                for (int i = 0; i < 12; ++i) m += " the folder chosen for them is read-only or full";
                throw EProbeError(m);
            };
        } else {
            c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { FailInWindow(); };
        }
        Click(c);
        return Answers(c->Handle()) ? 0 : 2;
    }
    if (fault == "marks") {
        c->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { FailWithMarks(); };
        Click(c);
        return Answers(c->Handle()) ? 0 : 2;
    }
    if (fault == "overflow") return Recurse(0);
    if (fault == "thread-overflow") {
        // Only the overflowed thread ends (exit code 1); the program goes on.
        HANDLE t = CreateThread(nullptr, 0, &ThreadThatOverflows, nullptr, 0, nullptr);
        if (!t || WaitForSingleObject(t, 60000) != WAIT_OBJECT_0) return 2;
        DWORD code = 0;
        GetExitCodeThread(t, &code);
        CloseHandle(t);
        return code == 1 && VelkorRegisteredThreadCount() == 0 && Answers(c->Handle()) ? 0 : 3;
    }
    if (fault == "oom") {
        // The thread list cannot grow while a thread is made: the thread still starts,
        // and the reporter's locks stay free for later reports.
        gFailSize = sizeof(void*);
        HANDLE t = nullptr;
        try {
            t = CreateThread(nullptr, 0, &ThreadThatRuns, nullptr, 0, nullptr);
        } catch (...) {
        }
        gFailSize = 0;
        if (!t || WaitForSingleObject(t, 30000) != WAIT_OBJECT_0) return 2;
        CloseHandle(t);
        HANDLE u = CreateThread(nullptr, 0, &ThreadThatFails, nullptr, 0, nullptr);
        if (!u || WaitForSingleObject(u, 30000) != WAIT_OBJECT_0) return 4;
        CloseHandle(u);
        return VelkorReportCount() == 1 ? 0 : 3;
    }
    if (fault == "slowhandler") {
        // A handler of a worker's OS fault takes longer than the stall limit: the report
        // still completes and only the worker ends.
        VelkorSetReportStallLimit(300);
        VelkorExceptionNotify = [](TVelkorExceptionRecord&, bool&) { Sleep(1000); };
        gNoAccess = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
        HANDLE t = CreateThread(nullptr, 0, &ThreadThatFaults, nullptr, 0, nullptr);
        if (!t || WaitForSingleObject(t, 30000) != WAIT_OBJECT_0) return 2;
        DWORD code = 0;
        GetExitCodeThread(t, &code);
        CloseHandle(t);
        VelkorExceptionNotify = nullptr;
        return code == 1 ? 0 : 3;
    }
    if (fault == "stuckpaint") {
        // A fault while one of the program's windows waits to be painted, and its paint
        // handler never returns: the faulting thread keeps that window painted while it
        // waits for the report, gets stuck there, and the program must still end.
        VelkorSetReportStallLimit(1000);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &StuckPaintProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZintStuckPaint";
        RegisterClassA(&wc);
        HWND w = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        UpdateWindow(w);
        gStuckPaint = true;
        InvalidateRect(w, nullptr, TRUE);
        gNoAccess = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
        WriteNoAccess();
        return 0;
    }
    if (fault == "heaplock") {
        // A fault while the process heap is locked: the report may not be able to run,
        // but the program must still end rather than hang.
        VelkorSetReportStallLimit(2000);
        gNoAccess = static_cast<int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS));
        HeapLock(GetProcessHeap());
        WriteNoAccess();
        return 0;
    }
    if (fault == "uncaught") {
        Uncaught();
        return 0;
    }
    if (fault == "raise") {
        RaiseIt();
        return 0;
    }
    if (fault == "caught") return CaughtHere() == 1 ? 0 : 2;
    return 9;
}

} // namespace

int main(int argc, char** argv) {
    if (!VelkorLogStart()) return 8;
    gFlags = argc > 2 ? argv[2] : "";
    int result = Run(argc > 1 ? argv[1] : "");
    std::printf("reports=%d\n", VelkorReportCount());
    VelkorLogStop();
    return result;
}
