// The crash reporter at run time: sees every fault no code of the program handles, in
// every thread, and makes one report of it at a time (report text, log file). Win32 only.
#pragma once

#include "crash/VelkorModules_win.h"
#include "crash/VelkorReport.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <string>

enum TVelkorLogErrorCode {
    eeNone = 0,
    eeShowError = 1,
    eeLogError = 2,
    eeEmailMAPIError = 3,
    eeEmailShellError = 4,
    eeEmailSMTPError = 5,
};

// Action codes handed to action handlers.
enum : int {
    atShowingDialog = 0,
    atShownDialog = 1,
    atSavingLog = 2,
    atSavedLog = 3,
    atSendingMail = 4,
    atSentMail = 5,
    atTerminate = 6,
};

// What notification handlers see of one report.
struct TVelkorExceptionRecord {
    std::exception_ptr ExceptionObject; // empty for OS exceptions
    std::string ExceptionClass, ExceptionMessage;
    uint32_t ExceptionAddress = 0;
    DWORD ThreadID = 0;
    std::string LogText;
    TVelkorModulesList* ModulesList = nullptr;
    const TVelkorStackList* CallStack = nullptr;
    TVelkorModuleOptions* CurrentModuleOptions = nullptr;
};

using TVelkorExceptionNotify = std::function<void(TVelkorExceptionRecord& record, bool& handle)>;
using TVelkorActionNotify = std::function<void(TVelkorExceptionRecord& record, int action, bool& doContinue)>;
using TVelkorActionErrorNotify = std::function<void(TVelkorExceptionRecord& record, int action, bool& retry)>;

// A notification component; handlers run in the faulting thread, from the last registered
// component to the first, then the global handlers.
struct TVelkorLogComponent {
    TVelkorExceptionNotify OnExceptionNotify;
    TVelkorActionNotify OnActionNotify;
    TVelkorActionErrorNotify OnActionErrorNotify;
};
void VelkorRegisterComponent(TVelkorLogComponent* component);   // borrowed
void VelkorUnregisterComponent(TVelkorLogComponent* component);
extern TVelkorExceptionNotify VelkorExceptionNotify;
extern TVelkorActionNotify VelkorActionNotify;
extern TVelkorActionErrorNotify VelkorActionErrorNotify;

// Start-up: reads this module's option block and, when it carries debug data, installs
// the hooks and handlers. Returns whether reporting is active. Call it first thing.
bool VelkorLogStart();
// Undoes every hook and handler; reports stop.
void VelkorLogStop();
bool VelkorLogActive();

// Reports the exception in flight (`e`, or the one recorded when it was thrown).
// 0: dealt with; non-zero: the caller runs its own default handling.
int ExceptionManager(const std::exception_ptr& e, void* address);

// Threads that are never reported (the reporter's own, and any the program names).
void VelkorExcludeThread(DWORD threadId, bool exclude);

// How long the report of an OS fault may make no progress before the program is ended
// (the faulting thread may hold a lock the report needs). Time spent in a report dialog
// or in handlers does not count. Default 20 s.
void VelkorSetReportStallLimit(DWORD ms);

// Reports made so far in this process; the last library error.
int VelkorReportCount();
TVelkorLogErrorCode VelkorLastError(std::string* message = nullptr);
// Number of threads whose records are kept (tests check records are released).
size_t VelkorRegisteredThreadCount();
