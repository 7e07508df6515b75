/*
 * Exercises the module options object and the option blocks built from it: defaults and texts, the
 * scrambled string encoding, saving and loading across stream versions, log file names, Assign,
 * the current-options global and host notifications. Options are saved through a TVelkorWriter and
 * loaded through a TVelkorReader with an explicit stream version, where 460 is the version the
 * blocks here report. FakeHost records what library-module options publish and how they drive the
 * freeze watchdog. The current-options global and the options host are process-wide, so the tests
 * that set them reset them to nullptr before ending.
 */
#include "crash/VelkorOptionBlock.h"
#include "crash/VelkorStream.h"
#include "crash/VelkorTypes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Expected stored bytes of a string: each character XORed with 0x62, in order, without the 32-bit
// length that the callers write themselves.
std::vector<uint8_t> Scrambled(const std::string& s) {
    std::vector<uint8_t> v;
    for (char c : s) v.push_back(uint8_t(c ^ 0x62));
    return v;
}

// Serializes into a fresh writer; tests use the bytes both to find a field's position and to
// compare two option objects byte for byte.
std::vector<uint8_t> Save(const TVelkorModuleOptions& o) {
    TVelkorWriter w;
    o.SaveToStream(w);
    return w.Data;
}

TEST(VelkorOptions, StringsAreStoredScrambledWithoutATrailingCrLf) {
    struct Case { std::string text; std::string stored; } cases[] = {
        {"", ""},
        {"abc\r\n", "abc"},
        {"\r\n", ""},
        {"a\r\nb\r\n", "a\r\nb\r\n"}, // the first CR LF is not the last two characters
        {"abc\r\n\r\n", "abc\r\n\r\n"},
    };
    // A CR LF is dropped only when the first one in the text ends it, so "abc\r\n" stores 3 bytes
    // while "a\r\nb\r\n" keeps all 6.
    for (const Case& c : cases) {
        TVelkorWriter w;
        w.String(c.text);
        TVelkorWriter expect;
        expect.I32(int32_t(c.stored.size()));
        expect.Bytes(Scrambled(c.stored));
        // The failure message gives only the text length, which is enough to tell the cases apart.
        EXPECT_EQ(w.Data, expect.Data) << c.text.size();
    }
}

TEST(VelkorOptions, DefaultsAndTexts) {
    TVelkorModuleOptions o("C:\\App\\prog.exe", 1);
    EXPECT_EQ(o.SmtpPort(), 25);
    EXPECT_EQ(o.MaxLogEntries(), 32);
    EXPECT_EQ(o.TerminateAfter(), 3);
    EXPECT_EQ(o.FreezeTimeout(), 60);
    EXPECT_EQ(o.ReportItems(), 0xFFFFFFFFu);
    EXPECT_EQ(o.SendMode(), smNone);
    EXPECT_EQ(o.FreezeMessage(), "The application seems to be frozen.");
    EXPECT_FALSE(o.MailFrom().empty());
    // Texts are indexed 0 to 70; the indexes just outside that range, 71 and -1, give an empty
    // string.
    EXPECT_EQ(o.GetText(0), "Information.");
    EXPECT_EQ(o.GetText(43), "Type");
    EXPECT_EQ(o.GetText(61), "&OK");
    EXPECT_EQ(o.GetText(70), "Memory Dump");
    EXPECT_EQ(o.GetText(71), "");
    EXPECT_EQ(o.GetText(-1), "");
}

TEST(VelkorOptions, MaxLogEntriesZeroBecomesOne) {
    TVelkorModuleOptions o("", 1);
    o.SetMaxLogEntries(0);
    EXPECT_EQ(o.MaxLogEntries(), 1);
    // A stored 0 is read back as 1 as well.
    TVelkorModuleOptions src("", 1);
    // A distinctive four-byte value marks where MaxLogEntries lies in the saved stream;
    // std::search takes the first match, so the rest of the stream must not contain this pattern.
    src.SetMaxLogEntries(0x5A5A5A5A);
    std::vector<uint8_t> s = Save(src);
    const uint8_t mark[] = {0x5A, 0x5A, 0x5A, 0x5A};
    auto at = std::search(s.begin(), s.end(), mark, mark + 4);
    ASSERT_NE(at, s.end());
    // Zeroing the marker mimics a stream that stored 0, which loading must also raise to 1.
    std::fill(at, at + 4, 0);
    TVelkorReader r(s);
    o.LoadFromStream(r, 460);
    EXPECT_EQ(o.MaxLogEntries(), 1);
}

TEST(VelkorOptions, FilterListsOfUnequalLength) {
    TVelkorModuleOptions o("", 1);
    // Two classes but three messages, so the saved lists differ in length.
    o.SetFilterClasses({"EFoo", "EBar"});
    o.SetFilterMessages({"m1", "m2", "m3"});
    TVelkorModuleOptions back("", 1);
    std::vector<uint8_t> saved = Save(o);
    TVelkorReader r(saved);
    back.LoadFromStream(r, 460);
    // After loading, the class list is padded with an empty string to the length of the message
    // list.
    ASSERT_EQ(back.FilterClasses().size(), 3u);
    EXPECT_EQ(back.FilterClasses()[2], "");
    EXPECT_EQ(back.FilterMessages()[2], "m3");
}

// Every setter gets a non-default value so that a field written but not read, or read at the wrong
// place, shows up either as unread bytes or as a differing re-save.
TEST(VelkorOptions, RoundTripOfEveryMember) {
    TVelkorModuleOptions o("x.exe", 1);
    o.SetMailFrom("from@x");
    o.SetSmtpHost("smtp.x");
    o.SetSmtpUserID("user");
    o.SetSmtpPassword("pw");
    o.SetSmtpPort(587);
    o.SetTerminateRestarts(0);
    o.SetFreezeActive(1);
    o.SetFreezeTimeout(7);
    o.SetFreezeMessage("frozen");
    o.SetCustomDialogStyle(0);
    o.SetReportItems(0x12345);
    o.SetFilterClasses({"E1"});
    o.SetFilterMessages({""});
    o.SetText(5, "General info");
    o.SetActivateFlag(0);
    o.SetFiltersActive(0);
    o.SetShowDialog(0);
    o.SetLogInMailBody(1);
    o.SetAttachScreenshot(1);
    o.SetShowSmtpProgress(0);
    o.SetTerminateButtonShown(0);
    o.SetSaveLog(0);
    o.SetSendWholeLog(1);
    o.SetLogFlags(3);
    o.SetFirstTab(2);
    o.SetMaxLogEntries(9);
    o.SetTerminateAfter(11);
    o.SetOutputPath("C:\\logs");
    o.SetMailTo("a@b;c@d");
    o.SetMailSubject("subj");
    o.SetMailMessage("msg");
    o.SetSendMode(smSmtpDirect);
    std::vector<uint8_t> saved = Save(o);
    // A different module name and the equal re-save show that the module file name is not part of
    // the stream.
    TVelkorModuleOptions back("y.exe", 1);
    TVelkorReader r(saved);
    back.LoadFromStream(r, 460);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(Save(back), saved);
    EXPECT_EQ(back.SmtpPort(), 587);
    EXPECT_EQ(back.GetText(5), "General info");
}

// Streams of older versions, written field by field as those versions stored them.
TEST(VelkorOptions, OlderStreamVersions) {
    // Each stored text is named by its index, so a value read into the wrong slot is visible.
    auto text = [](int i) { return "T" + std::to_string(i); };
    // Version 440: no SendWholeLog/AttachScreenshot/ShowSmtpProgress/MailFrom/SmtpPort,
    // ShowDialog inverted, an extra byte after ReportItems, fewer texts.
    TVelkorWriter w;
    for (uint8_t b : {0, 0, 2, 1 /*ShowDialog inverted*/, 1, 0 /*SaveLog*/, 1 /*FirstTab*/, 0, 1})
        w.U8(b);
    w.I32(30); w.String("fz"); w.String("smtp.host");
    w.String("uid"); w.String("pwd"); w.U8(0); w.U8(0);
    w.I32(5); w.I32(2); w.String("to"); w.String("subject"); w.U8(3); w.U32(7); w.U8(0xEE);
    w.String("out"); w.I32(1); w.String("EAbort"); w.String("");
    w.String("body");
    int texts = 0;
    // Of the 71 slots, 30 are absent in 440 streams (4 + 3 + 1 + 1 + 1 + 2 + 18 for indexes 53 to
    // 70), which leaves the 41 checked below.
    for (int i = 0; i < 71; ++i) {
        bool missing = (i >= 8 && i <= 11) || (i >= 16 && i <= 18) || i == 23 || i == 37 || i == 45 ||
                       i == 47 || i == 48 || i > 52;
        if (!missing) { w.String(text(i)); ++texts; }
    }
    EXPECT_EQ(texts, 41);
    TVelkorModuleOptions o("", 1);
    TVelkorReader r(w.Data);
    o.LoadFromStream(r, 440);
    EXPECT_TRUE(r.AtEnd());
    // The stored 1 for ShowDialog is inverted on load to 0.
    EXPECT_EQ(o.ShowDialog(), 0);
    EXPECT_EQ(o.SaveLog(), 0);
    EXPECT_EQ(o.FirstTab(), 1);
    EXPECT_EQ(o.ShowSmtpProgress(), 1); // not stored: default kept
    EXPECT_EQ(o.SendMode(), smSmtpServer); // non-zero with a host
    EXPECT_EQ(o.SmtpPort(), 25);
    EXPECT_EQ(o.FreezeTimeout(), 30);
    EXPECT_EQ(o.SmtpUserID(), "uid");
    EXPECT_EQ(o.OutputPath(), "out");
    // Texts present in the stream fill their slots; missing ones, such as 8 and 60, keep the
    // defaults.
    EXPECT_EQ(o.GetText(7), "T7");
    EXPECT_EQ(o.GetText(8), "Modules");
    EXPECT_EQ(o.GetText(52), "T52");
    EXPECT_EQ(o.GetText(60), VelkorDefaultTexts[60]);

    // Version 410: no freeze block, no SMTP login, no terminate-restarts, no texts 14, 15;
    // version 421: freeze timeout in milliseconds.
    for (uint16_t version : {uint16_t(410), uint16_t(421)}) {
        TVelkorWriter v;
        for (int i = 0; i < 8; ++i) v.U8(1); // ...SaveLog, FirstTab, CustomDialogStyle
        // From version 420 the freeze block is present; 421 stores milliseconds, so 5000 loads as
        // a timeout of 5, while 410 keeps the default 60.
        if (version >= 420) { v.U8(1); v.I32(5000); v.String("fm"); v.String(""); }
        // The SMTP login and the terminate-restarts byte exist only after 420.
        if (version > 420) { v.String("u"); v.String("p"); v.U8(0); }
        v.U8(1); v.I32(4); v.I32(1); v.String(""); v.String(""); v.U8(1); v.U32(1); v.U8(0);
        v.String(""); v.I32(0); v.String("");
        for (int i = 0; i < 71; ++i) {
            bool missing = (i >= 8 && i <= 11) || (i >= 16 && i <= 18) || i == 23 || i == 37 ||
                           i == 45 || i == 47 || i == 48 || i > 52 || (version < 420 && i == 15) ||
                           (version <= 420 && i == 14);
            if (!missing) v.String(text(i));
        }
        TVelkorModuleOptions p("", 1);
        TVelkorReader rv(v.Data);
        p.LoadFromStream(rv, version);
        EXPECT_TRUE(rv.AtEnd()) << version;
        EXPECT_EQ(p.SendMode(), smMailClient) << version; // non-zero without a host
        EXPECT_EQ(p.FreezeTimeout(), version == 421 ? 5 : 60);
        // Text 15 is stored from 420 on and text 14 only after 420, so 410 keeps both defaults.
        EXPECT_EQ(p.GetText(15), version == 421 ? "T15" : "&Details");
        EXPECT_EQ(p.GetText(14), version == 421 ? "T14" : "&Restart");
    }
}

TEST(VelkorOptions, LogFileName) {
    // A folder output gets the module's base name plus ".vlf" without doubling a trailing
    // backslash; a path ending in .VLF, in any case, is used as it is; an empty output uses the
    // module's folder, where a dot in a folder name is not taken for an extension.
    struct Case { const char* output; const char* module; const char* expect; } cases[] = {
        {"C:\\Logs", "C:\\App\\prog.exe", "C:\\Logs\\prog.vlf"},
        {"C:\\Logs\\", "C:\\App\\prog.exe", "C:\\Logs\\prog.vlf"},
        {"D:\\x\\errors.VLF", "C:\\App\\prog.exe", "D:\\x\\errors.VLF"},
        {"", "C:\\App\\prog.exe", "C:\\App\\prog.vlf"},
        {"", "C:\\App.v2\\prog", "C:\\App.v2\\prog.vlf"},
    };
    for (const Case& c : cases) {
        TVelkorModuleOptions o(c.module, 1);
        o.SetOutputPath(c.output);
        EXPECT_EQ(o.LogFileName(), c.expect) << c.output;
    }
}

TEST(VelkorOptions, Assign) {
    TVelkorModuleOptions a("a.exe", 1), b("b.exe", 0);
    // Assigning nullptr throws EVelkorConvertError with the message checked here; the catch
    // rethrows so that EXPECT_THROW still sees it.
    EXPECT_THROW(
        {
            try {
                b.Assign(nullptr);
            } catch (const EVelkorConvertError& e) {
                EXPECT_STREQ(e.what(), "Impossible to assign nil as TVelkorModuleOptions.");
                throw;
            }
        },
        EVelkorConvertError);
    a.SetMailTo("x@y");
    a.SetRunTimeEnabled(0);
    a.SetText(3, "intro");
    b.Assign(&a);
    EXPECT_EQ(b.MailTo(), "x@y");
    EXPECT_EQ(b.GetText(3), "intro");
    // Assign copies options and texts but keeps the target's RunTimeEnabled, module file name and
    // owner flag.
    EXPECT_EQ(b.RunTimeEnabled(), 1);
    EXPECT_EQ(b.ModuleFileName(), "b.exe");
    EXPECT_EQ(b.OwnerFlag(), 0);
    // Assigning an object to itself leaves its values unchanged.
    b.Assign(&b);
    EXPECT_EQ(b.MailTo(), "x@y");
}

TEST(VelkorOptions, CurrentOptionsOnlyWhileActive) {
    try {
        // Before any options are set, the accessor throws EVelkorAssertion rather than returning
        // something.
        CurrentVelkorLogOptions();
        FAIL();
    } catch (const EVelkorAssertion& e) {
        EXPECT_STREQ(e.what(), "Cannot use 'CurrentVelkorLogOptions' function without VelkorLog activate.");
    }
    TVelkorModuleOptionsEx own("lib.exe", 1);
    SetCurrentVelkorLogOptions(&own);
    EXPECT_EQ(&CurrentVelkorLogOptions(), &own);
    // Cleared again so that later tests start with no current options.
    SetCurrentVelkorLogOptions(nullptr);
    EXPECT_THROW(CurrentVelkorLogOptions(), EVelkorAssertion);
}

// Only "lib.exe" counts as the library module; every published block and every watchdog switch is
// kept in order for checking.
class FakeHost : public TVelkorOptionsHost {
public:
    bool IsLibraryModule(const std::string& f) override { return f == "lib.exe"; }
    void Publish(const std::string&, const std::vector<uint8_t>& block) override { Published.push_back(block); }
    void SetFreezeWatchdog(bool run) override { Watchdog.push_back(run); }
    std::vector<std::vector<uint8_t>> Published;
    std::vector<bool> Watchdog;
};

TEST(VelkorOptions, LibrarySetPublishesChangesAndDrivesTheWatchdog) {
    FakeHost host;
    SetVelkorOptionsHost(&host);
    // Only own is a library module, so only its changes reach the host; other and current change
    // silently.
    TVelkorModuleOptionsEx own("lib.exe", 1), other("other.dll", 1), current("", 0);
    own.SetMailTo("a@b");
    ASSERT_EQ(host.Published.size(), 1u);
    // A published block is a leading byte of 1 followed by an options stream that loads at version
    // 460.
    EXPECT_EQ(host.Published[0][0], 1);
    TVelkorModuleOptions back("", 1);
    TVelkorReader r(host.Published[0].data() + 1, host.Published[0].size() - 1);
    back.LoadFromStream(r, 460);
    EXPECT_EQ(back.MailTo(), "a@b");

    // Between BeginUpdate and EndUpdate nothing is published; EndUpdate then publishes once for
    // both changes.
    own.BeginUpdate();
    own.SetMailSubject("s");
    own.SetSendMode(smMailClient);
    EXPECT_EQ(host.Published.size(), 1u);
    own.EndUpdate();
    EXPECT_EQ(host.Published.size(), 2u);

    other.SetMailTo("x");
    current.SetMailTo("x");
    other.SetFreezeActive(1);
    EXPECT_EQ(host.Published.size(), 2u);
    EXPECT_TRUE(host.Watchdog.empty());

    // Turning the freeze check on starts the watchdog, setting the same value again calls nothing,
    // and disabling at run time stops it, giving {true, false}.
    own.SetFreezeActive(1);
    own.SetFreezeActive(1); // unchanged: nothing happens
    own.SetRunTimeEnabled(0);
    EXPECT_EQ(host.Watchdog, (std::vector<bool>{true, false}));
    // The host is process-wide, so it is removed before the test ends.
    SetVelkorOptionsHost(nullptr);
}

TEST(VelkorOptionBlock, BothFormsRoundTrip) {
    TVelkorModuleOptions o("", 1);
    o.SetMailTo("dev@x");
    o.SetFilterClasses({"EAccessViolation"});
    o.SetFilterMessages({"no"});
    std::vector<uint8_t> debug = {1, 2, 3, 4, 5};

    std::vector<uint8_t> res = MakeVelkorResourceBlock(o, debug, 45000.5);
    // Bytes 0 to 2 are the block's fixed leading bytes and bytes 4 and 5 the little-endian
    // version, 460.
    EXPECT_EQ(res[0], 0x10);
    EXPECT_EQ(res[1], 0xAB);
    EXPECT_EQ(res[2], 0x0F);
    EXPECT_EQ(res[4] | (res[5] << 8), 460);
    TVelkorModuleOptions r1("", 1);
    TVelkorOptionBlockData d1;
    ASSERT_TRUE(ReadVelkorResourceBlock(res.data(), res.size(), r1, d1));
    EXPECT_EQ(d1.Version, 460);
    // The stamp double comes back exactly, including its fraction.
    EXPECT_EQ(d1.Stamp, 45000.5);
    EXPECT_EQ(d1.DebugData, debug);
    EXPECT_EQ(r1.MailTo(), "dev@x");
    EXPECT_EQ(r1.FilterMessages().at(0), "no");

    std::vector<uint8_t> file(1000, 0x90);
    std::vector<uint8_t> app = MakeVelkorAppendedBlock(o, debug, 1.0);
    // The appended block is found from the end of the file, after 1000 filler bytes.
    file.insert(file.end(), app.begin(), app.end());
    TVelkorModuleOptions r2("", 1);
    TVelkorOptionBlockData d2;
    ASSERT_TRUE(ReadVelkorAppendedBlock(file.data(), file.size(), r2, d2));
    EXPECT_EQ(d2.DebugData, debug);
    EXPECT_EQ(Save(r2), Save(o));
}

TEST(VelkorOptionBlock, DamagedOrTruncatedBlocksAreAbsent) {
    TVelkorModuleOptions o("", 1);
    o.SetMailTo("dev@x");
    std::vector<uint8_t> debug(300, 7);
    std::vector<uint8_t> res = MakeVelkorResourceBlock(o, debug, 0);
    std::vector<uint8_t> app = MakeVelkorAppendedBlock(o, debug, 0);
    TVelkorModuleOptions r("", 1);
    TVelkorOptionBlockData d;
    // Every prefix shorter than the whole resource block fails, and a failed read clears the
    // options and the debug data rather than leaving earlier values.
    for (size_t n = 0; n < res.size(); ++n) {
        r.SetMailTo("stale");
        EXPECT_FALSE(ReadVelkorResourceBlock(res.data(), n, r, d)) << n;
        EXPECT_EQ(r.MailTo(), "");
        EXPECT_TRUE(d.DebugData.empty());
    }
    // Appended: cut from the front (the file is shorter than the block claims).
    for (size_t cut = 1; cut < app.size(); cut += 7)
        EXPECT_FALSE(ReadVelkorAppendedBlock(app.data() + cut, app.size() - cut, r, d)) << cut;
    // A debug-data length that overruns the block.
    std::vector<uint8_t> bad = app;
    // The 4-byte debug-data length lies just before the debug data, which is followed by the
    // 8-byte trailer; setting its second byte to 0x7F makes the length far exceed the block.
    size_t nAt = bad.size() - 8 - debug.size() - 4;
    bad[nAt + 1] = 0x7F;
    EXPECT_FALSE(ReadVelkorAppendedBlock(bad.data(), bad.size(), r, d));
    // A block length larger than the file.
    bad = app;
    // Byte 3 is the high byte of the block length in the trailer, so 0x40 there claims a block far
    // longer than the file.
    bad[bad.size() - 8 + 3] = 0x40;
    EXPECT_FALSE(ReadVelkorAppendedBlock(bad.data(), bad.size(), r, d));
    // A string length pointing far past the end, inside an uncompressed old-version block.
    TVelkorWriter old;
    old.U32(OptionBlockMagic);
    old.U16(440);
    old.F64(0);
    for (int i = 0; i < 9; ++i) old.U8(0);
    old.I32(0);
    // The first string length is near the 32-bit maximum, far beyond the few bytes that follow,
    // and the read must fail.
    old.I32(0x7FFFFFF0);
    EXPECT_FALSE(ReadVelkorResourceBlock(old.Data.data(), old.Data.size(), r, d));
}

// A program reads the head of its appended block at start, in pieces, and the debug
// data only when a report needs it.
TEST(VelkorOptionBlock, AppendedHeadIsReadFromAnyLongEnoughPiece) {
    TVelkorModuleOptions o("", 1);
    o.SetMailTo("dev@x");
    o.SetMailMessage(std::string(5000, 'm')); // options longer than a small first piece
    std::vector<uint8_t> debug(3000, 7);
    std::vector<uint8_t> app = MakeVelkorAppendedBlock(o, debug, 2.5);
    // The length read from the trailer counts the block without its 8 trailer bytes.
    const uint32_t b = uint32_t(app.size() - 8);
    ASSERT_EQ(VelkorAppendedBlockLength(app.data() + b), b);
    const size_t optionsEnd = b - debug.size(); // the debug data's offset
    // A piece shorter than optionsEnd asks for more; a piece that reaches optionsEnd is enough,
    // since the debug data is only located, giving its offset and size, 3000, not read.
    for (size_t piece : {size_t(0), size_t(10), optionsEnd - 1, optionsEnd, size_t(b), size_t(b) + 100}) {
        SCOPED_TRACE(piece);
        TVelkorModuleOptions r("", 1);
        TVelkorAppendedHead head;
        TVelkorHeadResult got = ReadVelkorAppendedHead(app.data(), piece, b, r, head);
        if (piece < optionsEnd) {
            EXPECT_EQ(got, vhNeedMore);
            continue;
        }
        ASSERT_EQ(got, vhOk);
        EXPECT_EQ(head.Version, 460);
        EXPECT_EQ(head.Stamp, 2.5);
        EXPECT_EQ(head.DebugOffset, optionsEnd);
        EXPECT_EQ(head.DebugSize, debug.size());
        EXPECT_EQ(Save(r), Save(o));
    }
    // A block that ends inside its options, or whose debug data runs past it, is damaged.
    TVelkorModuleOptions r("", 1);
    TVelkorAppendedHead head;
    r.SetMailTo("stale");
    // A block length ending before the options does, or one byte short of the debug data's end, is
    // damaged, and the options are cleared as with any failed read.
    EXPECT_EQ(ReadVelkorAppendedHead(app.data(), b, uint32_t(optionsEnd) - 1, r, head), vhDamaged);
    EXPECT_EQ(r.MailTo(), "");
    EXPECT_EQ(ReadVelkorAppendedHead(app.data(), b, b - 1, r, head), vhDamaged);
}

} // namespace
