// Interception and dispatch of unhandled faults.
//
// Where faults are seen:
//  - C++ exceptions: __wrap___cxa_throw (the program links with -Wl,--wrap=__cxa_throw)
//    copies the raising thread's stack while it is intact; the report is made later by a
//    last-chance handler: TApplication::HandleException (procedure hook), the thread
//    guard of threads made through CreateThread, or std::terminate.
//  - OS exceptions: a vectored handler keeps the context of the last one per thread
//    (no allocation, no locks), the unhandled-exception filter reports it.
// Every report runs on its own thread under one process-wide lock while the faulting
// thread waits, so the faulting stack stays untouched.
#include "crash/VelkorLog_win.h"

#include "crash/VelkorCollect_win.h"
#include "crash/VelkorHook.h"
#include "crash/VelkorSafeRead_win.h"
#include "crash/VelkorStackScan.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

extern "C" void __real___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
    __attribute__((noreturn));

TVelkorExceptionNotify VelkorExceptionNotify;
TVelkorActionNotify VelkorActionNotify;
TVelkorActionErrorNotify VelkorActionErrorNotify;

namespace {

// ---------------------------------------------------------------------------------------
// Process-wide state

std::atomic<bool> gActive{false};
CRITICAL_SECTION gDispatchLock;
CRITICAL_SECTION gListLock; // threads, excluded threads, components, cross-thread request
bool gLocksMade = false;
TVelkorModulesList* gModules = nullptr;
TVelkorModuleOptionsEx* gCurrentOptions = nullptr; // the set of the report in progress
TVelkorModuleInfo* gOwnModule = nullptr;
TVelkorDate gStartDate;
std::atomic<int> gReportCount{0};
TVelkorLogErrorCode gLastError = eeNone;
std::string gLastErrorMessage;
std::vector<DWORD> gExcluded;
std::vector<TVelkorLogComponent*> gComponents;
DWORD gMainThreadId = 0;
std::string gStartFolder;
void* gPrevFilter = nullptr;
void* gVectored = nullptr;
std::terminate_handler gPrevTerminate = nullptr;
void* gHandleExceptionStub = nullptr;
void* gRealCreateThread = nullptr;
void* gRealExitThread = nullptr;
void* gRealRaiseException = nullptr;
void* gRealResumeThread = nullptr;

using TCreateThread = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD);
using TExitThread = void(WINAPI*)(DWORD);
using TResumeThread = DWORD(WINAPI*)(HANDLE);
using TRaiseException = void(WINAPI*)(DWORD, DWORD, DWORD, const ULONG_PTR*);

TCreateThread RealCreateThread() {
    return gRealCreateThread ? reinterpret_cast<TCreateThread>(gRealCreateThread) : &CreateThread;
}

// ---------------------------------------------------------------------------------------
// Per-thread state of OS exceptions, written by the vectored handler: a fixed table so
// that the handler neither allocates nor locks.

struct TOsSlot {
    volatile LONG ThreadId;
    CONTEXT Context;
    DWORD Code;
    uint32_t Address;
    uint32_t RaiseEsp;    // the caller's stack pointer saved by the RaiseException hook
    uint32_t RaiseReturn; // and where the call returns to
    DWORD RaiseCode;
    // Set by the vectored handler when the exception it saw came from that raise call.
    uint32_t FaultRaiseEsp;
    uint32_t FaultRaiseReturn;
};
constexpr int OsSlotCount = 64;
TOsSlot gOsSlots[OsSlotCount];

TOsSlot* OsSlot(bool claim) {
    LONG me = LONG(GetCurrentThreadId());
    for (auto& s : gOsSlots)
        if (s.ThreadId == me) return &s;
    if (!claim) return nullptr;
    for (auto& s : gOsSlots)
        if (InterlockedCompareExchange(&s.ThreadId, me, 0) == 0) return &s;
    return nullptr;
}

void ReleaseOsSlot(DWORD threadId) {
    for (auto& s : gOsSlots)
        if (s.ThreadId == LONG(threadId)) {
            s.RaiseEsp = 0;
            s.FaultRaiseEsp = 0;
            InterlockedExchange(&s.ThreadId, 0);
        }
}

// ---------------------------------------------------------------------------------------
// Per-thread state of C++ exceptions, written at throw time.

constexpr uint32_t MaxRaiseStackCopy = 256 * 1024;

struct TRaiseData {
    void* Object = nullptr;
    uint32_t Address = 0; // return address of the throw call
    uint32_t Esp = 0;
    uint32_t StackTop = 0;
    TVelkorReportRegisters Registers;
    std::vector<uint8_t> Stack; // copy of [Esp, Esp + size)
};

// Freed when the thread ends (explicitly at the exits of the threads we start).
thread_local std::unique_ptr<TRaiseData> tRaise;
thread_local bool tBusy = false;

// Top (highest address) of the current thread's stack, from its thread information block.
uint32_t StackTop() {
    uint32_t top;
    __asm__ volatile("movl %%fs:4, %0" : "=r"(top));
    return top;
}

// The thrown object behind an exception_ptr (libstdc++ keeps just that pointer).
void* ExceptionObject(const std::exception_ptr& e) {
    void* p = nullptr;
    static_assert(sizeof(std::exception_ptr) == sizeof(void*), "exception_ptr layout");
    std::memcpy(&p, &e, sizeof p);
    return p;
}

// Memory of a copied stack at its original addresses; everything else is read live.
class TCopiedStack : public TVelkorMemory {
public:
    TCopiedStack(uint32_t base, const std::vector<uint8_t>& bytes) : FBase(base), FBytes(bytes) {}
    bool IsReadable(uint32_t address, size_t len) override {
        return Inside(address, len) || FLive.IsReadable(address, len);
    }
    bool Read(uint32_t address, void* buffer, size_t len) override {
        if (Inside(address, len)) {
            std::memcpy(buffer, FBytes.data() + (address - FBase), len);
            return true;
        }
        return FLive.Read(address, buffer, len);
    }

private:
    bool Inside(uint32_t address, size_t len) const {
        return address >= FBase && uint64_t(address) + len <= uint64_t(FBase) + FBytes.size();
    }
    uint32_t FBase;
    const std::vector<uint8_t>& FBytes;
    TVelkorSafeMemory FLive;
};

// ---------------------------------------------------------------------------------------
// Thread records

struct TThreadRecord {
    DWORD Id = 0;
    HANDLE Handle = nullptr; // our own duplicate
    LPTHREAD_START_ROUTINE Start = nullptr;
    LPVOID Parameter = nullptr;
    // The creating (or resuming) thread's stack when the thread was started, so that a
    // report of this thread also shows where it came from.
    uint32_t CreationEsp = 0;
    std::vector<uint8_t> CreationStack;
};
std::vector<TThreadRecord*> gThreads;

constexpr uint32_t MaxCreationStackCopy = 64 * 1024;

// Copies the calling thread's stack from its current stack pointer up.
void CopyOwnStack(uint32_t& esp, std::vector<uint8_t>& bytes) {
    uint32_t sp;
    __asm__ volatile("movl %%esp, %0" : "=r"(sp));
    uint32_t top = StackTop();
    uint32_t size = top > sp ? std::min(top - sp, MaxCreationStackCopy) : 0;
    bytes.resize(size);
    if (size && !VelkorSafeRead(reinterpret_cast<const void*>(uintptr_t(sp)), bytes.data(), size)) bytes.clear();
    esp = sp;
}

// The creation stack of a registered thread; false when it has none.
bool CreationStackOf(DWORD id, uint32_t& esp, std::vector<uint8_t>& bytes) {
    bool found = false;
    EnterCriticalSection(&gListLock);
    for (auto* r : gThreads)
        if (r->Id == id && !r->CreationStack.empty()) {
            esp = r->CreationEsp;
            try {
                bytes = r->CreationStack;
                found = true;
            } catch (...) {
            }
            break;
        }
    LeaveCriticalSection(&gListLock);
    return found;
}

void FreeRecord(TThreadRecord* r) {
    if (r->Handle) CloseHandle(r->Handle);
    delete r;
}

void ReleaseThreadRecord(DWORD id) {
    TThreadRecord* found = nullptr;
    EnterCriticalSection(&gListLock);
    for (auto it = gThreads.begin(); it != gThreads.end(); ++it)
        if ((*it)->Id == id) {
            found = *it;
            gThreads.erase(it);
            break;
        }
    LeaveCriticalSection(&gListLock);
    if (found) FreeRecord(found);
}

// Records of threads that ended without passing our exit points (TerminateThread).
void PruneEndedThreads() {
    std::vector<TThreadRecord*> ended;
    EnterCriticalSection(&gListLock);
    for (auto it = gThreads.begin(); it != gThreads.end();) {
        if ((*it)->Handle && WaitForSingleObject((*it)->Handle, 0) == WAIT_OBJECT_0) {
            ended.push_back(*it);
            it = gThreads.erase(it);
        } else {
            ++it;
        }
    }
    LeaveCriticalSection(&gListLock);
    for (auto* r : ended) FreeRecord(r);
}

bool IsExcluded(DWORD id) {
    EnterCriticalSection(&gListLock);
    bool ex = std::find(gExcluded.begin(), gExcluded.end(), id) != gExcluded.end();
    LeaveCriticalSection(&gListLock);
    return ex;
}

// ---------------------------------------------------------------------------------------
// Library errors

const char* ErrorCodeName(TVelkorLogErrorCode c) {
    static const char* const names[] = {"eeNone", "eeShowError", "eeLogError", "eeEmailMAPIError",
                                        "eeEmailShellError", "eeEmailSMTPError"};
    return names[int(c) >= 0 && int(c) <= 5 ? int(c) : 0];
}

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

// ---------------------------------------------------------------------------------------
// Cross-thread request: handlers run in the faulting thread, which waits in Dispatch.

struct TPosted {
    std::function<void()> Call;
    bool Done = false;
};
TPosted* gPosted = nullptr;

void RunPosted() {
    EnterCriticalSection(&gListLock);
    TPosted* p = gPosted;
    gPosted = nullptr;
    LeaveCriticalSection(&gListLock);
    if (!p) return;
    try {
        p->Call();
    } catch (...) {
        // A handler's failure ends neither the report nor the program.
    }
    EnterCriticalSection(&gListLock);
    p->Done = true;
    LeaveCriticalSection(&gListLock);
}

// Runs `call` in thread `faulting` (which is waiting in Dispatch) or right here.
void CallInThread(DWORD faulting, const std::function<void()>& call) {
    if (GetCurrentThreadId() == faulting) {
        try {
            call();
        } catch (...) {
        }
        return;
    }
    TPosted p;
    p.Call = call;
    EnterCriticalSection(&gListLock);
    gPosted = &p;
    LeaveCriticalSection(&gListLock);
    for (;;) {
        Sleep(10);
        EnterCriticalSection(&gListLock);
        bool done = p.Done;
        LeaveCriticalSection(&gListLock);
        if (done) return;
    }
}

std::vector<TVelkorLogComponent*> Components() {
    EnterCriticalSection(&gListLock);
    std::vector<TVelkorLogComponent*> c = gComponents;
    LeaveCriticalSection(&gListLock);
    return c;
}

bool HasHandlers() {
    if (VelkorExceptionNotify || VelkorActionNotify || VelkorActionErrorNotify) return true;
    for (auto* c : Components())
        if (c->OnExceptionNotify || c->OnActionNotify || c->OnActionErrorNotify) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// One report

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
    const TRaiseData* Raise = nullptr; // copied stack of a C++ throw
    DWORD ThreadId = 0;
    TVelkorReportInfo Info; // windows part filled in the faulting thread
    // Result
    int Result = 1;
    bool Terminate = false;
};

void CollectClasses(const std::type_info* t, std::vector<std::string>& out, int depth = 0) {
    if (!t || depth > 16) return;
    int status = 0;
    char* d = abi::__cxa_demangle(t->name(), nullptr, nullptr, &status);
    out.push_back(d && status == 0 ? d : t->name());
    std::free(d);
    if (auto* si = dynamic_cast<const abi::__si_class_type_info*>(t)) {
        CollectClasses(si->__base_type, out, depth + 1);
    } else if (auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(t)) {
        for (unsigned i = 0; i < vmi->__base_count; ++i) CollectClasses(vmi->__base_info[i].__base_type, out, depth + 1);
    }
}

void DescribeCpp(TReport& r, const std::exception_ptr& e) {
    r.Cpp = e;
    r.HasObject = bool(e);
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        r.Message = x.what();
        CollectClasses(&typeid(x), r.Ancestors);
    } catch (...) {
        CollectClasses(abi::__cxa_current_exception_type(), r.Ancestors);
    }
    if (!r.Ancestors.empty()) r.ClassName = r.Ancestors.front();
    // "std::runtime_error" reads better in reports without its namespace only when the
    // program itself has such a class; keep the full name.
}

void DescribeOs(TReport& r, const EXCEPTION_RECORD& rec) {
    r.HasObject = true;
    r.OsCode = rec.ExceptionCode;
    r.Address = uint32_t(uintptr_t(rec.ExceptionAddress));
    char module[MAX_PATH] = {};
    HMODULE h = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(rec.ExceptionAddress), &h))
        GetModuleFileNameA(h, module, MAX_PATH);
    const char* name = std::strrchr(module, '\\');
    name = name ? name + 1 : module;
    char buf[512];
    if (rec.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && rec.NumberParameters >= 2) {
        const char* op = rec.ExceptionInformation[0] == 1 ? "Write" : rec.ExceptionInformation[0] == 8 ? "Execute" : "Read";
        std::snprintf(buf, sizeof buf, "Access violation at address %08X in module '%s'. %s of address %08X",
                      unsigned(r.Address), name, op, unsigned(rec.ExceptionInformation[1]));
        r.ClassName = "EAccessViolation";
    } else {
        struct {
            DWORD Code;
            const char* Class;
            const char* Text;
        } static const known[] = {
            {EXCEPTION_INT_DIVIDE_BY_ZERO, "EDivByZero", "Division by zero"},
            {EXCEPTION_INT_OVERFLOW, "EIntOverflow", "Integer overflow"},
            {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EZeroDivide", "Floating point division by zero"},
            {EXCEPTION_FLT_OVERFLOW, "EOverflow", "Floating point overflow"},
            {EXCEPTION_FLT_UNDERFLOW, "EUnderflow", "Floating point underflow"},
            {EXCEPTION_FLT_INVALID_OPERATION, "EInvalidOp", "Invalid floating point operation"},
            {EXCEPTION_STACK_OVERFLOW, "EStackOverflow", "Stack overflow"},
            {EXCEPTION_PRIV_INSTRUCTION, "EPrivilege", "Privileged instruction"},
            {EXCEPTION_ILLEGAL_INSTRUCTION, "EExternalException", "Illegal instruction"},
            {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "ERangeError", "Range check error"},
        };
        r.ClassName = "EExternalException";
        std::snprintf(buf, sizeof buf, "External exception %X", unsigned(rec.ExceptionCode));
        for (const auto& k : known)
            if (k.Code == rec.ExceptionCode) {
                r.ClassName = k.Class;
                std::snprintf(buf, sizeof buf, "%s", k.Text);
            }
    }
    r.Message = buf;
    r.Ancestors = {r.ClassName, "EExternal", "Exception"};
}

void RegistersFrom(const CONTEXT& c, TVelkorReportRegisters& r) {
    r.Valid = true;
    r.Eax = c.Eax;
    r.Edi = c.Edi;
    r.Ebx = c.Ebx;
    r.Esi = c.Esi;
    r.Ecx = c.Ecx;
    r.Esp = c.Esp;
    r.Edx = c.Edx;
    r.Eip = c.Eip;
}

std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool SameClass(const std::string& a, const std::string& b) {
    std::string x = Trimmed(a), y = Trimmed(b);
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) { return tolower(p) == tolower(q); });
}

// Calls the handlers of every component (last registered first), then the global one.
template <class Get, class Call>
void EachHandler(Get get, Call call) {
    auto comps = Components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
        if (auto& h = get(**it)) call(h);
}

bool CallAction(TReport& r, TVelkorExceptionRecord& rec, int action) {
    bool cont = true;
    if (!HasHandlers()) return cont;
    CallInThread(r.ThreadId, [&] {
        EachHandler([](TVelkorLogComponent& c) -> TVelkorActionNotify& { return c.OnActionNotify; },
                    [&](TVelkorActionNotify& h) { h(rec, action, cont); });
        if (VelkorActionNotify) VelkorActionNotify(rec, action, cont);
    });
    return cont;
}

bool CallActionError(TReport& r, TVelkorExceptionRecord& rec, int action) {
    bool retry = false;
    if (!HasHandlers()) return retry;
    CallInThread(r.ThreadId, [&] {
        EachHandler([](TVelkorLogComponent& c) -> TVelkorActionErrorNotify& { return c.OnActionErrorNotify; },
                    [&](TVelkorActionErrorNotify& h) { h(rec, action, retry); });
        if (VelkorActionErrorNotify) VelkorActionErrorNotify(rec, action, retry);
    });
    return retry;
}

void SaveLog(TReport& r, TVelkorExceptionRecord& rec, const std::string& text, bool duplicate) {
    TVelkorModuleOptions& o = *gCurrentOptions;
    bool allowed = CallAction(r, rec, atSavingLog);
    for (;;) {
        std::string error;
        bool ok = true;
        try {
            TLogFile log(o.LogFileName());
            if (!duplicate) {
                log.Add(text, o.MaxLogEntries());
                if (allowed) ok = log.Save(error);
            }
        } catch (const std::exception& x) {
            ok = false;
            error = x.what();
        }
        if (ok) break;
        SetLibraryError(eeLogError, "Log", error.empty() ? nullptr : &error, r.Address);
        if (!CallActionError(r, rec, atSavedLog)) break;
    }
    CallAction(r, rec, atSavedLog);
}

void Restart() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = GetCommandLineA();
    if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS,
                       nullptr, gStartFolder.empty() ? nullptr : gStartFolder.c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

int checkpoint = 0;

void ReportSteps(TReport& r) {
    checkpoint = 1;
    r.Info.ReportDate = VelkorNow();
    if (r.ReturnAddress && r.Address >= 5) r.Address -= 5;

    checkpoint = 2;
    gModules->DropStale();
    TVelkorModuleInfo* m = gModules->ByAddress(r.Address);
    if (!m || !m->HasDebugData) m = gModules->ByHandle(TVelkorModulesList::LibraryModule());
    if (!m || !m->HasDebugData) m = gModules->ByHandle(GetModuleHandleA(nullptr));
    TVelkorModuleOptionsEx options(m ? m->FileName : std::string(), 0);
    if (m && m->Options) options.Assign(m->Options.get());
    if (m) options.SetModuleFileName(m->FileName);
    gCurrentOptions = &options;

    checkpoint = 4;
    if (options.FiltersActive()) {
        const auto& classes = options.FilterClasses();
        for (size_t i = 0; i < classes.size(); ++i) {
            bool hit = std::any_of(r.Ancestors.begin(), r.Ancestors.end(),
                                   [&](const std::string& a) { return SameClass(a, classes[i]); });
            if (!hit) continue;
            std::string msg = i < options.FilterMessages().size() ? options.FilterMessages()[i] : std::string();
            if (!msg.empty())
                MessageBoxA(nullptr, msg.c_str(), options.GetText(0).c_str(),
                            MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_TASKMODAL);
            r.Result = 0;
            gCurrentOptions = nullptr;
            return;
        }
    }

    checkpoint = 5;
    TVelkorStackList stack;
    if (r.Raise && !r.Raise->Stack.empty()) {
        TCopiedStack memory(r.Raise->Esp, r.Raise->Stack);
        stack.emplace_back();
        gModules->Resolve(r.Address, stack.back());
        uint32_t end = r.Raise->Esp + uint32_t(r.Raise->Stack.size());
        for (uint32_t a : VelkorScanStack(memory, r.Raise->Esp, end)) {
            stack.emplace_back();
            gModules->Resolve(a, stack.back());
        }
    } else if (r.Esp && r.StackTop > r.Esp) {
        stack = gModules->ScanStack(r.Address, r.Esp, r.StackTop);
    } else if (r.Address) {
        stack.emplace_back();
        gModules->Resolve(r.Address, stack.back());
    }
    {
        uint32_t esp = 0;
        std::vector<uint8_t> bytes;
        if (CreationStackOf(r.ThreadId, esp, bytes)) {
            TCopiedStack memory(esp, bytes);
            for (uint32_t a : VelkorScanStack(memory, esp, esp + uint32_t(bytes.size()))) {
                stack.emplace_back();
                gModules->Resolve(a, stack.back());
            }
        }
    }
    if (stack.size() >= 2 && stack[0].Address == stack[1].Address) stack.erase(stack.begin());
    if (r.ReturnAddress && !stack.empty()) {
        uint32_t a = stack[0].Address;
        if (std::any_of(stack.begin() + 1, stack.end(), [a](const TVelkorDebugInfo& d) { return d.Address == a; }))
            stack.erase(stack.begin());
    }

    checkpoint = 6;
    TVelkorReportInfo& info = r.Info;
    info.StartDate = gStartDate;
    info.ExceptionAddress = r.Address;
    if (TVelkorModuleInfo* em = gModules->ByAddress(r.Address)) {
        size_t sep = em->FileName.find_last_of("\\/");
        info.ExceptionModule = sep == std::string::npos ? em->FileName : em->FileName.substr(sep + 1);
    }
    info.HasObject = r.HasObject;
    info.ValidObject = !r.ClassName.empty();
    info.ExceptionType = r.ClassName;
    info.ExceptionMessage = r.Message;
    VelkorCollectSystem(info, *gModules);
    for (const auto& d : stack) {
        TVelkorReportStackRow row;
        row.Kind = d.Kind;
        row.Address = d.Address;
        if (d.Module) {
            size_t sep = d.Module->FileName.find_last_of("\\/");
            row.Module = sep == std::string::npos ? d.Module->FileName : d.Module->FileName.substr(sep + 1);
        }
        row.Unit = d.UnitName;
        row.Class = d.ClassName;
        row.Procedure = d.ProcedureName;
        row.Line = d.Line;
        info.Stack.push_back(row);
    }
    info.Registers = r.Registers;
    VelkorCollectDump(info, r.Esp, r.Address);
    std::string text = VelkorReportText(info, options);

    TVelkorExceptionRecord rec;
    rec.ExceptionObject = r.Cpp;
    rec.ExceptionClass = r.ClassName;
    rec.ExceptionMessage = r.Message;
    rec.ExceptionAddress = r.Address;
    rec.ThreadID = r.ThreadId;
    rec.LogText = text;
    rec.ModulesList = gModules;
    rec.CallStack = &stack;
    rec.CurrentModuleOptions = &options;

    auto isDuplicate = [&] {
        if (!(options.LogFlags() & 1)) return false;
        TLogFile log(options.LogFileName());
        return VelkorIsDuplicate(log.Reports(), info);
    };
    bool duplicate = isDuplicate();
    bool handle = true;
    if (HasHandlers()) {
        CallInThread(r.ThreadId, [&] {
            EachHandler([](TVelkorLogComponent& c) -> TVelkorExceptionNotify& { return c.OnExceptionNotify; },
                        [&](TVelkorExceptionNotify& h) { h(rec, handle); });
            if (VelkorExceptionNotify) VelkorExceptionNotify(rec, handle);
        });
        duplicate = isDuplicate();
    }
    if (!handle) {
        r.Result = 1;
        gCurrentOptions = nullptr;
        return;
    }

    checkpoint = 7;
    ++gReportCount;
    if (options.ShowDialog()) {
        // The report dialog is not part of this program yet: the handlers still see
        // the steps around it.
        if (CallAction(r, rec, atShowingDialog)) CallAction(r, rec, atShownDialog);
    }

    checkpoint = 8;
    if (options.SaveLog()) SaveLog(r, rec, rec.LogText, duplicate);

    checkpoint = 9;
    r.Result = 0;
    gCurrentOptions = nullptr;
    if (r.Terminate) {
        if (options.TerminateRestarts() == 1) Restart();
        TerminateProcess(GetCurrentProcess(), 1);
    }
}

// Internal errors: written beside the executable and to the debug output.
void InternalError(const TReport& r, const std::string& message) {
    char head[160];
    std::snprintf(head, sizeof head, "[ERROR] - Section: %d - Address: %08X - Message: ", checkpoint,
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
        InternalError(r, x.what());
        r.Result = 1;
    } catch (...) {
        InternalError(r, "Unknown exception.");
        r.Result = 1;
    }
    gCurrentOptions = nullptr;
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

constexpr int DispatchTimedOut = -1;

// One report of the exception described by `r`; 0 handled, 1 not handled.
// `limitMs` bounds the wait for an OS fault: the faulting thread may hold a lock the
// report needs (the heap's, after a fault inside the allocator). Then the report is
// given up (DispatchTimedOut) and the caller must end the process, since the report
// thread still uses the faulting thread's stack and the lock stays taken.
int Dispatch(TReport& r, DWORD limitMs = INFINITE) {
    EnterCriticalSection(&gDispatchLock);
    if (tBusy) {
        LeaveCriticalSection(&gDispatchLock);
        return 1;
    }
    tBusy = true;
    int result = 1;
    if (gOwnModule && gOwnModule->Options && gOwnModule->Options->RunTimeEnabled()) {
        r.ThreadId = GetCurrentThreadId();
        VelkorCollectWindows(r.Info);
        HANDLE th = nullptr;
        DWORD tid = 0;
        try {
            th = RealCreateThread()(nullptr, 0, &ReportThread, &r, CREATE_SUSPENDED, &tid);
        } catch (...) {
        }
        if (th) {
            VelkorExcludeThread(tid, true);
            reinterpret_cast<TResumeThread>(gRealResumeThread)(th);
            bool mainThread = GetCurrentThreadId() == gMainThreadId;
            DWORD started = GetTickCount();
            while (WaitForSingleObject(th, 0) == WAIT_TIMEOUT) {
                if (limitMs != INFINITE && GetTickCount() - started > limitMs) return DispatchTimedOut;
                if (mainThread) {
                    MSG msg;
                    for (int i = 0; i < 11 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
                        if (IsRedrawMessage(msg.message))
                            DispatchMessageA(&msg);
                        else if (msg.message == WM_CHAR || msg.message == WM_LBUTTONDOWN ||
                                 msg.message == WM_RBUTTONDOWN || msg.message == WM_MBUTTONDOWN)
                            MessageBeep(0);
                        else if (msg.message == WM_QUIT)
                            PostQuitMessage(int(msg.wParam)); // keep the request to end
                    }
                }
                RunPosted();
                Sleep(10);
            }
            CloseHandle(th);
            VelkorExcludeThread(tid, false);
            result = r.Result;
        }
    }
    if (TOsSlot* s = OsSlot(false)) s->RaiseEsp = s->FaultRaiseEsp = 0;
    tBusy = false;
    LeaveCriticalSection(&gDispatchLock);
    return result;
}

bool ReportableThread() { return gActive && !IsExcluded(GetCurrentThreadId()); }

// Reports a C++ exception in flight.
int ReportCpp(const std::exception_ptr& e, void* address) {
    if (!ReportableThread()) return 1;
    TReport r;
    try {
        DescribeCpp(r, e);
        void* object = ExceptionObject(e);
        if (tRaise && object && tRaise->Object == object) {
            r.Raise = tRaise.get();
            r.Address = tRaise->Address;
            r.ReturnAddress = true;
            r.Registers = tRaise->Registers;
            r.Esp = tRaise->Esp;
            r.StackTop = tRaise->StackTop;
        } else {
            // Not seen when thrown: the best we have is where we are now.
            r.Address = uint32_t(uintptr_t(address ? address : __builtin_return_address(0)));
            r.ReturnAddress = !address;
            r.Esp = uint32_t(uintptr_t(__builtin_frame_address(0)));
            r.StackTop = StackTop();
        }
    } catch (...) {
        return 1;
    }
    int result = Dispatch(r);
    if (r.Raise) {
        // Reported: the copy is not needed any more.
        tRaise->Object = nullptr;
        std::vector<uint8_t>().swap(tRaise->Stack);
    }
    return result;
}

// ---------------------------------------------------------------------------------------
// Hooks

void __attribute__((thiscall)) HookHandleException(void* self, void* sender) {
    using TPrev = void(__attribute__((thiscall))*)(void*, void*);
    if (ExceptionManager(std::current_exception(), nullptr) != 0)
        reinterpret_cast<TPrev>(gHandleExceptionStub)(self, sender);
}

struct TThreadStart {
    LPTHREAD_START_ROUTINE Start;
    LPVOID Parameter;
};

DWORD WINAPI GuardedThreadStart(LPVOID p) {
    TThreadStart s = *static_cast<TThreadStart*>(p);
    delete static_cast<TThreadStart*>(p);
    DWORD result = 0;
    try {
        result = s.Start(s.Parameter);
    } catch (...) {
        ExceptionManager(std::current_exception(), nullptr);
        result = 0;
    }
    ReleaseThreadRecord(GetCurrentThreadId());
    ReleaseOsSlot(GetCurrentThreadId());
    tRaise.reset();
    return result;
}

HANDLE WINAPI HookCreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                               LPVOID parameter, DWORD flags, LPDWORD threadId) {
    TCreateThread real = RealCreateThread();
    if (!gActive || !start) return real(sa, stackSize, start, parameter, flags, threadId);
    PruneEndedThreads();
    TThreadStart* s = new (std::nothrow) TThreadStart{start, parameter};
    TThreadRecord* rec = new (std::nothrow) TThreadRecord;
    if (!s || !rec) {
        delete s;
        delete rec;
        return real(sa, stackSize, start, parameter, flags, threadId);
    }
    DWORD id = 0;
    HANDLE h = real(sa, stackSize, &GuardedThreadStart, s, flags | CREATE_SUSPENDED, &id);
    if (!h) {
        DWORD err = GetLastError();
        delete s;
        delete rec;
        SetLastError(err);
        return nullptr;
    }
    rec->Id = id;
    rec->Start = start;
    rec->Parameter = parameter;
    DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &rec->Handle, SYNCHRONIZE, FALSE, 0);
    if (!(flags & CREATE_SUSPENDED)) {
        try {
            CopyOwnStack(rec->CreationEsp, rec->CreationStack);
        } catch (...) {
            rec->CreationStack.clear();
        }
    }
    EnterCriticalSection(&gListLock);
    gThreads.push_back(rec);
    LeaveCriticalSection(&gListLock);
    // Only the caller's own request keeps the thread suspended.
    if (!(flags & CREATE_SUSPENDED)) reinterpret_cast<TResumeThread>(gRealResumeThread)(h);
    if (threadId) *threadId = id;
    return h;
}

// A registered thread started later: its creation stack is where it was resumed.
DWORD WINAPI HookResumeThread(HANDLE thread) {
    if (gActive) {
        DWORD id = GetThreadId(thread);
        EnterCriticalSection(&gListLock);
        for (auto* r : gThreads)
            if (r->Id == id) {
                try {
                    CopyOwnStack(r->CreationEsp, r->CreationStack);
                } catch (...) {
                    r->CreationStack.clear();
                }
                break;
            }
        LeaveCriticalSection(&gListLock);
    }
    return reinterpret_cast<TResumeThread>(gRealResumeThread)(thread);
}

void WINAPI HookExitThread(DWORD code) {
    ReleaseThreadRecord(GetCurrentThreadId());
    ReleaseOsSlot(GetCurrentThreadId());
    tRaise.reset();
    reinterpret_cast<TExitThread>(gRealExitThread)(code);
}

// Remembers where an explicit raise was called from, so the stack scan starts there.
void WINAPI HookRaiseException(DWORD code, DWORD flags, DWORD count, const ULONG_PTR* args) {
    if (gActive)
        if (TOsSlot* s = OsSlot(true)) {
            uint32_t* frame = static_cast<uint32_t*>(__builtin_frame_address(0));
            s->RaiseEsp = uint32_t(uintptr_t(frame + 2));
            s->RaiseReturn = frame[1];
            s->RaiseCode = code;
        }
    reinterpret_cast<TRaiseException>(gRealRaiseException)(code, flags, count, args);
}

// Keeps the context of the latest OS exception of each thread. Runs with the faulting
// thread in any state: it only copies into a fixed table.
LONG CALLBACK VectoredHandler(EXCEPTION_POINTERS* p) {
    if (!gActive || !p || !p->ExceptionRecord) return EXCEPTION_CONTINUE_SEARCH;
    DWORD code = p->ExceptionRecord->ExceptionCode;
    // Debug output and thread naming are no faults.
    if (code == 0x40010006u || code == 0x4001000Au || code == 0x406D1388u) return EXCEPTION_CONTINUE_SEARCH;
    if (TOsSlot* s = OsSlot(true)) {
        if (p->ContextRecord) s->Context = *p->ContextRecord;
        s->Code = code;
        s->Address = uint32_t(uintptr_t(p->ExceptionRecord->ExceptionAddress));
        // A raise call is matched with the first exception after it, once.
        bool fromRaise = s->RaiseEsp && s->RaiseCode == code;
        s->FaultRaiseEsp = fromRaise ? s->RaiseEsp : 0;
        s->FaultRaiseReturn = fromRaise ? s->RaiseReturn : 0;
        s->RaiseEsp = 0;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

constexpr DWORD OsFaultReportLimitMs = 20000;

// The last chance of an OS exception (or an explicit RaiseException nobody caught).
LONG WINAPI UnhandledFilter(EXCEPTION_POINTERS* p) {
    if (!p || !p->ExceptionRecord || !ReportableThread()) {
        if (gPrevFilter) return reinterpret_cast<LPTOP_LEVEL_EXCEPTION_FILTER>(gPrevFilter)(p);
        return EXCEPTION_CONTINUE_SEARCH;
    }
    DWORD lastError = GetLastError();
    TReport r;
    try {
        DescribeOs(r, *p->ExceptionRecord);
        TOsSlot* slot = OsSlot(false);
        const CONTEXT* c = p->ContextRecord;
        if (!c && slot && slot->Address == r.Address) c = &slot->Context;
        if (c) {
            RegistersFrom(*c, r.Registers);
            r.Esp = c->Esp;
        }
        // An explicit raise: report the call in the program rather than the system
        // routine that raised it.
        if (slot && slot->FaultRaiseEsp && slot->Code == r.OsCode && slot->Address == r.Address) {
            r.Esp = slot->FaultRaiseEsp;
            r.Address = slot->FaultRaiseReturn;
            r.ReturnAddress = true;
        }
        r.StackTop = StackTop();
    } catch (...) {
    }
    if (Dispatch(r, OsFaultReportLimitMs) == DispatchTimedOut) TerminateProcess(GetCurrentProcess(), 1);
    SetLastError(lastError);
    // The thread cannot go on from here: end it (the whole process for the main thread).
    DWORD me = GetCurrentThreadId();
    if (me == gMainThreadId) TerminateProcess(GetCurrentProcess(), 1);
    ReleaseThreadRecord(me);
    ReleaseOsSlot(me);
    tRaise.reset();
    reinterpret_cast<TExitThread>(gRealExitThread ? gRealExitThread : reinterpret_cast<void*>(&ExitThread))(1);
    return EXCEPTION_EXECUTE_HANDLER;
}

void TerminateHandler() {
    static std::atomic<bool> once{false};
    if (!once.exchange(true)) {
        try {
            ReportCpp(std::current_exception(), nullptr);
        } catch (...) {
        }
    }
    TerminateProcess(GetCurrentProcess(), 1);
}

void* HookImportSafe(const char* function, void* replacement) {
    void* previous = nullptr;
    try {
        HookImport({""}, "kernel32.dll", function, replacement, previous, false, true);
    } catch (...) {
    }
    return previous;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Raise-time capture of C++ exceptions

extern "C" void __attribute__((noreturn, noinline)) __wrap___cxa_throw(void* object, std::type_info* type,
                                                                       void (*destructor)(void*)) {
    if (gActive) {
        try {
            if (!tRaise) tRaise.reset(new TRaiseData);
            TRaiseData& d = *tRaise;
            uint32_t* frame = static_cast<uint32_t*>(__builtin_frame_address(0));
            d.Object = object;
            d.Address = frame[1];                      // return address into the thrower
            d.Esp = uint32_t(uintptr_t(frame + 2));    // the thrower's stack after the call
            d.StackTop = StackTop();
            CONTEXT c{};
            c.ContextFlags = CONTEXT_FULL;
            RtlCaptureContext(&c);
            RegistersFrom(c, d.Registers);
            d.Registers.Eax = uint32_t(uintptr_t(object));
            d.Registers.Edx = d.Address;
            d.Registers.Eip = d.Address - 5;
            d.Registers.Esp = d.Esp;
            uint32_t size = d.StackTop > d.Esp ? std::min(d.StackTop - d.Esp, MaxRaiseStackCopy) : 0;
            d.Stack.resize(size);
            if (size && !VelkorSafeRead(reinterpret_cast<const void*>(uintptr_t(d.Esp)), d.Stack.data(), size))
                d.Stack.clear();
        } catch (...) {
            if (tRaise) tRaise->Object = nullptr;
        }
    }
    __real___cxa_throw(object, type, destructor);
}

// ---------------------------------------------------------------------------------------
// Public interface

int ExceptionManager(const std::exception_ptr& e, void* address) { return ReportCpp(e, address); }

void VelkorExcludeThread(DWORD threadId, bool exclude) {
    if (!gLocksMade) return;
    EnterCriticalSection(&gListLock);
    auto it = std::find(gExcluded.begin(), gExcluded.end(), threadId);
    if (exclude && it == gExcluded.end()) gExcluded.push_back(threadId);
    if (!exclude && it != gExcluded.end()) gExcluded.erase(it);
    LeaveCriticalSection(&gListLock);
}

void VelkorRegisterComponent(TVelkorLogComponent* c) {
    if (!gLocksMade || !c) return;
    EnterCriticalSection(&gListLock);
    gComponents.push_back(c);
    LeaveCriticalSection(&gListLock);
}

void VelkorUnregisterComponent(TVelkorLogComponent* c) {
    if (!gLocksMade) return;
    EnterCriticalSection(&gListLock);
    gComponents.erase(std::remove(gComponents.begin(), gComponents.end(), c), gComponents.end());
    LeaveCriticalSection(&gListLock);
}

int VelkorReportCount() { return gReportCount; }

TVelkorLogErrorCode VelkorLastError(std::string* message) {
    if (message) *message = gLastErrorMessage;
    return gLastError;
}

size_t VelkorRegisteredThreadCount() {
    if (!gLocksMade) return 0;
    PruneEndedThreads();
    EnterCriticalSection(&gListLock);
    size_t n = gThreads.size();
    LeaveCriticalSection(&gListLock);
    return n;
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
        gModules->Refresh();
        gOwnModule = gModules->ByHandle(TVelkorModulesList::LibraryModule());
    } catch (...) {
        gOwnModule = nullptr;
    }
    if (!gOwnModule || !gOwnModule->HasDebugData) return false;
    gMainThreadId = GetCurrentThreadId();
    gStartDate = VelkorNow();
    SetCurrentVelkorLogOptions(gOwnModule->Options.get());

    gVectored = AddVectoredExceptionHandler(1, &VectoredHandler);
    gPrevFilter = reinterpret_cast<void*>(SetUnhandledExceptionFilter(&UnhandledFilter));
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
    return true;
}

void VelkorLogStop() {
    if (!gActive) return;
    gActive = false;
    // A report in progress may finish first, but a stuck one does not hold up the exit.
    bool locked = false;
    for (int i = 0; i < 500 && !(locked = TryEnterCriticalSection(&gDispatchLock)); ++i) Sleep(10);
    if (gVectored) RemoveVectoredExceptionHandler(gVectored);
    gVectored = nullptr;
    SetUnhandledExceptionFilter(reinterpret_cast<LPTOP_LEVEL_EXCEPTION_FILTER>(gPrevFilter));
    std::set_terminate(gPrevTerminate);
    VelkorUnhookAll();
    gHandleExceptionStub = nullptr;
    SetCurrentVelkorLogOptions(nullptr);
    if (locked) LeaveCriticalSection(&gDispatchLock);
}
