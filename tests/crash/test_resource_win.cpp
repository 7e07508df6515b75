/*
 * Checks that the module list reads per-module options from the running test executable's own
 * resource block, and that a system module with no such block leaves the options and debug data
 * empty.
 */
#include "crash/VelkorModules_win.h"

#include <gtest/gtest.h>

namespace {

TEST(VelkorResourceBlock, OptionsComeFromTheVkdataResource) {
    TVelkorModulesList list;
    // GetModuleHandleA(nullptr) is the test executable itself, so the expected values come from
    // its own resource.
    TVelkorModuleInfo* e = list.ByHandle(GetModuleHandleA(nullptr));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->OptionsVersion, 460);
    EXPECT_GT(e->Stamp, 40000.0);
    EXPECT_FALSE(e->HasDebugData);
    EXPECT_EQ(e->Options->MailSubject(), "Crash tests");
    EXPECT_EQ(e->Options->SendMode(), smMailClient);
    ASSERT_EQ(e->Options->FilterMessages().size(), 2u);
    EXPECT_EQ(e->Options->FilterMessages()[1], "Out of memory.");
}

TEST(VelkorResourceBlock, ModuleWithoutBlockGetsDefaults) {
    TVelkorModuleOptions options("", 1);
    TVelkorOptionBlockData data;
    HMODULE k32 = GetModuleHandleA("kernel32.dll");
    char path[MAX_PATH];
    GetModuleFileNameA(k32, path, MAX_PATH);
    // A false result means no block was found; the checks that follow show nothing was filled in.
    EXPECT_FALSE(VelkorReadModuleBlock(k32, path, options, data));
    EXPECT_EQ(options.MailTo(), "");
    EXPECT_TRUE(data.DebugData.empty());
}

} // namespace
