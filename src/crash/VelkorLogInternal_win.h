// What the parts of the reporter share: process-wide state, scoped guards, the record of
// one report and the routines each part offers the others. Internal to src/crash.
//
//   VelkorThreads_win.cpp     thread wrapping: records, creation stacks, thread hooks
//   VelkorIntercept_win.cpp   interception: throw-time capture, OS faults, last chances
//   VelkorDispatch_win.cpp    dispatch: one report at a time on a report thread
//   VelkorReportSteps_win.cpp the steps of one report
//   VelkorLog_win.cpp         start, shutdown and the public interface
#pragma once

#include "crash/VelkorLog_win.h"
#include "crash/VelkorStackScan.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velkor {

// ---- locks ----

// Held for the scope; released on every path, exceptions included.
class TLockGuard {
public:
    explicit TLockGuard(CRITICAL_SECTION& cs) : FCs(cs) { EnterCriticalSection(&FCs); }
    ~TLockGuard() { LeaveCriticalSection(&FCs); }
    TLockGuard(const TLockGuard&) = delete;
    TLockGuard& operator=(const TLockGuard&) = delete;

private:
    CRITICAL_SECTION& FCs;
};

// ---- process-wide state ----

extern std::atomic<bool> gActive;
extern CRITICAL_SECTION gDispatchLock; // one report at a time
extern CRITICAL_SECTION gListLock;     // threads, excluded threads, components, posted call
extern bool gLocksMade;
extern TVelkorModulesList* gModules;
extern TVelkorModuleInfo* gOwnModule;
extern TVelkorDate gStartDate;
extern std::atomic<int> gReportCount;
extern TVelkorLogErrorCode gLastError;
extern std::string gLastErrorMessage;
extern std::vector<DWORD> gExcluded;
extern std::vector<TVelkorLogComponent*> gComponents;
extern DWORD gMainThreadId;
extern std::string gStartFolder;
extern void* gRealCreateThread;
extern void* gRealExitThread;
extern void* gRealRaiseException;
extern void* gRealResumeThread;
extern void* gHandleExceptionStub;

using TCreateThread = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);
using TExitThread = void(WINAPI*)(DWORD);
using TResumeThread = DWORD(WINAPI*)(HANDLE);
using TRaiseException = void(WINAPI*)(DWORD, DWORD, DWORD, const ULONG_PTR*);

TCreateThread RealCreateThread();
TResumeThread RealResumeThread();
TExitThread RealExitThread();

// Top (highest address) of the current thread's stack, from its thread information block.
uint32_t StackTop();

// ---- the current option set ----

// The set of the report in progress, or nullptr between reports.
TVelkorModuleOptionsEx* CurrentReportOptions();

// Publishes `options` as the set of the report in progress for the scope.
class TCurrentOptionsScope {
public:
    explicit TCurrentOptionsScope(TVelkorModuleOptionsEx& options);
    ~TCurrentOptionsScope();
    TCurrentOptionsScope(const TCurrentOptionsScope&) = delete;
    TCurrentOptionsScope& operator=(const TCurrentOptionsScope&) = delete;

private:
    TVelkorModuleOptionsEx* FPrevious;
};

// ---- throw-time capture of C++ exceptions (interception) ----

struct TRaiseData {
    void* Object = nullptr;
    uint32_t Address = 0; // return address of the throw call
    uint32_t Esp = 0;
    uint32_t StackTop = 0;
    uint32_t Ebp = 0;     // the thrower's frame, where the frame chain begins
    TVelkorReportRegisters Registers;
    std::vector<uint8_t> Stack; // copy of [Esp, Esp + size)
};

// The calling thread's per-thread reporter state goes (at every exit of a wrapped thread).
void ForgetThreadState(DWORD threadId);

// Memory of a copied stack at its original addresses; everything else is read live.
class TCopiedStack : public TVelkorMemory {
public:
    TCopiedStack(uint32_t base, const std::vector<uint8_t>& bytes);
    bool IsReadable(uint32_t address, size_t len) override;
    bool Read(uint32_t address, void* buffer, size_t len) override;

private:
    bool Inside(uint32_t address, size_t len) const;
    uint32_t FBase;
    const std::vector<uint8_t>& FBytes;
};

// ---- one report ----

struct TReport {
    // The exception
    std::exception_ptr Cpp;
    bool HasObject = false;
    std::string ClassName, Message;
    std::vector<std::string> Ancestors; // class and its bases, for the filters
    DWORD OsCode = 0;
    uint32_t Address = 0;
    bool ReturnAddress = false;
    // Where the faulting thread was
    TVelkorReportRegisters Registers;
    uint32_t Esp = 0, StackTop = 0;
    uint32_t Ebp = 0; // frame chain start, when known
    const TRaiseData* Raise = nullptr; // copied stack of a C++ throw
    DWORD ThreadId = 0;
    bool Frozen = false; // the main thread is suspended for the whole report
    TVelkorReportInfo Info; // windows part filled in the faulting thread
    // Result
    int Result = 1;
    bool Terminate = false;
    bool Copy = false; // the user asked for the report on the clipboard
    bool Send = true, Screenshot = true; // the dialog's boxes as the user left them
};

// ---- thread wrapping ----

bool IsExcluded(DWORD id);
// The creation stack of a registered thread; false when it has none.
bool CreationStackOf(DWORD id, uint32_t& esp, uint32_t& ebp, std::vector<uint8_t>& bytes);
void ReleaseThreadRecord(DWORD id);
void PruneEndedThreads();
size_t ThreadRecordCount();
HANDLE WINAPI HookCreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                               LPVOID parameter, DWORD flags, LPDWORD threadId);
DWORD WINAPI HookResumeThread(HANDLE thread);
void WINAPI HookExitThread(DWORD code);
// Room the system keeps for handlers when the thread's stack overflows.
void GuaranteeStack();
// The thread that reports stack overflows.
void StartOverflowWatch();
void StopOverflowWatch();

// ---- interception ----

LONG CALLBACK VectoredHandler(EXCEPTION_POINTERS* p);
LONG WINAPI UnhandledFilter(EXCEPTION_POINTERS* p);
void TerminateHandler();
void WINAPI HookRaiseException(DWORD code, DWORD flags, DWORD count, const ULONG_PTR* args);
void __attribute__((thiscall)) HookHandleException(void* self, void* sender);
int ReportCpp(const std::exception_ptr& e, void* address);
bool ReportableThread();
void SetPreviousFilter(void* filter);
// The calling thread's saved raise call is spent (its report is over).
void ClearRaiseState();
void* PreviousFilter();

// ---- dispatch ----

constexpr int DispatchTimedOut = -1;
// One report of the exception described by `r`; 0 handled, 1 not handled.
// `stallLimitMs` bounds how long the report may go without progress (see Dispatch).
int Dispatch(TReport& r, DWORD stallLimitMs = INFINITE);
// How long an OS fault's report may stall before the program is ended.
DWORD StallLimit();
// The report thread tells the waiting thread that it moves on.
void ReportProgress();
// For a thread that exists from start-up: ends the program when an OS fault's report has
// stalled well past its limit, even if the faulting thread is itself stuck (it may wait
// on a lock the report thread holds while that one waits on the heap the faulting thread
// holds). Call it about every 200 ms while the event (made at start-up) is set, that is
// while such a report is in progress. Takes no lock and allocates nothing.
void WatchStalledDispatch();
HANDLE StallWatchEvent();
// While it lasts, the report waits for the user (a dialog): no stall.
class TWaitingForUser {
public:
    TWaitingForUser();
    ~TWaitingForUser();
    TWaitingForUser(const TWaitingForUser&) = delete;
    TWaitingForUser& operator=(const TWaitingForUser&) = delete;
};
void SetLibraryError(TVelkorLogErrorCode code, const std::string& word, const std::string* exceptionMessage,
                     uint32_t address);
// Runs `call` in thread `faulting` (which is waiting in Dispatch) or right here.
void CallInThread(DWORD faulting, const std::function<void()>& call);
std::vector<TVelkorLogComponent*> Components();
bool HasHandlers();

// ---- report steps (run on the report thread) ----

void ReportSteps(TReport& r);
extern std::atomic<int> gCheckpoint;

} // namespace velkor
