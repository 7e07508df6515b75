/*
 * Tests procedure hooking: HookProcedure patches a routine's entry so calls reach a replacement,
 * and returns a stub through which the replacement runs the original. UnhookProcedure puts the
 * entry back. Targets are plain functions whose first instructions are moved into the stub,
 * hand-written entries whose first instruction cannot move (the stub restores bytes per call), and
 * a linker-style jump stub that is followed to its routine. Each replacement reaches the original
 * through a global stub pointer set right after hooking. Import hooks, error texts and
 * VelkorUnhookAll are tested at the end.
 */
#include "crash/VelkorHook.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TIntFn = int (*)(int);
// Order in which replacement and original ran, cleared before each checked call.
std::vector<std::string> GCalls;

struct TTarget {
    int Base = 0;
    // Kept out of line so Add has its own entry to patch; the empty asm keeps the body from being
    // folded away.
    __attribute__((noinline)) int Add(int a, int b);
};

int TTarget::Add(int a, int b) {
    GCalls.push_back("original");
    asm volatile("");
    return Base + a + b;
}

using TAddFn = int(__attribute__((thiscall)) *)(TTarget*, int, int);
// Set right after hooking; ReplacementAdd calls the original through it.
TAddFn GAddStub = nullptr;
TTarget* GSeenThis = nullptr;

// Records the object it got and adds 1000 to the original's result. With Base 5, Add(1, 2) gives 8
// + 1000 = 1008.
int __attribute__((thiscall)) ReplacementAdd(TTarget* self, int a, int b) {
    GCalls.push_back("replacement");
    GSeenThis = self;
    return GAddStub(self, a, b) + 1000;
}

// Takes the first pointer-sized bytes of a function or member-function pointer as the code
// address; the assert stops a read past a smaller value.
template <class F> void* CodeAddress(F f) {
    void* p;
    static_assert(sizeof f >= sizeof p);
    std::memcpy(&p, &f, sizeof p);
    return p;
}

} // namespace

// Entries whose first instruction (a short jump) cannot be moved, so hooks on them use
// the stub that puts the saved bytes back for each call.
extern "C" {
// Slot k is the indirect target of the k-th entry below; each test fills its slot before calling
// that entry.
void* GUnmovableTarget[3];
void UnmovableAdd();
void UnmovableWide();
void UnmovableEscaping();
}
asm(".text\n"
    ".globl _UnmovableAdd\n_UnmovableAdd:\n  .byte 0xEB, 0x00\n  jmp *_GUnmovableTarget\n"
    ".globl _UnmovableWide\n_UnmovableWide:\n  .byte 0xEB, 0x00\n  jmp *_GUnmovableTarget+4\n"
    ".globl _UnmovableEscaping\n_UnmovableEscaping:\n  .byte 0xEB, 0x00\n  jmp *_GUnmovableTarget+8\n");

namespace {

TEST(VelkorHook, MemberFunctionRunsReplacementThenOriginalThroughTheStub) {
    GUnmovableTarget[0] = CodeAddress(&TTarget::Add);
    // The trace label tells the entries apart because slot 0 holds Add's own address.
    for (void* entry : {CodeAddress(&TTarget::Add), reinterpret_cast<void*>(&UnmovableAdd)}) {
        SCOPED_TRACE(entry == GUnmovableTarget[0] ? "moved prologue" : "unmovable entry");
        TAddFn add = reinterpret_cast<TAddFn>(entry);
        TTarget t;
        t.Base = 5;
        // Saved before hooking, so the moved-prologue stub can be compared with Add's original
        // first five bytes.
        uint8_t head[5];
        std::memcpy(head, entry, 5);
        void* stub = HookProcedure(entry, reinterpret_cast<void*>(&ReplacementAdd), "TTarget.Add");
        GAddStub = reinterpret_cast<TAddFn>(stub);
        // Both kinds of stub are exercised: a copy of the moved instructions, or the
        // stub that starts by saving EAX.
        if (entry == GUnmovableTarget[0]) EXPECT_EQ(std::memcmp(stub, head, 5), 0);
        else EXPECT_EQ(*static_cast<uint8_t*>(stub), 0x50);
        GCalls.clear();
        EXPECT_EQ(add(&t, 1, 2), 1008);
        EXPECT_EQ(GSeenThis, &t);
        EXPECT_EQ(GCalls, (std::vector<std::string>{"replacement", "original"}));
        // Still hooked after a call through the stub.
        GCalls.clear();
        // 5 + 10 + 20 = 35, plus 1000.
        EXPECT_EQ(add(&t, 10, 20), 1035);
        EXPECT_EQ(GCalls.size(), 2u);
        UnhookProcedure(stub);
        GCalls.clear();
        // Unhooked: only the original runs, 5 + 1 + 2 = 8.
        EXPECT_EQ(add(&t, 1, 2), 8);
        EXPECT_EQ(GCalls, (std::vector<std::string>{"original"}));
    }
}

// Shifting a by 33 keeps it apart from b, so a lost half of the 64-bit result shows. For (3, 6)
// the hooked call gives (3 << 33) + 7.
__attribute__((noinline)) long long Wide(int a, int b) {
    asm volatile("");
    return (static_cast<long long>(a) << 33) | b;
}
using TWideFn = long long (*)(int, int);
TWideFn GWideStub = nullptr;
long long ReplacementWide(int a, int b) { return GWideStub(a, b) + 1; }

TEST(VelkorHook, SixtyFourBitResultSurvivesTheStub) {
    GUnmovableTarget[1] = reinterpret_cast<void*>(&Wide);
    for (void* entry : {reinterpret_cast<void*>(&Wide), reinterpret_cast<void*>(&UnmovableWide)}) {
        void* stub = HookProcedure(entry, reinterpret_cast<void*>(&ReplacementWide), "Wide");
        GWideStub = reinterpret_cast<TWideFn>(stub);
        // Calling through a volatile pointer makes each call run the patched entry instead of a
        // folded result.
        volatile TWideFn call = reinterpret_cast<TWideFn>(entry);
        EXPECT_EQ(call(3, 6), (3LL << 33) + 7);
        UnhookProcedure(stub);
        EXPECT_EQ(call(3, 6), (3LL << 33) + 6);
    }
}

__attribute__((noinline)) int Throwing(int x) {
    asm volatile("");
    if (x < 0) throw std::runtime_error("negative");
    return x;
}
TIntFn GThrowingStub = nullptr;
// Only x == -1 is handled here. Other exceptions are rethrown, so -2 must pass through the stub
// and the replacement.
int ReplacementThrowing(int x) {
    try {
        return GThrowingStub(x) * 2;
    } catch (const std::runtime_error&) {
        if (x == -1) return -100; // handled in the hook
        throw;
    }
}

TEST(VelkorHook, ExceptionsPassThroughAMovedPrologue) {
    void* stub = HookProcedure(reinterpret_cast<void*>(&Throwing), reinterpret_cast<void*>(&ReplacementThrowing), "Throwing");
    GThrowingStub = reinterpret_cast<TIntFn>(stub);
    volatile TIntFn call = &Throwing;
    EXPECT_EQ(call(-1), -100);
    EXPECT_THROW(call(-2), std::runtime_error);
    // 3 * 2 = 6 through the replacement.
    EXPECT_EQ(call(3), 6); // still hooked
    UnhookProcedure(stub);
    EXPECT_EQ(call(3), 3);
}

// A non-local exit out of the previous code skips the stub's re-arming, like an exception.
void* GJumpBuf[5];
// Counts entries into the replacement.
int GEscapes = 0;
__attribute__((noinline)) int Escaping(int x) {
    asm volatile("");
    if (x < 0) __builtin_longjmp(GJumpBuf, 1);
    return x;
}
TIntFn GEscapingStub = nullptr;
int ReplacementEscaping(int x) {
    ++GEscapes;
    return GEscapingStub(x) * 2;
}

// __builtin_setjmp gives 0 first. The longjmp from Escaping comes back here with 1, bypassing the
// stub's return path.
__attribute__((noinline)) void CallEscapingAndJumpBack(TIntFn fn) {
    volatile TIntFn call = fn;
    if (__builtin_setjmp(GJumpBuf) == 0) call(-1);
}

TEST(VelkorHook, RearmAfterAnEscapeRestoresTheHook) {
    GUnmovableTarget[2] = reinterpret_cast<void*>(&Escaping);
    void* stub = HookProcedure(reinterpret_cast<void*>(&UnmovableEscaping), reinterpret_cast<void*>(&ReplacementEscaping), "Escaping");
    GEscapingStub = reinterpret_cast<TIntFn>(stub);
    volatile TIntFn call = reinterpret_cast<TIntFn>(&UnmovableEscaping);
    GEscapes = 0;
    CallEscapingAndJumpBack(call);
    EXPECT_EQ(GEscapes, 1);
    // After the escape the entry still runs the original directly, so 4 comes back unchanged.
    // Rearming brings back 4 * 2 = 8 and a second replacement entry.
    EXPECT_EQ(call(4), 4); // the escape left the previous code in place
    RearmProcedureHook(stub);
    EXPECT_EQ(call(4), 8);
    EXPECT_EQ(GEscapes, 2);
    UnhookProcedure(stub);
}

} // namespace

// An import jump stub inside this executable, as a linker makes them.
extern "C" void* GTestStubSlot;
extern "C" void TestJumpStub();
// An indirect jump through the slot, then two filler bytes; the test checks the jump's FF 25
// opening.
asm(".text\n.globl _TestJumpStub\n_TestJumpStub:\n  jmp *_GTestStubSlot\n  .byte 0x8B, 0xC0\n");

namespace {
__attribute__((noinline)) int StubTarget(int x) {
    asm volatile("");
    return x + 1;
}
TIntFn GStubTargetStub = nullptr;
int ReplacementStubTarget(int x) { return GStubTargetStub(x) + 100; }
} // namespace

extern "C" {
// Starts pointing at StubTarget, so the jump stub leads there.
void* GTestStubSlot = reinterpret_cast<void*>(&StubTarget);
}

namespace {

TEST(VelkorHook, JumpStubsAreFollowedToTheRoutine) {
    uint8_t before[8];
    std::memcpy(before, reinterpret_cast<void*>(&TestJumpStub), 8);
    ASSERT_EQ(before[0], 0xFF);
    ASSERT_EQ(before[1], 0x25);
    void* stub = HookProcedure(reinterpret_cast<void*>(&TestJumpStub), reinterpret_cast<void*>(&ReplacementStubTarget), "StubTarget");
    GStubTargetStub = reinterpret_cast<TIntFn>(stub);
    // The jump stub is left untouched and StubTarget's own entry gets the patch, which opens with
    // E9.
    EXPECT_EQ(std::memcmp(before, reinterpret_cast<void*>(&TestJumpStub), 8), 0);
    EXPECT_EQ(*reinterpret_cast<uint8_t*>(&StubTarget), 0xE9);
    volatile TIntFn call = &StubTarget;
    // 1 + 1 + 100 = 102.
    EXPECT_EQ(call(1), 102);
    UnhookProcedure(stub);
    EXPECT_EQ(call(1), 2);
}

TEST(VelkorHook, ErrorsAndTheirTexts) {
    try {
        // A null target throws EProcNull with the given name in its text.
        HookProcedure(nullptr, reinterpret_cast<void*>(&StubTarget), "Forms.TApplication.Run");
        FAIL();
    } catch (const EProcNull& e) {
        EXPECT_STREQ(e.what(), "Cannot hook a null procedure (\"Forms.TApplication.Run\").");
    }
    void* previous = nullptr;
    // Not imported by this executable: silent means no error.
    EXPECT_FALSE(HookImport({""}, "kernel32.dll", "Beep", reinterpret_cast<void*>(&StubTarget), previous, false, true));
    EXPECT_EQ(previous, reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "Beep")));
    try {
        HookImport({""}, "kernel32.dll", "Beep", reinterpret_cast<void*>(&StubTarget), previous, false, false);
        FAIL();
    } catch (const EHookingError& e) {
        EXPECT_STREQ(e.what(), "Cannot hook the procedure \"kernel32.dll.Beep\".");
    }
    // A name that cannot be resolved throws EProcNull even when silent.
    EXPECT_THROW(HookImport({""}, "kernel32.dll", "NoSuchFunction", nullptr, previous, false, true), EProcNull);
    // Modules that are not loaded are skipped.
    EXPECT_FALSE(HookImport({"not-loaded.dll"}, "kernel32.dll", "Beep", nullptr, previous, false, false));
    EXPECT_STREQ(ESharedArea("C:\\x.dll").what(), "Cannot hook the module \"C:\\x.dll\" located into the shared-area.");
}

// The CreateThread in place before hooking; HookedCreateThread forwards to it.
decltype(&CreateThread) GPreviousCreateThread = nullptr;
int GCreateThreadSeen = 0;

HANDLE WINAPI HookedCreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack, LPTHREAD_START_ROUTINE start,
                                 LPVOID param, DWORD flags, LPDWORD id) {
    ++GCreateThreadSeen;
    return GPreviousCreateThread(sa, stack, start, param, flags, id);
}

DWORD WINAPI ThreadBody(LPVOID p) {
    *static_cast<int*>(p) = 42;
    return 0;
}

// Starts a thread that writes 42 into value and joins it, so each call goes through whatever
// CreateThread import is in place.
void StartAndJoin() {
    int value = 0;
    HANDLE h = CreateThread(nullptr, 0, &ThreadBody, &value, 0, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 30000), DWORD(WAIT_OBJECT_0));
    CloseHandle(h);
    EXPECT_EQ(value, 42);
}

TEST(VelkorHook, ImportHookOnCreateThreadIsSeenAndRemovedAtShutdown) {
    void* previous = nullptr;
    // The empty name covers this executable; the module that is not loaded is skipped.
    ASSERT_TRUE(HookImport({"", "not-loaded.dll"}, "kernel32.dll", "CreateThread",
                           reinterpret_cast<void*>(&HookedCreateThread), previous, false, false));
    GPreviousCreateThread = reinterpret_cast<decltype(&CreateThread)>(previous);
    GCreateThreadSeen = 0;
    StartAndJoin();
    EXPECT_EQ(GCreateThreadSeen, 1);
    // After unhooking everything the count stays at 1, so the second thread bypassed the hook.
    VelkorUnhookAll();
    StartAndJoin();
    EXPECT_EQ(GCreateThreadSeen, 1);
}

} // namespace
