// Interception: where unhandled faults are seen.
//  - C++ exceptions: __wrap___cxa_throw (the program links with -Wl,--wrap=__cxa_throw)
//    copies the raising thread's stack while it is intact; the report is made later by a
//    last-chance handler: TApplication::HandleException (procedure hook), the thread
//    guard of threads made through CreateThread, or std::terminate.
//  - OS exceptions: a vectored handler keeps the context of the last one per thread
//    (no allocation, no locks), the unhandled-exception filter reports it.
#include "crash/VelkorLogInternal_win.h"

#include "crash/VelkorSafeRead_win.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <typeinfo>

extern "C" void __real___cxa_throw(void* object, std::type_info* type, void (*destructor)(void*))
    __attribute__((noreturn));

namespace velkor {

namespace {

void* gPrevFilter = nullptr;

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

// Freed when the thread ends (explicitly at the exits of the threads we start).
thread_local std::unique_ptr<TRaiseData> tRaise;

// The thrown object behind an exception_ptr (libstdc++ keeps just that pointer).
void* ExceptionObject(const std::exception_ptr& e) {
    void* p = nullptr;
    static_assert(sizeof(std::exception_ptr) == sizeof(void*), "exception_ptr layout");
    std::memcpy(&p, &e, sizeof p);
    return p;
}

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

} // namespace

TCopiedStack::TCopiedStack(uint32_t base, const std::vector<uint8_t>& bytes) : FBase(base), FBytes(bytes) {}

bool TCopiedStack::IsReadable(uint32_t address, size_t len) {
    return Inside(address, len) || TVelkorSafeMemory().IsReadable(address, len);
}

bool TCopiedStack::Read(uint32_t address, void* buffer, size_t len) {
    if (Inside(address, len)) {
        std::memcpy(buffer, FBytes.data() + (address - FBase), len);
        return true;
    }
    return TVelkorSafeMemory().Read(address, buffer, len);
}

bool TCopiedStack::Inside(uint32_t address, size_t len) const {
    return address >= FBase && uint64_t(address) + len <= uint64_t(FBase) + FBytes.size();
}

uint32_t StackTop() {
    uint32_t top;
    __asm__ volatile("movl %%fs:4, %0" : "=r"(top));
    return top;
}

void ForgetThreadState(DWORD threadId) {
    ReleaseThreadRecord(threadId);
    ReleaseOsSlot(threadId);
    if (threadId == GetCurrentThreadId()) tRaise.reset();
}

void ClearRaiseState() {
    if (TOsSlot* s = OsSlot(false)) s->RaiseEsp = s->FaultRaiseEsp = 0;
}

void SetPreviousFilter(void* filter) { gPrevFilter = filter; }
void* PreviousFilter() { return gPrevFilter; }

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
            r.Ebp = tRaise->Ebp;
            r.StackTop = tRaise->StackTop;
        } else {
            // Not seen when thrown: the best we have is where we are now.
            r.Address = uint32_t(uintptr_t(address ? address : __builtin_return_address(0)));
            r.ReturnAddress = !address;
            r.Esp = uint32_t(uintptr_t(__builtin_frame_address(0)));
            r.Ebp = r.Esp;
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

// Remembers where an explicit raise was called from, so the stack scan starts there.
void WINAPI HookRaiseException(DWORD code, DWORD flags, DWORD count, const ULONG_PTR* args) {
    if (gActive)
        if (TOsSlot* s = OsSlot(true)) {
            uint32_t* frame = static_cast<uint32_t*>(__builtin_frame_address(0));
            s->RaiseEsp = uint32_t(uintptr_t(frame + 2));
            s->RaiseReturn = frame[1];
            s->RaiseCode = code;
        }
    reinterpret_cast<TRaiseException>(gRealRaiseException ? gRealRaiseException : reinterpret_cast<void*>(&RaiseException))(code, flags, count, args);
}

// ---------------------------------------------------------------------------------------
// Stack overflow. The overflowed thread has a few kilobytes of stack left, too little
// for its own last-chance handling, let alone a report. Its vectored handler only hands
// the fault to a thread made for it at start-up and waits; that thread makes the report
// and then ends the overflowed thread (the process for the main thread). Until then the
// same thread watches that OS faults' reports do not stall.

struct TOverflow {
    HANDLE Wake = nullptr;    // set by an overflowed thread (or at shutdown)
    HANDLE Thread = nullptr;  // the watcher
    DWORD ThreadId = 0;
    volatile LONG Taken = 0;  // one overflow is reported; later ones wait for the end
    std::atomic<bool> Stop{false};
    TOsSlot* Slot = nullptr;
    DWORD FaultingId = 0;
    HANDLE Faulting = nullptr;
    uint32_t StackTop = 0;
};
TOverflow gOverflow;

// Runs on the overflowed thread: no allocation, little stack, never returns.
void HandOverOverflow(TOsSlot& slot, const CONTEXT& context) {
    if (!gOverflow.Thread || IsExcluded(GetCurrentThreadId())) return;
    if (InterlockedCompareExchange(&gOverflow.Taken, 1, 0) != 0) {
        for (;;) Sleep(INFINITE); // the first overflow's report ends the process or this thread
    }
    slot.Context = context;
    slot.Code = EXCEPTION_STACK_OVERFLOW;
    slot.Address = context.Eip;
    gOverflow.Slot = &slot;
    gOverflow.FaultingId = GetCurrentThreadId();
    gOverflow.StackTop = StackTop();
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &gOverflow.Faulting,
                    THREAD_TERMINATE | SYNCHRONIZE, FALSE, 0);
    SetEvent(gOverflow.Wake);
    for (;;) Sleep(INFINITE);
}

DWORD WINAPI OverflowWatcher(LPVOID) {
    // Between faults this thread also watches that an OS fault's report keeps moving.
    const HANDLE events[2] = {gOverflow.Wake, StallWatchEvent()};
    for (;;) {
        if (events[1] && WaitForSingleObject(events[1], 0) == WAIT_OBJECT_0) {
            if (WaitForSingleObject(events[0], 200) != WAIT_TIMEOUT) break;
            WatchStalledDispatch();
            continue;
        }
        DWORD woke = events[1] ? WaitForMultipleObjects(2, events, FALSE, INFINITE)
                               : WaitForSingleObject(events[0], INFINITE);
        if (woke != WAIT_OBJECT_0 + 1) break; // an overflow, shutdown, or a failed wait
    }
    if (gOverflow.Stop || !gOverflow.Slot) return 0;
    const TOsSlot& slot = *gOverflow.Slot;
    {
        TReport r;
        try {
            EXCEPTION_RECORD rec{};
            rec.ExceptionCode = slot.Code;
            rec.ExceptionAddress = reinterpret_cast<void*>(uintptr_t(slot.Address));
            DescribeOs(r, rec);
            RegistersFrom(slot.Context, r.Registers);
            r.Esp = slot.Context.Esp;
            r.Ebp = slot.Context.Ebp;
            r.StackTop = gOverflow.StackTop;
            // The overflowed thread cannot run handlers: this thread stands in for it.
            Dispatch(r, StallLimit());
        } catch (...) {
        }
    }
    if (gOverflow.FaultingId == gMainThreadId || !gOverflow.Faulting) TerminateProcess(GetCurrentProcess(), 1);
    TerminateThread(gOverflow.Faulting, 1);
    WaitForSingleObject(gOverflow.Faulting, 5000);
    CloseHandle(gOverflow.Faulting);
    ForgetThreadState(gOverflow.FaultingId);
    return 0;
}

void StartOverflowWatch() {
    StallWatchEvent(); // made now, while nothing is locked
    gOverflow.Wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!gOverflow.Wake) return;
    gOverflow.Thread = RealCreateThread()(nullptr, 0, &OverflowWatcher, nullptr, 0, &gOverflow.ThreadId);
    if (gOverflow.Thread) VelkorExcludeThread(gOverflow.ThreadId, true);
}

void StopOverflowWatch() {
    if (!gOverflow.Thread) return;
    gOverflow.Stop = true;
    SetEvent(gOverflow.Wake);
    WaitForSingleObject(gOverflow.Thread, 5000);
    CloseHandle(gOverflow.Thread);
    gOverflow.Thread = nullptr;
    VelkorExcludeThread(gOverflow.ThreadId, false);
}

// Keeps the context of the latest OS exception of each thread. Runs with the faulting
// thread in any state: it only copies into a fixed table.
LONG CALLBACK VectoredHandler(EXCEPTION_POINTERS* p) {
    if (!gActive || !p || !p->ExceptionRecord) return EXCEPTION_CONTINUE_SEARCH;
    DWORD code = p->ExceptionRecord->ExceptionCode;
    // Debug output and thread naming are no faults.
    if (code == 0x40010006u || code == 0x4001000Au || code == 0x406D1388u) return EXCEPTION_CONTINUE_SEARCH;
    TOsSlot* s = OsSlot(true);
    if (code == EXCEPTION_STACK_OVERFLOW && s && p->ContextRecord) HandOverOverflow(*s, *p->ContextRecord);
    if (s) {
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
            r.Ebp = c->Ebp;
        }
        // An explicit raise: report the call in the program rather than the system
        // routine that raised it.
        if (slot && slot->FaultRaiseEsp && slot->Code == r.OsCode && slot->Address == r.Address) {
            r.Esp = slot->FaultRaiseEsp;
            r.Ebp = 0; // the chain is found again from the raise call
            r.Address = slot->FaultRaiseReturn;
            r.ReturnAddress = true;
        }
        r.StackTop = StackTop();
    } catch (...) {
    }
    if (Dispatch(r, StallLimit()) == DispatchTimedOut) TerminateProcess(GetCurrentProcess(), 1);
    SetLastError(lastError);
    // The thread cannot go on from here: end it (the whole process for the main thread).
    DWORD me = GetCurrentThreadId();
    if (me == gMainThreadId) TerminateProcess(GetCurrentProcess(), 1);
    ForgetThreadState(me);
    RealExitThread()(1);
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

} // namespace velkor

// ---------------------------------------------------------------------------------------
// Raise-time capture of C++ exceptions

extern "C" void __attribute__((noreturn, noinline)) __wrap___cxa_throw(void* object, std::type_info* type,
                                                                       void (*destructor)(void*)) {
    using namespace velkor;
    if (gActive) {
        try {
            if (!tRaise) tRaise.reset(new TRaiseData);
            TRaiseData& d = *tRaise;
            uint32_t* frame = static_cast<uint32_t*>(__builtin_frame_address(0));
            d.Object = object;
            d.Address = frame[1];                      // return address into the thrower
            d.Esp = uint32_t(uintptr_t(frame + 2));    // the thrower's stack after the call
            d.Ebp = frame[0];                          // the thrower's frame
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
