/*
 * Checks the stack walk against a known three-level call chain. A raw scan must find each level's
 * call site, innermost first, with unit and line from debug data, and each entry must be preceded
 * by the routine it calls. A scan started at a code address must name that address's routine
 * alone.
 */
#include "StackChain.h"

#include <gtest/gtest.h>

namespace {

TEST(VelkorStack, RawScanNamesEachLevelOfACallChain) {
    TVelkorModulesList list;
    TVelkorStackList stack = Level1(list);
    // The call sites, innermost first, each right after the routine it calls.
    struct Want { const char* proc; int line; const char* callee; } want[] = {
        {"Level3", ChainLines[2], "CaptureStack"},
        {"Level2", ChainLines[1], "Level3"},
        {"Level1", ChainLines[0], "Level2"},
    };
    size_t at = 0;
    for (const Want& w : want) {
        while (at < stack.size() && !(stack[at].ProcedureName == w.proc && stack[at].Line == w.line)) ++at;
        ASSERT_LT(at, stack.size()) << w.proc << " line " << w.line;
        const TVelkorDebugInfo& e = stack[at];
        EXPECT_EQ(e.Kind, dikDebugData);
        EXPECT_EQ(e.UnitName, "tests/crash/StackChain.cpp");
        EXPECT_EQ(e.ClassName, "");
        // A match at index 0 would leave no earlier entry to hold the callee.
        ASSERT_GT(at, 0u);
        EXPECT_EQ(stack[at - 1].ProcedureName, w.callee); // a direct call adds its target first
        ++at;
    }
}

TEST(VelkorStack, ExceptionAddressComesFirst) {
    TVelkorModulesList list;
    uint32_t here = uint32_t(reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(&Level1)));
    // With both stack bounds zero, only the given address is expected to be resolved.
    TVelkorStackList stack = list.ScanStack(here, 0, 0);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0].ProcedureName, "Level1");
}

} // namespace
