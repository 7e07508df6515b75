/*
 * Checks and reads bytes at 32-bit addresses of this process by asking VirtualQuery about each
 * region a span touches, so memcpy runs only after every byte is known to be committed and
 * readable. IsReadable walks the span one region at a time and keeps the last eight regions it
 * confirmed in FKnown. Read goes through IsReadable and so shares that cache. The free functions
 * build a fresh object, so their cache lasts one call.
 */
#include "crash/VelkorSafeRead_win.h"

#include <windows.h>

#include <cstring>

namespace {

bool ReadableProtection(DWORD protect) {
    // Guard and no-access bits rule a page out even when a readable bit is also set.
    if (protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (protect & readable) != 0;
}

} // namespace

bool TVelkorSafeMemory::IsReadable(uint32_t address, size_t len) {
    if (len == 0) return true;
    uint64_t end = uint64_t(address) + len;
    // The span must end within the 32-bit space; e.g. address 0xFFFFFFF0 with len 0x20 ends at
    // 0x100000010 and fails.
    if (end > 0x100000000ull) return false;
    uint64_t at = address;
    while (at < end) {
        bool known = false;
        for (const TRange& r : FKnown) {
            if (at >= r.First && at < r.End) {
                at = r.End;
                known = true;
                break;
            }
        }
        if (known) continue;
        MEMORY_BASIC_INFORMATION mbi;
        if (VirtualQuery(reinterpret_cast<const void*>(uintptr_t(at)), &mbi, sizeof mbi) != sizeof mbi)
            return false;
        if (mbi.State != MEM_COMMIT || !ReadableProtection(mbi.Protect)) return false;
        TRange& r = FKnown[FNext++ % 8];
        r.First = uint32_t(uintptr_t(mbi.BaseAddress));
        uint64_t regionEnd = uint64_t(uintptr_t(mbi.BaseAddress)) + mbi.RegionSize;
        r.End = regionEnd >= 0x100000000ull ? 0xFFFFFFFFu : uint32_t(regionEnd);
        if (r.End <= at) return false; // a region that does not cover `at` cannot happen
        // Jumping to the end of the region means one query covers every byte the region holds, so
        // a span over several regions costs one query per region, and a cached region is skipped
        // the same way.
        at = r.End;
    }
    return true;
}

bool TVelkorSafeMemory::Read(uint32_t address, void* buffer, size_t len) {
    if (!IsReadable(address, len)) return false;
    std::memcpy(buffer, reinterpret_cast<const void*>(uintptr_t(address)), len);
    return true;
}

bool VelkorIsReadable(const void* address, size_t len) {
    TVelkorSafeMemory m;
    return m.IsReadable(uint32_t(uintptr_t(address)), len);
}

bool VelkorSafeRead(const void* address, void* buffer, size_t len) {
    TVelkorSafeMemory m;
    return m.Read(uint32_t(uintptr_t(address)), buffer, len);
}
