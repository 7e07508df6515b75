/*
 * Exercises the list of loaded images that the crash reporter keeps for the running process, with
 * each record holding its handle, file, version, kind, options and name data. Refresh builds light
 * records in handle order, while ByHandle and ByAddress find or fill in a full record on demand
 * and DropStale removes records whose image no longer matches. Resolve maps an address to a source
 * line from debug data, to an export, to just a module, or to nothing. Options can also reach a
 * record through a per-module share block that another party writes before the list reads it.
 */
#include "crash/VelkorModules_win.h"
#include "crash/VelkorShare_win.h"
#include "crash/VelkorStream.h"

#include <gtest/gtest.h>

#include <string>

// Takes the line after its own, so it equals the line where ProbeFunction is defined, which
// resolving an address inside that function must report.
constexpr int kProbeLine = __LINE__ + 1;
// noinline and the empty asm keep a separate body with its own address range, so an address inside
// it resolves to this procedure and not to a caller.
__attribute__((noinline)) int ProbeFunction(int x) {
    asm volatile("");
    return x * 3;
}

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Resolve and ByAddress take 32-bit addresses, so pointers are cut to their low 32 bits before
// being passed.
uint32_t Addr(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

TEST(VelkorModules, ListShowsTheExecutableAndKernel32WithVersions) {
    TVelkorModulesList list;
    list.Refresh();
    HMODULE exe = GetModuleHandleA(nullptr), k32 = GetModuleHandleA("kernel32.dll");
    bool sawExe = false, sawK32 = false;
    for (size_t i = 0; i < list.Count(); ++i) {
        sawExe |= list.Item(i)->Handle == exe;
        sawK32 |= list.Item(i)->Handle == k32;
        // Records must come in strictly ascending handle order, so each is compared with the one
        // before it; the first has nothing to compare with.
        if (i) {
            EXPECT_LT(list.Item(i - 1)->Handle, list.Item(i)->Handle);
        }
        EXPECT_EQ(list.Item(i)->Kind, mkUnknown); // light records until looked up
    }
    EXPECT_TRUE(sawExe);
    EXPECT_TRUE(sawK32);

    // Looking up the executable by handle must give a complete record, with version resource,
    // kind, options block and debug-data flag, unlike the light entries that Refresh made.
    TVelkorModuleInfo* e = list.ByHandle(exe);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(EndsWith(e->FileName, "crash_win_tests.exe")) << e->FileName;
    EXPECT_EQ(e->Version, "1.2.3.4");
    EXPECT_EQ(e->Description, "Crash reporter tests");
    EXPECT_EQ(e->Kind, mkExecutable);
    EXPECT_GT(e->Size, 0);
    EXPECT_EQ(e->OptionsVersion, 460);
    EXPECT_GT(e->Stamp, 40000.0);
    EXPECT_TRUE(e->HasDebugData);
    EXPECT_EQ(e->Options->MailTo(), "crash@example.invalid;dev@example.invalid");
    EXPECT_EQ(e->Options->MaxLogEntries(), 7);
    EXPECT_EQ(e->Options->FilterClasses().size(), 2u);
    EXPECT_EQ(e->Options->GetText(3), "Something went wrong.\r\nDetails follow.");
    EXPECT_EQ(e->Options->LogFileName(), "C:\\logs\\crash.vlf");

    // kernel32 is expected to be a library with exports but no debug data and a zero stamp, yet to
    // carry the same options version as the executable.
    TVelkorModuleInfo* k = list.ByHandle(k32);
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->Version.empty());
    EXPECT_EQ(k->Kind, mkLibrary);
    EXPECT_FALSE(k->Functions.empty());
    EXPECT_FALSE(k->HasDebugData);
    EXPECT_EQ(k->Stamp, 0.0);
    EXPECT_EQ(k->OptionsVersion, 460);
    // An address inside ProbeFunction must lead back to the very record that ByHandle returned
    // above, compared by pointer.
    EXPECT_EQ(list.ByAddress(Addr(reinterpret_cast<void*>(&ProbeFunction))), e);
}

// Scans only what Refresh listed; ByHandle would make a missing record on demand, as the end of
// the next test shows.
bool Listed(const TVelkorModulesList& list, HMODULE h) {
    for (size_t i = 0; i < list.Count(); ++i)
        if (list.Item(i)->Handle == h) return true;
    return false;
}

TEST(VelkorModules, RefreshFollowsLoadsAndUnloadsAndStaleRecordsAreDropped) {
    // If the DLL were already loaded, FreeLibrary would only drop a reference and the unload could
    // not be seen in the list.
    ASSERT_EQ(GetModuleHandleA("msimg32.dll"), nullptr) << "the test needs a DLL nobody has loaded";
    TVelkorModulesList list;
    list.Refresh();
    HMODULE dll = LoadLibraryA("msimg32.dll");
    ASSERT_NE(dll, nullptr);
    list.Refresh();
    EXPECT_TRUE(Listed(list, dll));
    FreeLibrary(dll);
    list.Refresh();
    EXPECT_FALSE(Listed(list, dll));

    // The executable's file changed on disk (an updater replaced it), the loaded image did
    // not: its record stays, the same record, with its options and its debug data.
    HMODULE exe = GetModuleHandleA(nullptr);
    TVelkorModuleInfo* e = list.ByHandle(exe);
    ASSERT_NE(e, nullptr);
    e->FileTime.dwLowDateTime ^= 1;
    size_t before = list.Count();
    list.DropStale();
    EXPECT_EQ(list.Count(), before);
    EXPECT_EQ(list.ByHandle(exe), e);
    EXPECT_EQ(e->Options->MaxLogEntries(), 7);
    TVelkorDebugInfo info;
    // Entry plus one byte lies inside the function; it must still resolve by name through the kept
    // record's debug data.
    list.Resolve(Addr(reinterpret_cast<void*>(&ProbeFunction)) + 1, info);
    EXPECT_EQ(info.ProcedureName, "ProbeFunction");

    // Another image at the record's handle (the module was unloaded and something else
    // loaded there) makes the record stale.
    e->ImageKey.TimeDateStamp ^= 1;
    // Only this record's key now differs, so the count must fall by exactly one.
    list.DropStale();
    EXPECT_EQ(list.Count(), before - 1);
    EXPECT_FALSE(Listed(list, exe));
    EXPECT_NE(list.ByHandle(exe), nullptr); // made again on the next lookup
}

TEST(VelkorModules, ResolvesOwnCodeByDebugDataAndOthersByExports) {
    TVelkorModulesList list;
    TVelkorDebugInfo info;
    // Entry plus one is inside ProbeFunction; the debug data must give its unit path, its name and
    // kProbeLine.
    list.Resolve(Addr(reinterpret_cast<void*>(&ProbeFunction)) + 1, info);
    EXPECT_EQ(info.Kind, dikDebugData);
    EXPECT_EQ(info.UnitName, "tests/crash/test_modules_win.cpp");
    EXPECT_EQ(info.ProcedureName, "ProbeFunction");
    EXPECT_EQ(info.Line, kProbeLine);
    EXPECT_NE(info.Module, nullptr);

    TVelkorModuleInfo* k = list.ByHandle(GetModuleHandleA("kernel32.dll"));
    ASSERT_NE(k, nullptr);
    ASSERT_FALSE(k->Functions.empty());
    // A middle export is an arbitrary known function whose address is exactly an export's start.
    const TVelkorFunctionInfo& f = k->Functions[k->Functions.size() / 2];
    list.Resolve(f.Address, info);
    // Any kind ranked at or above dikProcedure passes, so a finer answer from another source is
    // accepted too.
    EXPECT_GE(info.Kind, dikProcedure);
    EXPECT_EQ(info.Module, k);
    // The expected name drops any '@' suffix, e.g. "Name@8" gives "Name"; with no '@', find
    // returns npos and substr keeps the whole name.
    EXPECT_EQ(info.ProcedureName, f.Name.substr(0, f.Name.find('@')));

    // The executable's headers: no debug data covers them and it exports nothing.
    HMODULE exe = GetModuleHandleA(nullptr);
    list.Resolve(Addr(exe) + 0x10, info);
    EXPECT_EQ(info.Kind, dikModule);
    EXPECT_EQ(info.Module, list.ByHandle(exe));
    EXPECT_EQ(info.ProcedureName, "");

    // Address 0x10 is in no module, so no record is found and Kind stays dikNone.
    list.Resolve(0x10, info); // nothing there
    EXPECT_EQ(info.Kind, dikNone);
}

TEST(VelkorModules, ProcedureAddressByNameBeforeAndAfterTheDebugDataIsRead) {
    TVelkorModulesList list;
    HMODULE exe = GetModuleHandleA(nullptr);
    // Making the record reads the options only; the name table is read on its own.
    TVelkorModuleInfo* e = list.ByHandle(exe);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->HasDebugData);
    EXPECT_FALSE(e->DebugDataRead);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Names take the form unit.procedure; both passes must give the same answers whether or
        // not the debug data has been read yet.
        EXPECT_EQ(list.ProcAddress(exe, "test_modules_win.ProbeFunction"), reinterpret_cast<void*>(&ProbeFunction));
        EXPECT_EQ(list.ProcAddress(exe, "test_modules_win.NoSuchThing"), nullptr);
        // False on pass 0 and true on pass 1, because the Resolve at the end of pass 0 reads the
        // debug data.
        EXPECT_EQ(e->DebugDataRead, pass == 1);
        // The first resolution reads the debug data and lets the file go.
        TVelkorDebugInfo info;
        list.Resolve(Addr(reinterpret_cast<void*>(&ProbeFunction)), info);
        EXPECT_EQ(info.Kind, dikDebugData);
        EXPECT_TRUE(e->DebugDataRead);
        EXPECT_FALSE(e->File.Valid());
    }
}

TEST(VelkorModules, ShareBlockOverridesAnotherModulesOptions) {
    // The name is the first argument as eight uppercase hex digits, then the handle as eight, then
    // MODULE: 0x1A2B and 0x7C800000 give 00001A2B, 7C800000, MODULE.
    EXPECT_EQ(VelkorModuleShareName(0x1A2B, reinterpret_cast<HMODULE>(0x7C800000)), "00001A2B7C800000MODULE");
    HMODULE k32 = GetModuleHandleA("kernel32.dll");
    // These options are serialized by VelkorShareBlock and written under kernel32's share name,
    // where a newly built kernel32 record picks up their mail address.
    TVelkorModuleOptions published("", 1);
    published.SetMailTo("shared@example.invalid");
    ASSERT_TRUE(VelkorWriteModuleShare(k32, VelkorShareBlock(published)));
    {
        TVelkorModulesList list;
        EXPECT_EQ(list.ByHandle(k32)->Options->MailTo(), "shared@example.invalid");
    }
    // A first data byte of 0 publishes nothing.
    ASSERT_TRUE(VelkorWriteModuleShare(k32, {0}));
    {
        TVelkorModulesList list;
        EXPECT_EQ(list.ByHandle(k32)->Options->MailTo(), "");
    }
    VelkorCloseModuleShares();
    std::vector<uint8_t> data;
    // Once the shares are closed, the block can no longer be read back.
    EXPECT_FALSE(VelkorReadModuleShare(k32, data));
}

TEST(VelkorModules, LibrarySetPublishesItsChanges) {
    VelkorInstallOptionsHost(nullptr);
    TVelkorModulesList list;
    TVelkorModuleInfo* own = list.ByHandle(TVelkorModulesList::LibraryModule());
    ASSERT_NE(own, nullptr);
    // Changing the library's own options at run time must rewrite its share block at once.
    own->Options->SetMailSubject("changed at run time");
    std::vector<uint8_t> data;
    ASSERT_TRUE(VelkorReadModuleShare(own->Handle, data));
    ASSERT_GT(data.size(), 1u);
    // As read here, byte 0 is 1 for a published block and the rest is the options stream, loaded
    // back with version 460.
    EXPECT_EQ(data[0], 1);
    TVelkorModuleOptions back("", 1);
    TVelkorReader in(data.data() + 1, data.size() - 1);
    back.LoadFromStream(in, 460);
    EXPECT_EQ(back.MailSubject(), "changed at run time");
    VelkorCloseModuleShares();
    SetVelkorOptionsHost(nullptr);
}

} // namespace
