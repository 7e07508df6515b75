// The freeze watchdog. It finds the main window, sends it a null message every 50 ms and,
// when it has not answered for `FreezeTimeout` seconds, suspends the main thread, reads
// its registers and reports through the normal dispatch; the thread is resumed after
// the report. One freeze gives one report: counting starts again once the window has
// answered.
//
// While the main thread is suspended the report may take no lock that thread could hold:
// before the report the watchdog makes sure the dispatch lock, the list lock and every
// heap are free; otherwise it resumes the thread and tries again shortly.
#include "crash/VelkorFreeze_win.h"

#include "crash/VelkorLogInternal_win.h"

namespace velkor {

namespace {

HANDLE gMainThread = nullptr;
uint32_t gMainStackTop = 0;

// The heap probe's events; kept for the probe thread's whole life.
struct TProbe {
    HANDLE Stop = nullptr;
    HANDLE Request = nullptr;
    HANDLE Done = nullptr;
};

struct TWatch {
    HANDLE Thread = nullptr;
    DWORD ThreadId = 0;
    HANDLE Stop = nullptr;      // set: end the watch
    TProbe* Probe = nullptr;
    HANDLE ProbeThread = nullptr;
    bool ProbeBusy = false;     // a probe is still out (a heap was held)
};
TWatch gWatch;
CRITICAL_SECTION gWatchLock; // start and stop
bool gWatchLockMade = false;

bool Stopping(DWORD waitMs = 0) { return WaitForSingleObject(gWatch.Stop, waitMs) == WAIT_OBJECT_0; }

// Locks every heap of the process in turn; it finishes only when no thread holds one.
DWORD WINAPI HeapProbe(LPVOID p) {
    const TProbe& probe = *static_cast<TProbe*>(p);
    HANDLE events[2] = {probe.Stop, probe.Request};
    while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        HANDLE heaps[64];
        DWORD n = GetProcessHeaps(64, heaps);
        for (DWORD i = 0; i < n && i < 64; ++i)
            if (HeapLock(heaps[i])) HeapUnlock(heaps[i]);
        SetEvent(probe.Done);
    }
    return 0;
}

// Whether no heap is held (by the suspended main thread): the probe ends within 200 ms.
bool HeapsFree() {
    if (!gWatch.ProbeThread) return false;
    if (gWatch.ProbeBusy) {
        // The last probe waits for a heap still; it reports back once it is free.
        if (WaitForSingleObject(gWatch.Probe->Done, 0) != WAIT_OBJECT_0) return false;
        gWatch.ProbeBusy = false;
    }
    SetEvent(gWatch.Probe->Request);
    if (WaitForSingleObject(gWatch.Probe->Done, 200) == WAIT_OBJECT_0) return true;
    gWatch.ProbeBusy = true;
    return false;
}

struct TFind {
    DWORD Process;
    HWND Found;
};

BOOL CALLBACK MainWindowCandidate(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<TFind*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != f->Process || !IsWindowVisible(w)) return TRUE;
    HWND owner = GetWindow(w, GW_OWNER);
    if (owner && owner != GetDesktopWindow()) return TRUE;
    LONG ex = GetWindowLongA(w, GWL_EXSTYLE);
    if ((ex & WS_EX_TOOLWINDOW) && !(ex & WS_EX_APPWINDOW)) return TRUE;
    f->Found = w;
    return FALSE;
}

HWND FindMainWindow() {
    TFind f{GetCurrentProcessId(), nullptr};
    EnumWindows(&MainWindowCandidate, LPARAM(&f));
    return f.Found;
}

// The library's own set: the time-out in milliseconds (at least one second) and message.
bool FreezeSettings(DWORD& limitMs, std::string& message) {
    try {
        TVelkorModuleOptionsEx& o = CurrentVelkorLogOptions();
        int32_t seconds = o.FreezeTimeout();
        limitMs = seconds < 1 ? 1000 : seconds > 86400 ? 86400000 : DWORD(seconds) * 1000;
        message = o.FreezeMessage();
        return true;
    } catch (...) {
        return false;
    }
}

enum class TFreezeReport { Done, Skipped, Busy };

TFreezeReport ReportFreeze(const std::string& message) {
    if (!gMainThread || !gActive) return TFreezeReport::Skipped;
    if (SuspendThread(gMainThread) == DWORD(-1)) return TFreezeReport::Skipped;
    struct TResume {
        ~TResume() { RealResumeThread()(gMainThread); }
    } resume;
    CONTEXT c{};
    c.ContextFlags = CONTEXT_FULL | CONTEXT_FLOATING_POINT | CONTEXT_DEBUG_REGISTERS;
    if (!GetThreadContext(gMainThread, &c) || c.Eip == 0 || c.Esp == 0) return TFreezeReport::Skipped;
    // Locks the report takes must be free; the dispatch lock is kept through the report
    // (Dispatch takes it again on this thread).
    if (!TryEnterCriticalSection(&gDispatchLock)) return TFreezeReport::Busy;
    struct TLeave {
        ~TLeave() { LeaveCriticalSection(&gDispatchLock); }
    } leave;
    if (!TryEnterCriticalSection(&gListLock)) return TFreezeReport::Busy;
    LeaveCriticalSection(&gListLock);
    if (!HeapsFree()) return TFreezeReport::Busy;

    // On the heap: a report that stalls past its limit is left running with it.
    auto* r = new TReport;
    r->Cpp = std::make_exception_ptr(EFrozenApplication(message));
    r->HasObject = true;
    r->Frozen = true;
    r->ClassName = "EFrozenApplication";
    r->Ancestors = {"EFrozenApplication", "Exception"};
    r->Message = message;
    r->Address = c.Eip;
    r->ReturnAddress = false;
    r->Registers.Valid = true;
    r->Registers.Eax = c.Eax;
    r->Registers.Edi = c.Edi;
    r->Registers.Ebx = c.Ebx;
    r->Registers.Esi = c.Esi;
    r->Registers.Ecx = c.Ecx;
    r->Registers.Esp = c.Esp;
    r->Registers.Edx = c.Edx;
    r->Registers.Eip = c.Eip;
    r->Esp = c.Esp;
    r->Ebp = c.Ebp;
    r->StackTop = gMainStackTop;
    if (Dispatch(*r, StallLimit()) != DispatchTimedOut) delete r;
    return TFreezeReport::Done;
}

DWORD WINAPI FreezeThread(LPVOID) {
    HWND window = nullptr;
    while (!(window = FindMainWindow()))
        if (Stopping(50)) return 0;
    bool reported = false; // this freeze has had its report
    DWORD since = 0;       // when the window stopped answering; 0 while it answers
    while (!Stopping()) {
        DWORD limit = 0;
        std::string message;
        if (!FreezeSettings(limit, message)) break;
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_BLOCK, 50, &result) && IsWindow(window)) {
            DWORD now = GetTickCount();
            if (!since) since = now ? now : 1;
            if (!reported && now - since >= limit) {
                switch (ReportFreeze(message)) {
                case TFreezeReport::Done:
                    reported = true;
                    break;
                case TFreezeReport::Skipped:
                    since = 0; // count afresh
                    break;
                case TFreezeReport::Busy:
                    Stopping(100); // the main thread held a lock: a moment later
                    break;
                }
            }
            continue;
        }
        // It answered, or it is gone (no other window is looked for).
        since = 0;
        reported = false;
        for (int i = 0; i < 5; ++i)
            if (Stopping(50)) return 0;
    }
    return 0;
}

// Ends the watch. From the watchdog's own thread (a handler it runs turns the watch
// off) the thread is only told to stop; the next start cleans up after it.
void StopLocked() {
    if (!gWatch.Thread) return;
    SetEvent(gWatch.Stop);
    if (GetCurrentThreadId() == gWatch.ThreadId) return;
    // The watchdog ends at its next step; a report in progress may take longer, but the
    // program's end must not wait on it for ever.
    if (WaitForSingleObject(gWatch.Thread, 30000) == WAIT_TIMEOUT) TerminateThread(gWatch.Thread, 1);
    CloseHandle(gWatch.Thread);
    // The probe may still wait for a heap; it ends once it gets it, and keeps its events.
    if (gWatch.ProbeThread) {
        if (WaitForSingleObject(gWatch.ProbeThread, 1000) == WAIT_OBJECT_0) {
            CloseHandle(gWatch.Probe->Request);
            CloseHandle(gWatch.Probe->Done);
            delete gWatch.Probe;
            CloseHandle(gWatch.Stop);
        }
        CloseHandle(gWatch.ProbeThread);
    }
    gWatch = TWatch{};
}

} // namespace

void NoteMainThread() {
    if (!gMainThread)
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &gMainThread,
                        THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, 0);
    gMainStackTop = StackTop();
    if (!gWatchLockMade) {
        InitializeCriticalSection(&gWatchLock);
        gWatchLockMade = true;
    }
}

void ForgetMainThread() {
    if (gMainThread) CloseHandle(gMainThread);
    gMainThread = nullptr;
}

bool FreezeWatchdogRunning() { return gWatch.Thread != nullptr; }

void FreezeWatchdog(bool run) {
    if (!gWatchLockMade) return;
    TLockGuard lock(gWatchLock);
    if (!run) {
        StopLocked();
        return;
    }
    // A watch told to stop from its own thread has ended by now or soon will.
    if (gWatch.Thread && WaitForSingleObject(gWatch.Stop, 0) == WAIT_OBJECT_0) StopLocked();
    if (gWatch.Thread || !gMainThread) return;
    try {
        TVelkorModuleOptionsEx& o = CurrentVelkorLogOptions();
        if (!o.FreezeActive() || !o.RunTimeEnabled()) return;
    } catch (...) {
        return;
    }
    auto* probe = new TProbe;
    gWatch.Stop = probe->Stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    probe->Request = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    probe->Done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    gWatch.Probe = probe;
    DWORD probeId = 0, id = 0;
    if (probe->Stop && probe->Request && probe->Done)
        gWatch.ProbeThread = RealCreateThread()(nullptr, 0, &HeapProbe, probe, CREATE_SUSPENDED, &probeId);
    if (gWatch.ProbeThread)
        gWatch.Thread = RealCreateThread()(nullptr, 0, &FreezeThread, nullptr, CREATE_SUSPENDED, &id);
    gWatch.ThreadId = id;
    // Neither thread's faults are the program's.
    if (gWatch.ProbeThread) {
        VelkorExcludeThread(probeId, true);
        RealResumeThread()(gWatch.ProbeThread);
    }
    if (gWatch.Thread) {
        VelkorExcludeThread(id, true);
        RealResumeThread()(gWatch.Thread);
    } else {
        // Without its probe the watch could not report safely: nothing runs.
        SetEvent(gWatch.Stop);
        if (gWatch.ProbeThread) WaitForSingleObject(gWatch.ProbeThread, 1000);
        if (gWatch.ProbeThread) CloseHandle(gWatch.ProbeThread);
        gWatch = TWatch{};
    }
}

} // namespace velkor
