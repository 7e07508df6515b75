#include "crash/VelkorHook.h"

#include "crash/VelkorPe_win.h"
#include "crash/VelkorSafeRead_win.h"
#include "crash/VelkorX86.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::string Format(const char* fmt, const std::string& arg) {
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, arg.c_str());
    return buf;
}

// The shared system area of the 9x family: code there is seen by every process.
bool InSharedArea(const void* p) { return !VelkorIsNtFamily() && uintptr_t(p) >= 0x80000000u; }

bool InLoadedModule(const void* p, size_t len) {
    MEMORY_BASIC_INFORMATION mbi;
    return VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi && mbi.Type == MEM_IMAGE &&
           VelkorIsReadable(p, len);
}

// FF 25 p32 followed by 8B C0 (or the linker's two NOPs) stands for the routine at *p32.
void* FollowJumpStub(void* p) {
    if (!p || !InLoadedModule(p, 8)) return p;
    TVelkorSafeMemory mem;
    return reinterpret_cast<void*>(uintptr_t(VelkorFollowJumpStub(mem, uint32_t(uintptr_t(p)))));
}

// Changes code or an import slot: make it writable, copy, restore, flush.
bool WriteCode(void* at, const void* bytes, size_t n) {
    DWORD old;
    if (!VirtualProtect(at, n, PAGE_EXECUTE_READWRITE, &old)) return false;
    std::memcpy(at, bytes, n);
    DWORD dummy;
    VirtualProtect(at, n, old, &dummy);
    FlushInstructionCache(GetCurrentProcess(), at, n);
    return true;
}

// ---- procedure hooks ----

struct THookRecord {
    uint8_t* Target = nullptr;
    void* Replacement = nullptr;
    uint8_t Saved[5] = {};
    uint8_t Jump[5] = {};
    uint8_t* Stub = nullptr; // executable page from VirtualAlloc
    // The stub holds the target's first instructions and jumps on into the target, so the
    // target is never unpatched and exceptions unwind through it as through the target.
    bool Trampoline = false;
    CRITICAL_SECTION Lock;
    int Active = 0; // calls through the stub in progress (all threads)
};

struct TPendingCall {
    THookRecord* Hook;
    void* Return;
};

// Return addresses of calls through stubs, per thread, so that concurrent and nested
// callers never share a slot.
thread_local std::vector<TPendingCall> GPending;

std::mutex GHooksLock;
std::vector<THookRecord*> GHooks;

THookRecord* FindByStub(void* stub) {
    for (THookRecord* h : GHooks)
        if (h->Stub == stub) return h;
    return nullptr;
}

extern "C" void __cdecl VelkorHookEnter(THookRecord* h, void* ret) {
    GPending.push_back({h, ret});
    EnterCriticalSection(&h->Lock);
    if (h->Active++ == 0) WriteCode(h->Target, h->Saved, 5);
    LeaveCriticalSection(&h->Lock);
}

extern "C" void* __cdecl VelkorHookLeave(THookRecord* h) {
    EnterCriticalSection(&h->Lock);
    if (--h->Active == 0) WriteCode(h->Target, h->Jump, 5);
    LeaveCriticalSection(&h->Lock);
    for (size_t i = GPending.size(); i-- > 0;) {
        if (GPending[i].Hook == h) {
            void* ret = GPending[i].Return;
            GPending.erase(GPending.begin() + std::ptrdiff_t(i));
            return ret;
        }
    }
    return nullptr; // cannot happen: every leave has its enter
}

void Put32(uint8_t*& p, uint32_t v) {
    std::memcpy(p, &v, 4);
    p += 4;
}

void PutCall(uint8_t*& p, const void* to) {
    *p++ = 0xE8;
    Put32(p, uint32_t(uintptr_t(to) - (uintptr_t(p) + 4)));
}

void BuildStub(THookRecord* h) {
    uint8_t* p = h->Stub;
    const uint8_t enter[] = {0x50, 0x51, 0x52,           // push eax, ecx, edx
                             0xFF, 0x74, 0x24, 0x0C,     // push [esp+12]: the caller's return
                             0x68};                      // push record
    std::memcpy(p, enter, sizeof enter);
    p += sizeof enter;
    Put32(p, uint32_t(uintptr_t(h)));
    PutCall(p, reinterpret_cast<void*>(&VelkorHookEnter));
    const uint8_t afterEnter[] = {0x83, 0xC4, 0x08,      // add esp, 8
                                  0x5A, 0x59, 0x58,      // pop edx, ecx, eax
                                  0x83, 0xC4, 0x04};     // drop the caller's return address
    std::memcpy(p, afterEnter, sizeof afterEnter);
    p += sizeof afterEnter;
    PutCall(p, h->Target);                               // the previous code, same arguments
    const uint8_t leave[] = {0x50, 0x52, 0x51, 0x68};    // keep eax, edx, ecx; push record
    std::memcpy(p, leave, sizeof leave);
    p += sizeof leave;
    Put32(p, uint32_t(uintptr_t(h)));
    PutCall(p, reinterpret_cast<void*>(&VelkorHookLeave));
    const uint8_t back[] = {0x83, 0xC4, 0x04,            // add esp, 4
                            0x59, 0x5A,                  // pop ecx, edx
                            0x87, 0x04, 0x24,            // xchg eax, [esp]: result <-> return
                            0xC3};                       // ret to the caller
    std::memcpy(p, back, sizeof back);
}

void FreeRecord(THookRecord* h) {
    DeleteCriticalSection(&h->Lock);
    if (h->Stub) VirtualFree(h->Stub, 0, MEM_RELEASE);
    delete h;
}

// ---- import hooks ----

struct TImportHook {
    HMODULE Module;
    void* Previous;
    void* Replacement;
};
std::vector<TImportHook> GImports;

// Writes `to` into every import slot of `module` that holds `from` or, when `function`
// is given, that imports `function` from `dll` by name. Returns the slots changed.
int PatchImportSlots(HMODULE module, const std::string& dll, const char* function, void* from, void* to) {
    const IMAGE_NT_HEADERS* nt = VelkorNtHeaders(module);
    if (!nt) return 0;
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress || !dir.Size) return 0;
    auto base = reinterpret_cast<uint8_t*>(module);
    const uint32_t imageSize = nt->OptionalHeader.SizeOfImage;
    auto inImage = [&](uint32_t rva, uint32_t n) { return rva < imageSize && n <= imageSize - rva; };
    int patched = 0;
    for (uint32_t d = dir.VirtualAddress; inImage(d, sizeof(IMAGE_IMPORT_DESCRIPTOR)); d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        auto desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + d);
        if (desc->Name == 0 && desc->FirstThunk == 0) break;
        if (!inImage(desc->Name, 1) || !inImage(desc->FirstThunk, 4)) continue;
        const bool dllMatches = lstrcmpiA(reinterpret_cast<const char*>(base + desc->Name), dll.c_str()) == 0;
        auto slot = reinterpret_cast<void**>(base + desc->FirstThunk);
        const uint32_t namesRva = desc->OriginalFirstThunk;
        for (uint32_t i = 0; inImage(desc->FirstThunk + 4 * i, 4) && slot[i]; ++i) {
            bool hit = slot[i] == from;
            if (!hit && function && dllMatches && namesRva && inImage(namesRva + 4 * i, 4)) {
                uint32_t entry = reinterpret_cast<const uint32_t*>(base + namesRva)[i];
                if (!(entry & IMAGE_ORDINAL_FLAG32) && inImage(entry + 2, 1)) {
                    const char* name = reinterpret_cast<const char*>(base + entry + 2);
                    hit = std::strncmp(name, function, imageSize - (entry + 2)) == 0;
                }
            }
            if (hit && slot[i] != to && WriteCode(&slot[i], &to, sizeof to)) ++patched;
        }
    }
    return patched;
}

} // namespace

EProcNull::EProcNull(const std::string& name)
    : EHookError(Format("Cannot hook a null procedure (\"%s\").", name)) {}
EHookingError::EHookingError(const std::string& name)
    : EHookError(Format("Cannot hook the procedure \"%s\".", name)) {}
ESharedArea::ESharedArea(const std::string& moduleFileName)
    : EHookError(Format("Cannot hook the module \"%s\" located into the shared-area.", moduleFileName)) {}

void* HookProcedure(void* target, void* replacement, const std::string& name) {
    target = FollowJumpStub(target);
    replacement = FollowJumpStub(replacement);
    if (!target) throw EProcNull(name);
    if (InSharedArea(target)) {
        MEMORY_BASIC_INFORMATION mbi{};
        VirtualQuery(target, &mbi, sizeof mbi);
        throw ESharedArea(VelkorModuleFileName(static_cast<HMODULE>(mbi.AllocationBase)));
    }
    auto* h = new THookRecord;
    InitializeCriticalSection(&h->Lock);
    h->Target = static_cast<uint8_t*>(target);
    h->Replacement = replacement;
    h->Stub = static_cast<uint8_t*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    uint8_t head[32];
    if (!h->Stub || !VelkorSafeRead(target, h->Saved, 5)) {
        FreeRecord(h);
        throw EHookingError(name);
    }
    size_t moved = VelkorSafeRead(target, head, sizeof head) ? VelkorMovablePrologue(head, sizeof head, 5) : 0;
    if (moved) {
        std::memcpy(h->Stub, head, moved);
        uint8_t* p = h->Stub + moved;
        *p++ = 0xE9;
        Put32(p, uint32_t(uintptr_t(h->Target + moved) - (uintptr_t(p) + 4)));
        h->Trampoline = true;
    } else {
        BuildStub(h); // the previous code is reached by putting its bytes back for the call
    }
    DWORD oldProtect;
    VirtualProtect(h->Stub, 4096, PAGE_EXECUTE_READ, &oldProtect); // no writable code left behind
    FlushInstructionCache(GetCurrentProcess(), h->Stub, 4096);
    h->Jump[0] = 0xE9;
    uint32_t disp = uint32_t(uintptr_t(replacement) - uintptr_t(target) - 5);
    std::memcpy(h->Jump + 1, &disp, 4);
    std::lock_guard<std::mutex> guard(GHooksLock);
    if (!WriteCode(h->Target, h->Jump, 5)) {
        FreeRecord(h);
        throw EHookingError(name);
    }
    GHooks.push_back(h);
    return h->Stub;
}

void UnhookProcedure(void* stub) {
    THookRecord* h;
    {
        std::lock_guard<std::mutex> guard(GHooksLock);
        h = FindByStub(stub);
        if (!h) return;
        GHooks.erase(std::find(GHooks.begin(), GHooks.end(), h));
    }
    WriteCode(h->Target, h->Saved, 5);
    FreeRecord(h);
}

void RearmProcedureHook(void* stub) {
    std::lock_guard<std::mutex> guard(GHooksLock);
    THookRecord* h = FindByStub(stub);
    if (!h || h->Trampoline) return;
    int lost = 0;
    for (size_t i = GPending.size(); i-- > 0;) {
        if (GPending[i].Hook == h) {
            GPending.erase(GPending.begin() + std::ptrdiff_t(i));
            ++lost;
        }
    }
    EnterCriticalSection(&h->Lock);
    h->Active = std::max(0, h->Active - lost);
    if (h->Active == 0) WriteCode(h->Target, h->Jump, 5);
    LeaveCriticalSection(&h->Lock);
}

bool HookImport(const std::vector<std::string>& modules, const std::string& dll,
                const std::string& function, void* replacement, void*& previous,
                bool permanent, bool silent) {
    const std::string name = dll + "." + function;
    HMODULE lib = GetModuleHandleA(dll.c_str());
    previous = lib ? reinterpret_cast<void*>(GetProcAddress(lib, function.c_str())) : nullptr;
    bool any = false;
    for (const std::string& m : modules) {
        HMODULE module = m.empty() ? GetModuleHandleA(nullptr) : GetModuleHandleA(m.c_str());
        if (!module) continue;
        if (InSharedArea(module)) throw ESharedArea(VelkorModuleFileName(module));
        if (!previous) throw EProcNull(name);
        int n = PatchImportSlots(module, dll, function.c_str(), previous, replacement);
        if (n > 0) {
            any = true;
            if (!permanent) {
                std::lock_guard<std::mutex> guard(GHooksLock);
                GImports.push_back({module, previous, replacement});
            }
        } else if (!silent) {
            throw EHookingError(name);
        }
    }
    return any;
}

void VelkorUnhookAll() {
    std::vector<THookRecord*> hooks;
    std::vector<TImportHook> imports;
    {
        std::lock_guard<std::mutex> guard(GHooksLock);
        hooks.swap(GHooks);
        imports.swap(GImports);
    }
    for (THookRecord* h : hooks) {
        WriteCode(h->Target, h->Saved, 5);
        FreeRecord(h);
    }
    // Later hooks first, so slots hooked twice end with their first value.
    for (auto it = imports.rbegin(); it != imports.rend(); ++it)
        PatchImportSlots(it->Module, std::string(), nullptr, it->Replacement, it->Previous);
}
