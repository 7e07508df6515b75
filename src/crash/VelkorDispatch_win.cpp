// Dispatch: one report at a time. The report runs on a thread of its own while the
// faulting thread waits, so the faulting stack stays untouched; notification handlers
// are handed back to the faulting thread to run.
#include "crash/VelkorLogInternal_win.h"

#include "crash/VelkorCollect_win.h"
#include "crash/VelkorSafeRead_win.h"

#include <cstdio>

namespace velkor {

namespace {

thread_local bool tBusy = false;
std::atomic<LONG> gProgress{0};
std::atomic<LONG> gWaitingForUser{0};
std::atomic<DWORD> gStallLimit{20000};
// The stall limit of the OS fault's report in progress, 0 when none is, and a count of
// such reports so the watch starts afresh for each.
std::atomic<DWORD> gArmedStallLimit{0};
std::atomic<LONG> gArmedReports{0};
TVelkorModuleOptionsEx* gCurrentOptions = nullptr; // the set of the report in progress

// ---------------------------------------------------------------------------------------
// Cross-thread request: handlers run in the faulting thread, which waits in Dispatch.

struct TPosted {
    const std::function<void()>* Call = nullptr;
    bool Done = false;
};
TPosted* gPosted = nullptr;

// Whether there was a call to run.
bool RunPosted() {
    TPosted* p;
    {
        TLockGuard lock(gListLock);
        p = gPosted;
        gPosted = nullptr;
    }
    if (!p) return false;
    try {
        TWaitingForUser handler; // a slow handler is no stall
        (*p->Call)();
    } catch (...) {
        // A handler's failure ends neither the report nor the program.
    }
    TLockGuard lock(gListLock);
    p->Done = true;
    return true;
}

const char* ErrorCodeName(TVelkorLogErrorCode c) {
    static const char* const names[] = {"eeNone", "eeShowError", "eeLogError", "eeEmailMAPIError",
                                        "eeEmailShellError", "eeEmailSMTPError"};
    return names[int(c) >= 0 && int(c) <= 5 ? int(c) : 0];
}

// Internal errors: written beside the executable and to the debug output.
void InternalError(const TReport& r, const std::string& message) {
    char head[160];
    std::snprintf(head, sizeof head, "[ERROR] - Section: %d - Address: %08X - Message: ", int(gCheckpoint),
                  unsigned(r.Address));
    std::string line = head + ("\"" + message + "\"");
    uint8_t bytes[32] = {};
    if (VelkorSafeRead(reinterpret_cast<const void*>(uintptr_t(r.Address)), bytes, sizeof bytes)) {
        line += " - Dump:";
        char hx[4];
        for (uint8_t b : bytes) {
            std::snprintf(hx, sizeof hx, " %02X", b);
            line += hx;
        }
    }
    OutputDebugStringA(line.c_str());
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path = exe;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('\\', dot) == std::string::npos) path.resize(dot);
    if (FILE* f = std::fopen((path + ".log").c_str(), "ab")) {
        std::fputs((line + "\r\n").c_str(), f);
        std::fclose(f);
    }
}

DWORD WINAPI ReportThread(LPVOID p) {
    TReport& r = *static_cast<TReport*>(p);
    try {
        ReportSteps(r);
    } catch (const std::exception& x) {
        try {
            InternalError(r, x.what());
        } catch (...) {
        }
        r.Result = 1;
    } catch (...) {
        try {
            InternalError(r, "Unknown exception.");
        } catch (...) {
        }
        r.Result = 1;
    }
    return 0;
}

bool IsRedrawMessage(UINT m) {
    switch (m) {
    case WM_SETREDRAW: case WM_PAINT: case WM_ERASEBKGND: case WM_PAINTICON: case WM_ICONERASEBKGND:
    case WM_DISPLAYCHANGE: case WM_NCPAINT: case WM_PRINT: case WM_PRINTCLIENT: case 0x8002: case 0x8003:
        return true;
    default:
        return false;
    }
}

// The main thread keeps its windows drawn while it waits; input is refused with a beep.
void PumpRedrawMessages() {
    MSG msg;
    for (int i = 0; i < 11 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (IsRedrawMessage(msg.message))
            DispatchMessageA(&msg);
        else if (msg.message == WM_CHAR || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                 msg.message == WM_MBUTTONDOWN)
            MessageBeep(0);
        else if (msg.message == WM_QUIT)
            PostQuitMessage(int(msg.wParam)); // keep the request to end
    }
}

// The faulting thread's part of a report: busy while it lasts.
class TBusyScope {
public:
    TBusyScope() { tBusy = true; }
    ~TBusyScope() {
        ClearRaiseState();
        tBusy = false;
    }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
};

} // namespace

void SetLibraryError(TVelkorLogErrorCode code, const std::string& word, const std::string* exceptionMessage,
                     uint32_t address) {
    std::string msg = exceptionMessage ? "[" + word + "] " + *exceptionMessage : "General '" + word + "' error.";
    gLastError = code;
    gLastErrorMessage = msg;
    char head[96];
    std::snprintf(head, sizeof head, "[WARNING] - Code: %s - Address: %08X - Message: ", ErrorCodeName(code),
                  unsigned(address));
    OutputDebugStringA((head + ("\"" + msg + "\"")).c_str());
}

void CallInThread(DWORD faulting, const std::function<void()>& call) {
    if (GetCurrentThreadId() == faulting) {
        try {
            call();
        } catch (...) {
        }
        return;
    }
    TPosted p;
    p.Call = &call;
    {
        TLockGuard lock(gListLock);
        gPosted = &p;
    }
    for (;;) {
        Sleep(10);
        TLockGuard lock(gListLock);
        if (p.Done) return;
    }
}

std::vector<TVelkorLogComponent*> Components() {
    TLockGuard lock(gListLock);
    return gComponents; // a copy; may throw, the lock goes with the guard
}

bool HasHandlers() {
    if (VelkorExceptionNotify || VelkorActionNotify || VelkorActionErrorNotify) return true;
    for (auto* c : Components())
        if (c->OnExceptionNotify || c->OnActionNotify || c->OnActionErrorNotify) return true;
    return false;
}

TVelkorModuleOptionsEx* CurrentReportOptions() { return gCurrentOptions; }

TCurrentOptionsScope::TCurrentOptionsScope(TVelkorModuleOptionsEx& options) : FPrevious(gCurrentOptions) {
    gCurrentOptions = &options;
}

TCurrentOptionsScope::~TCurrentOptionsScope() { gCurrentOptions = FPrevious; }

DWORD StallLimit() { return gStallLimit; }

void ReportProgress() { ++gProgress; }

HANDLE StallWatchEvent() {
    static HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event;
}

void WatchStalledDispatch() {
    // The waiting thread ends a stalled report itself after the limit; this is the
    // backstop for a waiting thread that cannot get back to its loop.
    constexpr DWORD kGrace = 3000;
    static LONG seen = 0, report = 0;
    static DWORD since = 0;
    const DWORD limit = gArmedStallLimit;
    const LONG now = gProgress, armed = gArmedReports;
    if (limit == 0 || gWaitingForUser > 0 || armed != report || now != seen) {
        report = armed;
        seen = now;
        since = GetTickCount();
        return;
    }
    if (GetTickCount() - since > limit + kGrace) TerminateProcess(GetCurrentProcess(), 1);
}

TWaitingForUser::TWaitingForUser() { ++gWaitingForUser; }
TWaitingForUser::~TWaitingForUser() { --gWaitingForUser; }

// `stallLimitMs` bounds the wait for an OS fault: the faulting thread may hold a lock the
// report needs (the heap's, after a fault inside the allocator). A report that moves on,
// waits for the user in a dialog or runs a handler in this thread is never stalled; one
// that makes no progress for that long is given up (DispatchTimedOut) and the caller
// must end the process, since the report thread still uses the faulting thread's stack.
int Dispatch(TReport& r, DWORD stallLimitMs) {
    TLockGuard lock(gDispatchLock);
    if (tBusy) return 1; // a fault inside this thread's own report
    TBusyScope busy;
    if (!gOwnModule || !gOwnModule->Options || !gOwnModule->Options->RunTimeEnabled()) return 1;
    r.ThreadId = GetCurrentThreadId();
    try {
        VelkorCollectWindows(r.Info);
    } catch (...) {
    }
    DWORD tid = 0;
    HANDLE th = RealCreateThread()(nullptr, 0, &ReportThread, &r, CREATE_SUSPENDED, &tid);
    if (!th) return 1;
    VelkorExcludeThread(tid, true);
    RealResumeThread()(th);
    bool mainThread = GetCurrentThreadId() == gMainThreadId;
    // Armed for the watch from outside this thread while this loop waits.
    struct TArmed {
        explicit TArmed(DWORD limit) {
            if (limit == INFINITE) return;
            ++gArmedReports;
            gArmedStallLimit = limit;
            SetEvent(StallWatchEvent());
        }
        ~TArmed() {
            gArmedStallLimit = 0;
            ResetEvent(StallWatchEvent());
        }
    } armed(stallLimitMs);
    LONG seen = gProgress;
    DWORD since = GetTickCount();
    while (WaitForSingleObject(th, 0) == WAIT_TIMEOUT) {
        if (mainThread) PumpRedrawMessages();
        bool ranHandler = RunPosted();
        LONG now = gProgress;
        if (ranHandler || now != seen || gWaitingForUser > 0) {
            seen = now;
            since = GetTickCount();
        } else if (stallLimitMs != INFINITE && GetTickCount() - since > stallLimitMs) {
            return DispatchTimedOut;
        }
        Sleep(10);
    }
    CloseHandle(th);
    VelkorExcludeThread(tid, false);
    return r.Result;
}

} // namespace velkor

void VelkorSetReportStallLimit(DWORD ms) { velkor::gStallLimit = ms; }
