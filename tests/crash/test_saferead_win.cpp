/*
 * Builds three adjacent pages (readable, no-access, guard) and checks that the readability test
 * and the guarded copy refuse any range that touches the last two. It also checks that a stack
 * scan over all three pages leaves the guard page alone. Windows clears PAGE_GUARD on the first
 * touch of the page, so the final VirtualQuery shows whether any probe reached it.
 */
#include "crash/VelkorSafeRead_win.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(VelkorSafeRead, NoAccessAndGuardPagesAreNeverTouched) {
    const DWORD page = 4096;
    auto* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 3 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    // This is the last byte of the readable page, so a one-byte read just before the no-access
    // boundary must succeed.
    base[page - 1] = 0x5A;
    DWORD old;
    ASSERT_TRUE(VirtualProtect(base + page, page, PAGE_NOACCESS, &old));
    ASSERT_TRUE(VirtualProtect(base + 2 * page, page, PAGE_READWRITE | PAGE_GUARD, &old));
    uint8_t* guard = base + 2 * page;

    uint8_t b = 0;
    EXPECT_TRUE(VelkorIsReadable(base, page));
    EXPECT_TRUE(VelkorSafeRead(base + page - 1, &b, 1));
    EXPECT_EQ(b, 0x5A);
    EXPECT_FALSE(VelkorIsReadable(base + page - 2, 4)); // runs into the no-access page
    EXPECT_FALSE(VelkorSafeRead(base + page, &b, 1));
    EXPECT_FALSE(VelkorIsReadable(guard, 1));
    EXPECT_FALSE(VelkorSafeRead(guard + 8, &b, 1));
    EXPECT_FALSE(VelkorIsReadable(nullptr, 0x10000)); // the top of the address space and page 0
    // Start plus size passes the top of the 32-bit range here, so the range wraps past zero.
    EXPECT_FALSE(VelkorIsReadable(reinterpret_cast<void*>(0xFFFFFFF0u), 32));

    // A stack scan over all three pages reads only the first.
    TVelkorSafeMemory memory;
    // The scan takes 32-bit addresses, so the pointer is truncated to that width.
    uint32_t start = uint32_t(reinterpret_cast<uintptr_t>(base));
    EXPECT_TRUE(VelkorScanStack(memory, start, start + 3 * page).empty());

    MEMORY_BASIC_INFORMATION mbi;
    ASSERT_EQ(VirtualQuery(guard, &mbi, sizeof mbi), sizeof mbi);
    EXPECT_TRUE(mbi.Protect & PAGE_GUARD) << "the guard page was touched";
    VirtualFree(base, 0, MEM_RELEASE);
}

} // namespace
