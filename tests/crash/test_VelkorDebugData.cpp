/*
 * Checks the Velkor debug-data reader by building blobs with MakeVelkorDebugData, or byte by byte
 * with TVelkorWriter. It then resolves addresses through TVelkorDebugData::Lookup, both without
 * and with a prebuilt index, and compares unit, class, procedure and line. It also covers
 * name-table lookups, the layout of version 404 without a name table, and reads of every truncated
 * prefix. The name helpers VelkorEntryName, VelkorDemangle and VelkorParseExportName are tested
 * too. Each address is the module handle plus 4096 plus a relative offset.
 */
#include "crash/VelkorDebugData.h"
#include "crash/VelkorStream.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kHandle = 0x400000;
// Relative offsets count from kBase. For example, rel 0x104 is looked up at 0x400000 + 0x1000 +
// 0x104 = 0x401104.
constexpr uint32_t kBase = kHandle + 4096;

// Resolves with and without a unit index; both must agree.
TVelkorDebugInfo Resolve(const std::vector<uint8_t>& data, uint32_t rel) {
    TVelkorDebugInfo info, indexed;
    // Version 460 is above 404, so the reader expects a name table ahead of the units.
    TVelkorDebugData dd(data.data(), data.size(), 460);
    // A failed lookup is forced to dikNone, so the two paths compare equal whatever a failed
    // Lookup leaves in its output.
    if (!dd.Lookup(kHandle, kBase + rel, info)) info.Kind = dikNone;
    // The index is built once from the same reader and only passed to the second lookup, so any
    // difference shows up in the checks below.
    TVelkorDebugData::TIndex index = dd.Index();
    if (!dd.Lookup(kHandle, kBase + rel, indexed, &index)) indexed.Kind = dikNone;
    EXPECT_EQ(info.Kind, indexed.Kind);
    EXPECT_EQ(info.ProcedureName, indexed.ProcedureName);
    EXPECT_EQ(info.Line, indexed.Line);
    return info;
}

// Rows with every kind of step: small, medium, large, backwards, beyond 64 KB.
TVelkorUnitSource SampleUnit() {
    TVelkorUnitSource u;
    u.Name = "src/app/UMain.cpp";
    u.Start = 0x100;
    u.Rows = {
        {0x100, 10, "TfrmMain.FormCreate"}, // a procedure starts here
        {0x104, 11, ""},                      // 1-byte step
        {0x120, 30, ""},                      // 2-byte step
        {0x1A0, 5, ""},                       // backwards: 4-byte form
        {0x1A1, 5, "Helper"},                 // no class
        {0x900, 4000, ".Inner"},              // keeps the class before it (none)
        {0x20900, 4001, "ns::TThing.Go"},     // a step over 64 KB
        {0x20910, 4001, ""},                  // line step 0
    };
    // Size is 0x20820, so the unit covers rel 0x100 to 0x2091F inclusive; both edges are probed at
    // the end of the next test.
    u.Size = 0x20920 - u.Start;
    return u;
}

TEST(VelkorDebugData, RoundTripOfEveryEntryForm) {
    std::vector<uint8_t> data = MakeVelkorDebugData({}, {SampleUnit()});
    struct Case { uint32_t rel; const char* cls; const char* proc; int line; } cases[] = {
        {0x100, "TfrmMain", "FormCreate", 10}, {0x103, "TfrmMain", "FormCreate", 10},
        {0x104, "TfrmMain", "FormCreate", 11}, {0x11F, "TfrmMain", "FormCreate", 11},
        {0x120, "TfrmMain", "FormCreate", 30}, {0x19F, "TfrmMain", "FormCreate", 30},
        {0x1A0, "TfrmMain", "FormCreate", 5},  {0x1A1, "", "Helper", 5},
        {0x8FF, "", "Helper", 5},              {0x900, "", "Inner", 4000},
        {0x10900, "", "Inner", 4000},          {0x20900, "ns::TThing", "Go", 4001},
        {0x20910, "ns::TThing", "Go", 4001},   {0x2091F, "ns::TThing", "Go", 4001},
    };
    for (const Case& c : cases) {
        TVelkorDebugInfo info = Resolve(data, c.rel);
        // ASSERT stops at the first unresolved address, since the remaining checks would only
        // compare empty fields.
        ASSERT_EQ(info.Kind, dikDebugData) << std::hex << c.rel;
        EXPECT_EQ(info.UnitName, "src/app/UMain.cpp");
        EXPECT_EQ(info.ClassName, c.cls) << std::hex << c.rel;
        EXPECT_EQ(info.ProcedureName, c.proc) << std::hex << c.rel;
        EXPECT_EQ(info.Line, c.line) << std::hex << c.rel;
        EXPECT_EQ(info.Address, kBase + c.rel);
    }
    EXPECT_EQ(Resolve(data, 0xFF).Kind, dikNone);
    EXPECT_EQ(Resolve(data, 0x20920).Kind, dikNone);
}

// Entries written byte by byte as the format defines them, including the explicit form.
TEST(VelkorDebugData, HandWrittenLineTable) {
    TVelkorWriter t;
    t.U8(0x01 | (0 << 2) | (1 << 5)); // named, addr 1, line +2
    t.ShortName("Proc");
    t.U8(uint8_t((3 << 1) | (2 << 6))); // addr 4, line +3
    t.U16(uint16_t(3 | 4 | (9 << 4) | (0 << 11))); // named 2-byte: addr 10, line +1
    t.ShortName(".@Other");
    t.U32((0x0FFEFFFEu << 4) | 0xB); // explicit form
    t.U16(uint16_t(-3 - 1));          // line -3
    t.U16(299);                       // addr 300
    t.U8(0);                          // addr 1, line +1
    TVelkorWriter w;
    w.I32(0);
    w.I32(1);
    w.ShortName("UNoExt");
    w.I32(100);
    w.U32(0);
    w.U32(1000);
    w.I32(int32_t(t.Data.size()));
    w.Bytes(t.Data);
    struct Case { uint32_t rel; const char* proc; int line; } cases[] = {
        {0, "Proc", 100}, {1, "Proc", 102}, {4, "Proc", 102}, {5, "Proc", 105}, {14, "Proc", 105},
        {15, "_Other", 106}, {314, "_Other", 106}, {315, "_Other", 103}, {316, "_Other", 104},
        {999, "_Other", 104},
    };
    for (const Case& c : cases) {
        TVelkorDebugInfo info = Resolve(w.Data, c.rel);
        ASSERT_EQ(info.Kind, dikDebugData) << c.rel;
        // A unit name without an extension is reported with ".src" appended.
        EXPECT_EQ(info.UnitName, "UNoExt.src");
        EXPECT_EQ(info.ProcedureName, c.proc) << c.rel;
        EXPECT_EQ(info.Line, c.line) << c.rel;
    }
}

TEST(VelkorDebugData, NameTableAndListings) {
    std::vector<TVelkorNameEntry> names = {{"Forms.TApplication.HandleException", 0x40, 16},
                                           {"UMain.Run", 0x80, 4}};
    std::vector<uint8_t> data = MakeVelkorDebugData(names, {SampleUnit()});
    TVelkorDebugData dd(data.data(), data.size(), 460);
    // ProcAddress returns kBase plus the name's offset. The match is case-sensitive, so "forms."
    // finds nothing and returns 0.
    EXPECT_EQ(dd.ProcAddress(kHandle, "Forms.TApplication.HandleException"), kBase + 0x40);
    EXPECT_EQ(dd.ProcAddress(kHandle, "forms.TApplication.HandleException"), 0u);
    EXPECT_EQ(dd.Names().size(), 2u);
    ASSERT_EQ(dd.Units().size(), 1u);
    EXPECT_EQ(dd.Units()[0].Start, 0x100u);
    // Without a name table (version 404 and below) the units start at once.
    std::vector<uint8_t> old(data.begin() + 4 + (data[0] | (data[1] << 8)), data.end());
    TVelkorDebugData dd404(old.data(), old.size(), 404);
    TVelkorDebugInfo info;
    EXPECT_TRUE(dd404.Lookup(kHandle, kBase + 0x104, info));
    EXPECT_EQ(info.Line, 11);
}

TEST(VelkorDebugData, TruncatedDataNeverResolvesPastItsEnd) {
    std::vector<uint8_t> data = MakeVelkorDebugData({{"U.P", 0, 1}}, {SampleUnit()});
    // Every prefix length from 0 up to one byte short is read. The plain and indexed lookups must
    // agree, and ProcAddress and Units are called only to exercise their bounds checks; their
    // results are ignored.
    for (size_t n = 0; n < data.size(); ++n) {
        TVelkorDebugData dd(data.data(), n, 460);
        TVelkorDebugInfo info;
        TVelkorDebugData::TIndex index = dd.Index();
        for (uint32_t rel : {0x100u, 0x1A1u, 0x20910u}) {
            TVelkorDebugInfo indexed;
            bool plain = dd.Lookup(kHandle, kBase + rel, info);
            EXPECT_EQ(plain, dd.Lookup(kHandle, kBase + rel, indexed, &index)) << n;
        }
        dd.ProcAddress(kHandle, "U.P");
        dd.Units();
    }
}

TEST(VelkorDebugData, EntryNamesOfCppRoutines) {
    // The return type, parameter list, trailing "const" and "[clone .cold]" are dropped, and the
    // last "::" becomes ".", while template arguments stay. Dots elsewhere become underscores, as
    // in x.cpp.
    struct Case { const char* demangled; const char* entry; } cases[] = {
        {"main", "main"},
        {"Run()", "Run"},
        {"TfrmMain::FormCreate(TObject*)", "TfrmMain.FormCreate"},
        {"ns::TThing::Go(int) const", "ns::TThing.Go"},
        {"void std::vector<int, std::allocator<int> >::_M_realloc_insert<int const&>(int const&)",
         "std::vector<int, std::allocator<int> >._M_realloc_insert<int const&>"},
        {"(anonymous namespace)::TFoo::~TFoo()", "(anonymous namespace)::TFoo.~TFoo"},
        {"TFoo::operator()(int)", "TFoo.operator()"},
        {"operator new(unsigned int)", "operator new"},
        {"Level3(TVelkorModulesList&) [clone .cold]", "Level3"},
        {"_GLOBAL__sub_I_x.cpp", "_GLOBAL__sub_I_x_cpp"},
    };
    for (const Case& c : cases) EXPECT_EQ(VelkorEntryName(c.demangled), c.entry) << c.demangled;
}

TEST(VelkorDebugData, SymbolsDemangleAlsoWithAStdcallSuffix) {
    // A second leading underscore and a stdcall "@N" suffix are removed, and "@Fast@8" yields
    // Fast. A string ending in a bare "@" is returned unchanged, as is a name that fails to
    // demangle.
    struct Case { const char* symbol; const char* name; } cases[] = {
        {"_Z3Runv", "Run()"},
        {"__Z3Runv", "Run()"},
        {"_Z11ZintWndProcP6HWND__jjl@16", "ZintWndProc(HWND__*, unsigned int, unsigned int, long)"},
        {"__Z11ZintWndProcP6HWND__jjl@16", "ZintWndProc(HWND__*, unsigned int, unsigned int, long)"},
        {"_ZN8TfrmMain10FormCreateEP7TObject", "TfrmMain::FormCreate(TObject*)"},
        {"WinMain@16", "WinMain"},
        {"@Fast@8", "Fast"},
        {"name@", "name@"},
        {"main", "main"},
        {"_Znot@mangled@", "_Znot@mangled@"},
    };
    for (const Case& c : cases) EXPECT_EQ(VelkorDemangle(c.symbol), c.name) << c.symbol;
    EXPECT_EQ(VelkorEntryName(VelkorDemangle("_Z11ZintWndProcP6HWND__jjl@16")), "ZintWndProc");
}

TEST(VelkorDebugData, ExportedNames) {
    // Dotted names split into unit, optional class and procedure, with "@N" dropped; the unit gets
    // ".src". "@"-separated mangled names split the same way, and an empty class before Format
    // gives "_Format". A name without a unit is dikProcedure. "@$xp$" and "?"-prefixed names are
    // rejected.
    struct Case { const char* name; uint8_t kind; const char* unit; const char* cls; const char* proc; } cases[] = {
        {"SysUtils.Format@12", dikExport, "SysUtils.src", "", "Format"},
        {"Forms.TApplication.Run", dikExport, "Forms.src", "TApplication", "Run"},
        {"CreateThread", dikProcedure, "", "", "CreateThread"},
        {"@Forms@TApplication@HandleException$qqrp14System@TObject", dikExport, "Forms.src", "TApplication", "HandleException"},
        {"@Sysutils@@Format$qqr", dikExport, "Sysutils.src", "", "_Format"},
        {"@$xp$11TApplication", dikNone, "", "", ""},
        {"?Mangled@@YAXXZ", dikNone, "", "", ""},
        {"@Unit@Proc@$qqr", dikExport, "Unit.src", "", "Proc"},
    };
    for (const Case& c : cases) {
        TVelkorDebugInfo info;
        bool ok = VelkorParseExportName(c.name, info);
        EXPECT_EQ(ok, c.kind != dikNone) << c.name;
        EXPECT_EQ(info.Kind, c.kind) << c.name;
        EXPECT_EQ(info.UnitName, c.unit) << c.name;
        EXPECT_EQ(info.ClassName, c.cls) << c.name;
        EXPECT_EQ(info.ProcedureName, c.proc) << c.name;
    }
}

} // namespace
