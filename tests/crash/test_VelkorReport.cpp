/*
 * Checks how a crash report is built as text and kept in its log file. Fixture fills every report
 * field, and the static Options object serves the golden tests, which compare whole parts: the
 * numbered general sections, the call stack and modules tables, and the processor part with
 * registers, stack words and memory dump. Smaller tests cover time zones, hidden items, value
 * helpers, Windows names, and duplicate detection, which reads items back out of stored report
 * text. The TLogFile tests use temporary files to check parsing into reports, trimming by count
 * and by byte size, and that a failed save leaves the old file whole.
 */
#include "crash/VelkorReport.h"
#include "crash/VelkorTypes.h"
#include "ui/SafeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The values are chosen to show formatting rules in the golden text: the tab in the message prints
// as a space with a period added, 1024 MB plus 600 KB of free memory prints as 1025 Mb, and half
// of 25 GB prints as 12.5 Gb.
TVelkorReportInfo Fixture() {
    TVelkorReportInfo i;
    // The fields run year, month, day, weekday, hour, minute, second, then the zone in minutes;
    // weekday 6 prints as "Sat" and zone 60 as "+0100".
    i.StartDate = {2026, 12, 12, 6, 9, 5, 7, 60};
    i.ReportDate = {2026, 12, 12, 6, 15, 30, 0, 60};
    i.AppName = "Project Zint";
    i.AppVersion = "1.0.0.0";
    i.Parameters = {"-x", "a b"};
    i.ExceptionAddress = 0x00401A2B;
    i.ExceptionModule = "ProjectZint.exe";
    i.ExceptionType = "EInOutError";
    i.ExceptionMessage = "Cannot save\tfile";
    i.FormClass = "TfrmMain";
    i.FormText = "Project Zint";
    i.ControlClass = "Button";
    i.ControlText = "Save";
    i.ComputerName = "HOST";
    i.UserName = "root";
    i.TotalMemory = 2048ull << 20;
    i.FreeMemory = (1024ull << 20) + (600ull << 10); // rounds up
    i.DiskKnown = true;
    i.TotalDisk = 100ull << 30;
    i.FreeDisk = (25ull << 30) / 2; // 12.5
    i.OsType = "Microsoft Windows 10";
    i.OsBuild = "19045";
    i.OsUpdate = "";
    i.OsLanguage = "English";
    i.Stack = {
        {4, 0x00401A2B, "ProjectZint.exe", "src/app/FMain.cpp", "TfrmMain", "SaveChanges", 120},
        {1, 0x7B012345, "kernel32.dll", "", "", "", 0}, // module only: not printed
        {2, 0x00402000, "ProjectZint.exe", "", "", "WinMain", 0},
    };
    i.Modules = {{0x00400000, "C:\\zint\\ProjectZint.exe", "Project Zint", "1.0.0.0", 123456},
                 {0x7B000000, "C:\\kernel32.dll", "", "", 42}};
    i.Registers = {true, 1, 2, 3, 4, 5, 0x0012FF00, 7, 0x00401A2B};
    return i;
}

// One instance is shared by every test that uses it and is built on first call; a test that
// changes its item bits builds its own object, so the golden texts see the default settings.
TVelkorModuleOptions& Options() {
    static TVelkorModuleOptions o("C:\\zint\\ProjectZint.exe", 0);
    return o;
}

TEST(VelkorReport, MailDateZones) {
    struct Case { int zone; const char* text; } cases[] = {
        {60, "Sat, 12 Dec 2026 09:05:07 +0100"},
        {-300, "Sat, 12 Dec 2026 09:05:07 -0500"},
        {600, "Sat, 12 Dec 2026 09:05:07 +1000"},
        {0, "Sat, 12 Dec 2026 09:05:07 +0000"},
        {330, "Sat, 12 Dec 2026 09:05:07 +0600"}, // whole hours, rounded
    };
    for (const Case& c : cases) {
        TVelkorDate d{2026, 12, 12, 6, 9, 5, 7, c.zone};
        EXPECT_EQ(VelkorMailDate(d), c.text);
    }
}

TEST(VelkorReport, GeneralPartGolden) {
    const std::string expect =
        "VelkorLog 4.6\r\n\r\n"
        "Application:\r\n"
        "-------------------------------------------------------\r\n"
        "  1.1 Start Date      : Sat, 12 Dec 2026 09:05:07 +0100\r\n"
        "  1.2 Name/Description: Project Zint\r\n"
        "  1.3 Version Number  : 1.0.0.0\r\n"
        "  1.4 Parameters      : \"-x\" \"a b\"\r\n"
        "\r\n"
        "Exception:\r\n"
        "----------------------------------------------\r\n"
        "  2.1 Date   : Sat, 12 Dec 2026 15:30:00 +0100\r\n"
        "  2.2 Address: 00401A2B\r\n"
        "  2.3 Module : ProjectZint.exe\r\n"
        "  2.4 Type   : EInOutError\r\n"
        "  2.5 Message: Cannot save file.\r\n"
        "\r\n"
        "Active Controls:\r\n"
        "---------------------------------\r\n"
        "  3.1 Form Class   : TfrmMain\r\n"
        "  3.2 Form Text    : Project Zint\r\n"
        "  3.3 Control Class: Button\r\n"
        "  3.4 Control Text : Save\r\n"
        "\r\n"
        "Computer:\r\n"
        "---------------------------\r\n"
        "  4.1 Name        : HOST\r\n"
        "  4.2 User        : root\r\n"
        "  4.3 Total Memory: 2048 Mb\r\n"
        "  4.4 Free Memory : 1025 Mb\r\n"
        "  4.5 Total Disk  : 100 Gb\r\n"
        "  4.6 Free Disk   : 12.5 Gb\r\n"
        "\r\n"
        "Operating System:\r\n"
        "------------------------------------\r\n"
        "  5.1 Type    : Microsoft Windows 10\r\n"
        "  5.2 Build # : 19045\r\n"
        "  5.3 Update  : \r\n"
        "  5.4 Language: English\r\n";
    // The message gains its final period here and the parameters are each quoted; each section's
    // rule has its own length.
    EXPECT_EQ(VelkorGeneralPart(Fixture(), Options()), expect);
}

TEST(VelkorReport, HiddenItemsKeepTheirNumbersAndEmptySectionsGo) {
    TVelkorModuleOptions o("x.exe", 0);
    // Without bit 0 section 1 starts at 1.2; all of section 3 hidden: it disappears and
    // the Computer section keeps number 4.
    uint32_t bits = 0xFFFFFFFFu & ~1u & ~(0xFu << 9);
    o.SetReportItems(bits);
    std::string text = VelkorGeneralPart(Fixture(), o);
    EXPECT_EQ(text.find("1.1 "), std::string::npos);
    EXPECT_NE(text.find("\r\n  1.2 Name/Description: Project Zint\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Active Controls"), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\nComputer:\r\n"), std::string::npos);
    EXPECT_NE(text.find("  4.1 Name"), std::string::npos);
    // Removing a section leaves no extra blank line, so three CRLFs in a row never occur.
    EXPECT_EQ(text.find("\r\n\r\n\r\n"), std::string::npos);
    o.SetReportItems(0);
    // With every item hidden only the title line and its blank line remain.
    EXPECT_EQ(VelkorGeneralPart(Fixture(), o), "VelkorLog 4.6\r\n\r\n");
}

TEST(VelkorReport, CallStackAndModulesGolden) {
    const std::string expect =
        "Call Stack Information:\r\n"
        "---------------------------------------------------------------------------\r\n"
        "|Address |Module         |Unit             |Class   |Procedure/Method|Line|\r\n"
        "---------------------------------------------------------------------------\r\n"
        "|00401A2B|ProjectZint.exe|src/app/FMain.cpp|TfrmMain|SaveChanges     |120 |\r\n"
        "|00402000|ProjectZint.exe|                 |        |WinMain         |    |\r\n"
        "---------------------------------------------------------------------------\r\n"
        "\r\n"
        "Modules Information:\r\n"
        "--------------------------------------------------------------\r\n"
        "|Handle  |Name           |Description |Version|Size  |Path   |\r\n"
        "--------------------------------------------------------------\r\n"
        "|00400000|ProjectZint.exe|Project Zint|1.0.0.0|123456|C:\\zint|\r\n"
        "|7B000000|kernel32.dll   |            |       |42    |C:\\    |\r\n"
        "--------------------------------------------------------------";
    // Each column is as wide as its widest cell or heading, such as 17 for "src/app/FMain.cpp".
    // The Path column holds the module path without its file name, and the modules table ends on a
    // rule with no CRLF after it.
    std::string text = VelkorCallStackPart(Fixture(), Options()) + VelkorModulesPart(Fixture(), Options());
    // The rules are as long as the rows.
    EXPECT_EQ(text, expect);
}

TEST(VelkorReport, ProcessorPartWithAndWithoutContext) {
    TVelkorReportInfo i = Fixture();
    i.DumpValid = true;
    i.DumpStack = 0x0012FF00;
    i.DumpCode = 0x00401A2B;
    // 64 stack bytes make 16 four-byte words and 256 code bytes make 16 dump lines of 16 bytes, so
    // both columns have 16 rows.
    for (int k = 0; k < 64; ++k) i.StackBytes[k] = uint8_t(k);
    for (int k = 0; k < 256; ++k) i.CodeBytes[k] = uint8_t(k);
    std::string text = VelkorProcessorPart(i, Options());
    const std::string head =
        "Registers:\r\n"
        "-----------------------------\r\n"
        "EAX: 00000001   EDI: 00000002\r\n"
        "EBX: 00000003   ESI: 00000004\r\n"
        "ECX: 00000005   ESP: 0012FF00\r\n"
        "EDX: 00000007   EIP: 00401A2B\r\n"
        "\r\n"
        "Stack:               Memory Dump:\r\n"
        "------------------   ---------------------------------------------------------------------------\r\n"
        "0012FF00: 03020100   00401A2B: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  ................\r\n";
    // Stack words are read little-endian, so bytes 00 01 02 03 show as 03020100. In the dump,
    // bytes outside the printable range show as '.'.
    EXPECT_EQ(text.substr(0, head.size()), head);
    // Row 4 adds 12 to the stack address (0012FF0C, bytes 0C to 0F) and 48 to the code address
    // (00401A5B), whose bytes 0x30 to 0x3F are printable and appear as "0123456789:;<=>?".
    EXPECT_NE(text.find("0012FF0C: 0F0E0D0C   00401A5B: 30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F  "
                        "0123456789:;<=>?\r\n"),
              std::string::npos);
    int lines = 0;
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
    // The head has nine line ends (title, rule, four register lines, a blank line, the column
    // heading and its rule), and each of the 16 rows adds one.
    EXPECT_EQ(lines, 9 + 16);

    i.Registers.Valid = false;
    i.DumpValid = false;
    text = VelkorProcessorPart(i, Options());
    EXPECT_NE(text.find("EAX: ????       EDI: ????    \r\n"), std::string::npos);
    // Without dump data the part stops after the stack and dump rule line.
    EXPECT_EQ(text.substr(text.size() - 5), "---\r\n");
}

TEST(VelkorReport, WholeTextJoinsTheParts) {
    TVelkorReportInfo i = Fixture();
    std::string text = VelkorReportText(i, Options());
    std::string general = VelkorGeneralPart(i, Options());
    // Parts are joined with one blank line, so the general part is followed by an extra CRLF and
    // the previous part's rule sits right above "Registers:".
    EXPECT_EQ(text.substr(0, general.size() + 2), general + "\r\n");
    EXPECT_NE(text.find("-\r\n\r\nRegisters:\r\n"),
              std::string::npos);
}

TEST(VelkorReport, MessageAndTypeValues) {
    TVelkorReportInfo i;
    i.ExceptionType = "X";
    i.ExceptionMessage = "ends.";
    // A message that already ends in '.' gets no second period, and an empty message becomes just
    // ".".
    EXPECT_EQ(VelkorReportMessage(i), "ends.");
    i.ExceptionMessage = "";
    EXPECT_EQ(VelkorReportMessage(i), ".");
    i.ValidObject = false;
    // Without a valid object the type falls back to a fixed text, and without any object the
    // message does too.
    EXPECT_EQ(VelkorReportType(i), "Unknown exception type.");
    i.HasObject = false;
    EXPECT_EQ(VelkorReportMessage(i), "Unknown error message.");
    EXPECT_EQ(VelkorReportAddress(0), "");
    // Tabs become spaces and CRLF line breaks stay.
    EXPECT_EQ(VelkorDialogMessage("a\r\nb\tc"), "a\r\nb c");
    EXPECT_EQ(VelkorGigabytes(0), "0");
    // 3 << 29 bytes is 1.5 GB, shown with one decimal; zero prints as plain "0".
    EXPECT_EQ(VelkorGigabytes(3ull << 29), "1.5");
}

TEST(VelkorReport, WindowsVariants) {
    struct Case { bool nt; unsigned major, minor; const char* service; const char* name; } cases[] = {
        {false, 4, 0, "", "95"}, {false, 4, 0, "B", "95 OSR 2"}, {false, 4, 10, "", "98"},
        {false, 4, 10, "A", "98 SE"}, {false, 4, 90, "", "ME"}, {true, 4, 0, "", "NT 4.0"},
        {true, 5, 0, "", "2000"}, {true, 5, 1, "", "XP"}, {true, 5, 2, "", "2003"},
        {true, 6, 1, "", "7"}, {true, 10, 0, "", "10"}, {true, 11, 0, "", ""},
    };
    // Major 4 without NT is told apart by minor version 0, 10 and 90, and the service letter adds
    // "OSR 2" for "B" and "SE" for "A". An unknown major such as 11 gives an empty name.
    for (const Case& c : cases) EXPECT_EQ(VelkorWindowsVariant(c.nt, c.major, c.minor, c.service), c.name);
}

std::string Report(const std::string& address, const std::string& message) {
    TVelkorReportInfo i = Fixture();
    // The address is given as hex text and parsed to the number that the general part prints in
    // item 2.2.
    i.ExceptionAddress = uint32_t(std::stoul(address, nullptr, 16));
    i.ExceptionMessage = message;
    return VelkorGeneralPart(i, Options());
}

TEST(VelkorReport, DuplicateNeedsAllFourItems) {
    std::vector<std::string> stored = {Report("401A2B", "Cannot save\tfile")};
    TVelkorReportInfo same = Fixture();
    // The stored text is compared item by item with the new report's address, module, type and
    // message; all four must match.
    EXPECT_TRUE(VelkorIsDuplicate(stored, same));
    TVelkorReportInfo other = same;
    other.ExceptionMessage = "Other";
    EXPECT_FALSE(VelkorIsDuplicate(stored, other));
    other = same;
    other.ExceptionAddress = 0x401A2C;
    EXPECT_FALSE(VelkorIsDuplicate(stored, other));
    other = same;
    other.ExceptionModule = "x.dll";
    EXPECT_FALSE(VelkorIsDuplicate(stored, other));
    std::string v;
    // The value of an item is what follows its number and label on its line; text without that
    // item gives false.
    EXPECT_TRUE(VelkorReportItemValue(stored[0], "2.4", v));
    EXPECT_EQ(v, "EInOutError");
    EXPECT_FALSE(VelkorReportItemValue("garbage", "2.4", v));
}

std::string TempFile(const char* name) {
    // testing::TempDir already ends in a separator, so the name is appended directly.
    return testing::TempDir() + name;
}

TEST(VelkorLogFile, ParseKeepsThreeLineBreaksPerReport) {
    // A report ends at three line breaks in a row and keeps them; further blank line breaks before
    // the next report are dropped. Text that never reaches three line breaks, such as "trailing",
    // is dropped as well.
    auto r = TLogFile::Parse("A\r\n\r\n\r\n\r\n\r\nB\r\nb\r\n\r\n\r\n\r\ntrailing");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "A\r\n\r\n\r\n");
    EXPECT_EQ(r[1], "B\r\nb\r\n\r\n\r\n");
    EXPECT_TRUE(TLogFile::Parse("").empty());
    EXPECT_TRUE(TLogFile::Parse("no end").empty());
}

TEST(VelkorLogFile, TrimsToTheLimitAndSurvivesRoundTrips) {
    std::string path = TempFile("trim.vlf");
    std::remove(path.c_str());
    {
        TLogFile log(path);
        EXPECT_FALSE(log.Existed());
        // Add's second argument is the number of reports kept; three reports under a limit of 3
        // all stay.
        for (const char* r : {"one", "two", "three"}) log.Add(r, 3);
        std::string err;
        ASSERT_TRUE(log.Save(err)) << err;
    }
    TLogFile log(path);
    EXPECT_TRUE(log.Existed());
    ASSERT_EQ(log.Reports().size(), 3u);
    // A fourth report under the limit of 3 pushes out the oldest, "one".
    log.Add("four", 3);
    std::string err;
    ASSERT_TRUE(log.Save(err));
    // Saving and loading again changes nothing, so the saved format reads back as the same
    // reports.
    for (int round = 0; round < 3; ++round) {
        TLogFile again(path);
        ASSERT_EQ(again.Reports().size(), 3u);
        EXPECT_EQ(again.Reports()[0].substr(0, 3), "two");
        EXPECT_EQ(again.Reports()[2].substr(0, 4), "four");
        ASSERT_TRUE(again.Save(err));
    }
    // A limit of 1 keeps only the new report.
    TLogFile one(path);
    one.Add("five", 1);
    ASSERT_EQ(one.Reports().size(), 1u);
    std::remove(path.c_str());
}

TEST(VelkorLogFile, OversizedLogKeepsItsNewestReports) {
    std::string path = TempFile("big.vlf");
    std::string text;
    // Each report is "report 1xx" (10 bytes) plus five CRLFs, 20 bytes in all, so the file holds
    // 800 bytes.
    for (int i = 0; i < 40; ++i) text += "report " + std::to_string(100 + i) + "\r\n\r\n\r\n\r\n\r\n";
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // 20 bytes per report: the last 110 bytes begin inside "report 134".
    TLogFile log(path, 110);
    ASSERT_EQ(log.Reports().size(), 5u);
    EXPECT_EQ(log.Reports()[0], "report 135\r\n\r\n\r\n");
    EXPECT_EQ(log.Reports()[4], "report 139\r\n\r\n\r\n");
    // Five reports plus "new" under a limit of 4 keep 137, 138, 139 and "new".
    log.Add("new", 4);
    std::string err;
    ASSERT_TRUE(log.Save(err)) << err;
    TLogFile again(path);
    ASSERT_EQ(again.Reports().size(), 4u);
    EXPECT_EQ(again.Reports()[0], "report 137\r\n\r\n\r\n");
    EXPECT_EQ(again.Reports()[3], "new\r\n\r\n\r\n");
    // A file that fits is read whole.
    EXPECT_EQ(TLogFile(path, 1000).Reports().size(), 4u);
    std::remove(path.c_str());
}

TEST(VelkorLogFile, FailedSaveKeepsThePreviousLog) {
    std::string path = TempFile("kept.vlf");
    {
        TLogFile log(path);
        log.Add("first", 5);
        std::string err;
        ASSERT_TRUE(log.Save(err)) << err;
    }
    // The disk fills while the new log is written: the old one stays whole.
    SetFileWriteFault([](const std::string&, size_t) { return true; });
    TLogFile log(path);
    // The large report makes the save need many writes, and all of them fail.
    log.Add(std::string(200000, 'x'), 5);
    std::string err;
    EXPECT_FALSE(log.Save(err));
    SetFileWriteFault(nullptr);
    TLogFile again(path);
    ASSERT_EQ(again.Reports().size(), 1u);
    EXPECT_EQ(again.Reports()[0], "first\r\n\r\n\r\n");
    std::remove(path.c_str());
}

TEST(VelkorLogFile, SaveFailsWhereAFolderStands) {
    // The path names an existing directory, so the log cannot be written there; the save must
    // return false and set an error text.
    TLogFile log(testing::TempDir());
    log.Add("x", 5);
    std::string err;
    EXPECT_FALSE(log.Save(err));
    EXPECT_FALSE(err.empty());
}

} // namespace
