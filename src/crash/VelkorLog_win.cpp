// Start and shutdown of the reporter and its public interface. How faults are seen is in
// VelkorIntercept_win.cpp, how one report runs in VelkorDispatch_win.cpp and
// VelkorReportSteps_win.cpp, the wrapping of threads in VelkorThreads_win.cpp.
#include "crash/VelkorLogInternal_win.h"

#include "crash/VelkorCollect_win.h"
#include "crash/VelkorFreeze_win.h"
#include "crash/VelkorHook.h"
#include "crash/VelkorShare_win.h"

#include <algorithm>

TVelkorExceptionNotify VelkorExceptionNotify;
TVelkorActionNotify VelkorActionNotify;
TVelkorActionErrorNotify VelkorActionErrorNotify;

namespace velkor {

std::atomic<bool> gActive{false};
CRITICAL_SECTION gDispatchLock;
CRITICAL_SECTION gListLock;
bool gLocksMade = false;
TVelkorModulesList* gModules = nullptr;
TVelkorModuleInfo* gOwnModule = nullptr;
TVelkorDate gStartDate;
std::atomic<int> gReportCount{0};
TVelkorLogErrorCode gLastError = eeNone;
std::string gLastErrorMessage;
std::vector<DWORD> gExcluded;
std::vector<TVelkorLogComponent*> gComponents;
DWORD gMainThreadId = 0;
std::string gStartFolder;
void* gHandleExceptionStub = nullptr;
void* gRealCreateThread = nullptr;
void* gRealExitThread = nullptr;
void* gRealRaiseException = nullptr;
void* gRealResumeThread = nullptr;

TCreateThread RealCreateThread() {
    return gRealCreateThread ? reinterpret_cast<TCreateThread>(gRealCreateThread) : &CreateThread;
}

TResumeThread RealResumeThread() {
    return gRealResumeThread ? reinterpret_cast<TResumeThread>(gRealResumeThread) : &ResumeThread;
}

TExitThread RealExitThread() {
    return gRealExitThread ? reinterpret_cast<TExitThread>(gRealExitThread) : &ExitThread;
}

namespace {

void* gVectored = nullptr;
std::terminate_handler gPrevTerminate = nullptr;

void* HookImportSafe(const char* function, void* replacement) {
    void* previous = nullptr;
    try {
        HookImport({""}, "kernel32.dll", function, replacement, previous, false, true);
    } catch (...) {
    }
    return previous;
}

} // namespace

} // namespace velkor

using namespace velkor;

int ExceptionManager(const std::exception_ptr& e, void* address) { return ReportCpp(e, address); }

void VelkorRegisterComponent(TVelkorLogComponent* c) {
    if (!gLocksMade || !c) return;
    TLockGuard lock(gListLock);
    try {
        gComponents.push_back(c);
    } catch (...) {
        // Out of memory: the component is not called.
    }
}

void VelkorUnregisterComponent(TVelkorLogComponent* c) {
    if (!gLocksMade) return;
    TLockGuard lock(gListLock);
    gComponents.erase(std::remove(gComponents.begin(), gComponents.end(), c), gComponents.end());
}

int VelkorReportCount() { return gReportCount; }

TVelkorLogErrorCode VelkorLastError(std::string* message) {
    if (message) *message = gLastErrorMessage;
    return gLastError;
}

bool VelkorLogActive() { return gActive; }

bool VelkorLogStart() {
    if (gActive) return true;
    if (!gLocksMade) {
        InitializeCriticalSection(&gDispatchLock);
        InitializeCriticalSection(&gListLock);
        gLocksMade = true;
    }
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    gStartFolder = folder;
    try {
        if (!gModules) gModules = new TVelkorModulesList;
        // Only the library's own record now (its options; the debug data waits for the
        // first report); each report refreshes the list of the other modules.
        gOwnModule = gModules->ByHandle(TVelkorModulesList::LibraryModule());
    } catch (...) {
        gOwnModule = nullptr;
    }
    if (!gOwnModule || !gOwnModule->HasDebugData) return false;
    gMainThreadId = GetCurrentThreadId();
    // A stack overflow of the main thread leaves its handlers room to hand the report on.
    GuaranteeStack();
    gStartDate = VelkorNow();
    SetCurrentVelkorLogOptions(gOwnModule->Options.get());

    StartOverflowWatch();
    gVectored = AddVectoredExceptionHandler(1, &VectoredHandler);
    SetPreviousFilter(reinterpret_cast<void*>(SetUnhandledExceptionFilter(&UnhandledFilter)));
    gPrevTerminate = std::set_terminate(&TerminateHandler);
    gRealCreateThread = HookImportSafe("CreateThread", reinterpret_cast<void*>(&HookCreateThread));
    gRealExitThread = HookImportSafe("ExitThread", reinterpret_cast<void*>(&HookExitThread));
    gRealRaiseException = HookImportSafe("RaiseException", reinterpret_cast<void*>(&HookRaiseException));
    gRealResumeThread = HookImportSafe("ResumeThread", reinterpret_cast<void*>(&HookResumeThread));
    if (!gRealResumeThread) gRealResumeThread = reinterpret_cast<void*>(&ResumeThread);
    if (!gRealExitThread) gRealExitThread = reinterpret_cast<void*>(&ExitThread);
    if (!gRealRaiseException) gRealRaiseException = reinterpret_cast<void*>(&RaiseException);
    for (const char* name : {"Application.TApplication.HandleException", "Forms.TApplication.HandleException"}) {
        void* p = gModules->ProcAddress(gOwnModule->Handle, name);
        if (!p) continue;
        try {
            gHandleExceptionStub = HookProcedure(p, reinterpret_cast<void*>(&HookHandleException),
                                                 "TApplication.HandleException");
        } catch (...) {
            gHandleExceptionStub = nullptr;
        }
        break;
    }
    gActive = true;
    // Option changes of the library's own set publish through its share block and drive
    // the freeze watchdog, which watches the main thread noted here.
    NoteMainThread();
    VelkorWriteModuleShare(gOwnModule->Handle, {0});
    VelkorInstallOptionsHost(&FreezeWatchdog);
    FreezeWatchdog(true);
    return true;
}

void VelkorLogStop() {
    if (!gActive) return;
    FreezeWatchdog(false);
    gActive = false;
    // A report in progress may finish first, but a stuck one does not hold up the exit.
    struct TTried {
        bool Locked = false;
        ~TTried() {
            if (Locked) LeaveCriticalSection(&gDispatchLock);
        }
    } tried;
    for (int i = 0; i < 500 && !(tried.Locked = TryEnterCriticalSection(&gDispatchLock)); ++i) Sleep(10);
    if (gVectored) RemoveVectoredExceptionHandler(gVectored);
    gVectored = nullptr;
    SetUnhandledExceptionFilter(reinterpret_cast<LPTOP_LEVEL_EXCEPTION_FILTER>(PreviousFilter()));
    std::set_terminate(gPrevTerminate);
    VelkorUnhookAll();
    StopOverflowWatch();
    gHandleExceptionStub = nullptr;
    SetVelkorOptionsHost(nullptr);
    SetCurrentVelkorLogOptions(nullptr);
    ForgetMainThread();
    VelkorCloseModuleShares();
}
