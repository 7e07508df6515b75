// Thread wrapping: every thread the program starts through CreateThread runs inside a
// guard that reports an exception leaving it, and keeps a record with the stack of the
// code that started it, so its report also shows where it came from.
#include "crash/VelkorLogInternal_win.h"

#include "crash/VelkorSafeRead_win.h"

#include <algorithm>
#include <new>

namespace velkor {

namespace {

struct TThreadRecord {
    DWORD Id = 0;
    HANDLE Handle = nullptr; // our own duplicate
    LPTHREAD_START_ROUTINE Start = nullptr;
    LPVOID Parameter = nullptr;
    // The creating (or resuming) thread's stack when the thread was started.
    uint32_t CreationEsp = 0;
    uint32_t CreationEbp = 0; // where its frame chain begins
    std::vector<uint8_t> CreationStack;
};
std::vector<TThreadRecord*> gThreads;

constexpr uint32_t MaxCreationStackCopy = 64 * 1024;
// What the system keeps free for the handlers when a thread's stack overflows: enough
// for the filter to hand the report to the report thread.
constexpr ULONG StackGuarantee = 32 * 1024;

// Copies the calling thread's stack from its current stack pointer up; on failure
// (out of memory, unreadable stack) the copy is empty.
__attribute__((noinline)) void CopyOwnStack(uint32_t& esp, uint32_t& ebp, std::vector<uint8_t>& bytes) noexcept {
    uint32_t sp;
    __asm__ volatile("movl %%esp, %0" : "=r"(sp));
    ebp = uint32_t(uintptr_t(__builtin_frame_address(0)));
    uint32_t top = StackTop();
    uint32_t size = top > sp ? std::min(top - sp, MaxCreationStackCopy) : 0;
    esp = sp;
    try {
        bytes.resize(size);
    } catch (...) {
        bytes.clear();
        return;
    }
    if (size && !VelkorSafeRead(reinterpret_cast<const void*>(uintptr_t(sp)), bytes.data(), size)) bytes.clear();
}

void FreeRecord(TThreadRecord* r) {
    if (r->Handle) CloseHandle(r->Handle);
    delete r;
}

struct TThreadStart {
    LPTHREAD_START_ROUTINE Start;
    LPVOID Parameter;
};

DWORD WINAPI GuardedThreadStart(LPVOID p) {
    TThreadStart s = *static_cast<TThreadStart*>(p);
    delete static_cast<TThreadStart*>(p);
    GuaranteeStack();
    DWORD result = 0;
    try {
        result = s.Start(s.Parameter);
    } catch (...) {
        ExceptionManager(std::current_exception(), nullptr);
        result = 0;
    }
    ForgetThreadState(GetCurrentThreadId());
    return result;
}

} // namespace

void GuaranteeStack() {
    ULONG size = StackGuarantee;
    SetThreadStackGuarantee(&size);
}

bool CreationStackOf(DWORD id, uint32_t& esp, uint32_t& ebp, std::vector<uint8_t>& bytes) {
    TLockGuard lock(gListLock);
    for (auto* r : gThreads)
        if (r->Id == id && !r->CreationStack.empty()) {
            esp = r->CreationEsp;
            ebp = r->CreationEbp;
            try {
                bytes = r->CreationStack;
            } catch (...) {
                return false;
            }
            return true;
        }
    return false;
}

void ReleaseThreadRecord(DWORD id) {
    TThreadRecord* found = nullptr;
    {
        TLockGuard lock(gListLock);
        for (auto it = gThreads.begin(); it != gThreads.end(); ++it)
            if ((*it)->Id == id) {
                found = *it;
                gThreads.erase(it);
                break;
            }
    }
    if (found) FreeRecord(found);
}

// Records of threads that ended without passing our exit points (TerminateThread).
void PruneEndedThreads() {
    std::vector<TThreadRecord*> ended;
    {
        TLockGuard lock(gListLock);
        // Erasing never allocates; the list of ended records may, so it is made first.
        try {
            ended.reserve(gThreads.size());
        } catch (...) {
            return;
        }
        for (auto it = gThreads.begin(); it != gThreads.end();) {
            if ((*it)->Handle && WaitForSingleObject((*it)->Handle, 0) == WAIT_OBJECT_0) {
                ended.push_back(*it);
                it = gThreads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto* r : ended) FreeRecord(r);
}

size_t ThreadRecordCount() {
    TLockGuard lock(gListLock);
    return gThreads.size();
}

bool IsExcluded(DWORD id) {
    TLockGuard lock(gListLock);
    return std::find(gExcluded.begin(), gExcluded.end(), id) != gExcluded.end();
}

HANDLE WINAPI HookCreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                               LPVOID parameter, DWORD flags, LPDWORD threadId) {
    TCreateThread real = RealCreateThread();
    if (!gActive || !start) return real(sa, stackSize, start, parameter, flags, threadId);
    PruneEndedThreads();
    std::unique_ptr<TThreadStart> s(new (std::nothrow) TThreadStart{start, parameter});
    std::unique_ptr<TThreadRecord> rec(new (std::nothrow) TThreadRecord);
    // The list gets its room before the thread exists, so that registering cannot fail.
    bool room = false;
    if (s && rec) {
        TLockGuard lock(gListLock);
        try {
            gThreads.reserve(gThreads.size() + 1);
            room = true;
        } catch (...) {
        }
    }
    // Without memory for the wrapping the thread still starts, unwrapped.
    if (!room) return real(sa, stackSize, start, parameter, flags, threadId);
    DWORD id = 0;
    HANDLE h = real(sa, stackSize, &GuardedThreadStart, s.get(), flags | CREATE_SUSPENDED, &id);
    if (!h) return nullptr; // keeps the system's error
    s.release(); // the thread owns it now
    rec->Id = id;
    rec->Start = start;
    rec->Parameter = parameter;
    DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &rec->Handle, SYNCHRONIZE, FALSE, 0);
    if (!(flags & CREATE_SUSPENDED)) CopyOwnStack(rec->CreationEsp, rec->CreationEbp, rec->CreationStack);
    {
        TLockGuard lock(gListLock);
        gThreads.push_back(rec.release()); // reserved above: never throws
    }
    // Only the caller's own request keeps the thread suspended.
    if (!(flags & CREATE_SUSPENDED)) RealResumeThread()(h);
    if (threadId) *threadId = id;
    return h;
}

// A registered thread started later: its creation stack is where it was resumed.
DWORD WINAPI HookResumeThread(HANDLE thread) {
    if (gActive) {
        DWORD id = GetThreadId(thread);
        TLockGuard lock(gListLock);
        for (auto* r : gThreads)
            if (r->Id == id) {
                CopyOwnStack(r->CreationEsp, r->CreationEbp, r->CreationStack);
                break;
            }
    }
    return RealResumeThread()(thread);
}

void WINAPI HookExitThread(DWORD code) {
    ForgetThreadState(GetCurrentThreadId());
    RealExitThread()(code);
}

} // namespace velkor

void VelkorExcludeThread(DWORD threadId, bool exclude) {
    using namespace velkor;
    if (!gLocksMade) return;
    TLockGuard lock(gListLock);
    auto it = std::find(gExcluded.begin(), gExcluded.end(), threadId);
    try {
        if (exclude && it == gExcluded.end()) gExcluded.push_back(threadId);
    } catch (...) {
        // Out of memory: the thread stays reportable.
    }
    if (!exclude && it != gExcluded.end()) gExcluded.erase(it);
}

size_t VelkorRegisteredThreadCount() {
    using namespace velkor;
    if (!gLocksMade) return 0;
    PruneEndedThreads();
    return ThreadRecordCount();
}
