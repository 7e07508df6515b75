// Runs crash_probe.exe with one fault each and reads the log file it leaves.
#include "crash/VelkorReport.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Folder of the running test executable, ending in a backslash; the probes and their logs sit
// there. With no backslash, npos plus one wraps to 0 and the result is empty.
std::string ProbeFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1);
}

std::string LogPath() { return ProbeFolder() + "crash_probe.vlf"; }

// ExitCode starts at 0xFFFFFFFF, a value no test expects, and Finished stays false, so a probe
// that never started fails the checks.
struct TRun {
    DWORD ExitCode = 0xFFFFFFFF;
    bool Finished = false;
};

// Starts the probe with one fault name as its argument and waits up to 60 seconds; a probe still
// running then is killed with code 99, and Finished is false.
TRun RunProbe(const std::string& fault) {
    TRun run;
    std::string cmd = "\"" + ProbeFolder() + "crash_probe.exe\" " + fault;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA may write into its command-line buffer, so a writable buffer is passed and
    // not a string literal.
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return run;
    run.Finished = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    if (!run.Finished) TerminateProcess(pi.hProcess, 99);
    GetExitCodeProcess(pi.hProcess, &run.ExitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}

// Every report in the probe's log, oldest first, as the trimming test relies on.
std::vector<std::string> Reports() { return TLogFile(LogPath()).Reports(); }

// Item numbers as the tests use them: "2.3" is the module, "2.4" the exception type and "2.5" the
// message.
std::string Item(const std::string& report, const char* number) {
    std::string v;
    VelkorReportItemValue(report, number, v);
    return v;
}

// Cells of each printed call-stack row: address, module, unit, class, procedure, line.
std::vector<std::vector<std::string>> StackRows(const std::string& report) {
    std::vector<std::vector<std::string>> rows;
    size_t p = report.find("Call Stack Information:\r\n");
    if (p == std::string::npos) return rows;
    for (int k = 0; k < 4; ++k) p = report.find("\r\n", p) + 2; // header, rule, titles, rule
    // Table rows start with '|'; the first line that does not start with one ends the table.
    while (p < report.size() && report[p] == '|') {
        std::string row = report.substr(p, report.find("\r\n", p) - p);
        std::vector<std::string> cells;
        // Dropping the leading bar lets getline split on each later bar. For example "|a  |b|"
        // gives "a  " and "b", and no empty cell follows the last bar.
        std::stringstream ss(row.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|')) {
            while (!cell.empty() && cell.back() == ' ') cell.pop_back();
            cells.push_back(cell);
        }
        rows.push_back(cells);
        p = report.find("\r\n", p) + 2;
    }
    return rows;
}

// The tests expect the first row to name the procedure where the fault happened.
std::vector<std::string> TopRow(const std::string& report) {
    std::vector<std::vector<std::string>> rows = StackRows(report);
    return rows.empty() ? std::vector<std::string>{} : rows[0];
}

// Line of the "FAULT:<name>" mark in the probe's source.
int MarkLine(const std::string& name) {
    const char* root = std::getenv("ZINT_SOURCE_DIR");
    std::string base = root ? root : "";
    std::ifstream in(base + "/tests/crash/crash_probe.cpp");
    if (!in) in.open("Z:" + base + "/tests/crash/crash_probe.cpp");
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (line.size() >= name.size() + 9 && line.compare(line.size() - name.size() - 9, std::string::npos,
                                                           "// FAULT:" + name) == 0)
            return n;
    return -1;
}

// Cells by index: 1 is the module, 2 the unit, 4 the procedure and 5 the line; the class cell at
// index 3 is not checked.
void ExpectTopRow(const std::string& report, const std::string& procedure, const std::string& mark) {
    std::vector<std::string> row = TopRow(report);
    ASSERT_EQ(row.size(), 6u) << report;
    EXPECT_EQ(row[1], "crash_probe.exe");
    EXPECT_EQ(row[2], "tests/crash/crash_probe.cpp");
    EXPECT_EQ(row[4], procedure);
    EXPECT_EQ(row[5], std::to_string(MarkLine(mark))) << report;
}

// Runs the console probe and returns what it wrote to its standard output.
std::string RunConsoleProbe(const std::string& args, DWORD& exitCode) {
    // The pipe is made inheritable so the child gets the write end; the read end is then made
    // non-inheritable, so once the parent closes its write end the child is the only writer, and
    // reading stops when the child exits.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return std::string();
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    std::string cmd = "\"" + ProbeFolder() + "crash_console_probe.exe\" " + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string out;
    // Handle inheritance must be on for the standard handles in si to reach the child.
    if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(writeEnd);
        writeEnd = nullptr;
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
        if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
        GetExitCodeProcess(pi.hProcess, &exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    if (writeEnd) CloseHandle(writeEnd);
    CloseHandle(readEnd);
    return out;
}

class ProbeReports : public testing::Test {
protected:
    // The log is removed before and after each test, so the report counts only see this run's
    // entries.
    void SetUp() override { std::remove(LogPath().c_str()); }
    void TearDown() override { std::remove(LogPath().c_str()); }
};

TEST_F(ProbeReports, EachFaultKindLogsOneEntryNamingWhereItHappened) {
    // Faults in worker threads expect exit code 0, because the program goes on; faults on the main
    // thread expect 1.
    struct Case {
        const char* fault;
        DWORD exitCode;
        const char* type;
        const char* messageStart;
        const char* procedure;
    } cases[] = {
        {"av", 1, "EAccessViolation", "Access violation at address ", "WriteNoAccess"},
        {"thread", 0, "EProbeError", "Worker thread failed.", "ThreadThatFails"},
        {"thread-av", 0, "EAccessViolation", "Access violation at address ", "ThreadThatFaults"},
        {"uncaught", 1, "EProbeError", "Nobody catches this.", "Uncaught"},
        {"raise", 1, "EExternalException", "External exception E0001234.", "RaiseIt"},
        {"overflow", 1, "EStackOverflow", "Stack overflow.", "Recurse"},
        {"thread-overflow", 0, "EStackOverflow", "Stack overflow.", "RecurseInThread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The fixture clears the log only once per test, so each case clears it again.
        std::remove(LogPath().c_str());
        TRun run = RunProbe(c.fault);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        std::vector<std::string> reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(Item(reports[0], "2.4"), c.type);
        // rfind with position 0 only matches at the start, so this is a prefix test on the
        // message.
        EXPECT_EQ(Item(reports[0], "2.5").rfind(c.messageStart, 0), 0u) << Item(reports[0], "2.5");
        EXPECT_EQ(Item(reports[0], "2.3"), "crash_probe.exe");
        // The fault name also names its mark in the probe's source.
        ExpectTopRow(reports[0], c.procedure, c.fault);
        // A worker's stack goes on with where the thread was started.
        if (std::string(c.fault) == "thread") {
            // Cells are padded with spaces, so "|Run " matches a cell that starts with Run
            // followed by a space.
            EXPECT_NE(reports[0].find("|Run "), std::string::npos) << reports[0];
        }
    }
}

TEST_F(ProbeReports, FailingWindowHandlerIsReportedAndTheProgramGoesOn) {
    TRun run = RunProbe("window");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u); // answered after each failure, ended normally
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(Item(reports[0], "2.4"), "EProbeError");
    EXPECT_EQ(Item(reports[0], "2.5"), "Window procedure failed.");
    ExpectTopRow(reports[0], "FailInWindow", "window");
    EXPECT_EQ(Item(reports[1], "2.5"), "Second failure.");
    ExpectTopRow(reports[1], "FailAgain", "second");
    // The processor part shows the registers captured when it was thrown.
    EXPECT_EQ(reports[0].find("EAX: ????"), std::string::npos);
    // Only frames the thread had when it threw; nothing that earlier calls left behind
    // on the stack (the start-up code called FailInWindow's neighbours, Run called the
    // handler before).
    std::vector<std::vector<std::string>> rows = StackRows(reports[0]);
    int mains = 0, fails = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i][4] == "main") ++mains;
        // Two FailInWindow frames, both within the first two rows, means rows 0 and 1 both name
        // it.
        if (rows[i][4] == "FailInWindow") {
            ++fails;
            EXPECT_LT(i, 2u) << reports[0];
        }
        EXPECT_NE(rows[i][4], "KeyboardShiftState") << reports[0];
    }
    EXPECT_EQ(mains, 1) << reports[0];
    EXPECT_EQ(fails, 2) << reports[0];
}

TEST_F(ProbeReports, MemoryDumpOfAThrowShowsTheStackAsItWasThen) {
    TRun run = RunProbe("marks");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    ExpectTopRow(reports[0], "FailWithMarks", "marks");
    // The thrower's locals, overwritten on the live stack by the time it is reported.
    std::string dump = reports[0].substr(reports[0].find("Memory Dump"));
    for (const char* mark : {"5EED0001", "5EED0002", "5EED0003", "5EED0004"})
        EXPECT_NE(dump.find(mark), std::string::npos) << mark << "\n" << dump;
}

TEST_F(ProbeReports, ReporterLocksSurviveAFailedAllocationAndALongHandler) {
    // The thread list cannot grow while a thread is made; a later report still runs.
    TRun run = RunProbe("oom");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Item(reports[0], "2.5"), "Worker thread failed.");
    // A handler slower than the stall limit is no stall: the report completes and only
    // the faulting worker ends.
    std::remove(LogPath().c_str());
    run = RunProbe("slowhandler");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(ProbeReports, FaultWithTheHeapLockedEndsTheProgram) {
    TRun run = RunProbe("heaplock");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1u);
    // The check allows zero or one entry, so it passes whether or not the report was written
    // before the program ended.
    EXPECT_LE(Reports().size(), 1u);
}

// The faulting thread waits for its report in a loop that also keeps the program's
// windows painted; a paint handler that never returns holds it there for good. The
// report is still written, and the program still ends.
TEST_F(ProbeReports, FaultingThreadStuckWhileWaitingStillEndsTheProgram) {
    TRun run = RunProbe("stuckpaint");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1u);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(ProbeReports, ConsoleProgramWritesTheReportToItsOutput) {
    // The fixture only clears crash_probe's log, so the console probe's own log is removed here.
    std::remove((ProbeFolder() + "crash_console_probe.vlf").c_str());
    // The code starts at 99, so a probe that never started cannot pass as having exited with 0.
    DWORD code = 99;
    std::string out = RunConsoleProbe("dialog", code);
    EXPECT_EQ(code, 0u);
    const std::string intro = "An error has occurred during program execution.\r\n"
                              "Please read the following information for further details.\r\n\r\nVelkorLog 4.6\r\n";
    EXPECT_EQ(out.rfind(intro, 0), 0u) << out;
    EXPECT_NE(out.find("  2.5 Message: Window procedure failed."), std::string::npos) << out;
    std::vector<std::string> logged = TLogFile(ProbeFolder() + "crash_console_probe.vlf").Reports();
    ASSERT_EQ(logged.size(), 1u);
    // The same report as logged, then a line break.
    std::string report = logged[0].substr(0, logged[0].size() - 6);
    EXPECT_NE(out.find(report + "\r\n"), std::string::npos);
    std::remove((ProbeFolder() + "crash_console_probe.vlf").c_str());
}

TEST_F(ProbeReports, ReportsAfterTheProgramFileWasReplacedUseTheRunningProgramsData) {
    // The probe renames its file to crash_probe.exe.old and writes another in its place.
    const std::string self = ProbeFolder() + "crash_probe.exe", old = self + ".old";
    TRun run = RunProbe("replaced");
    // The executable is restored before any assertion can return early, so a failure here still
    // leaves the probe in place for later tests.
    if (GetFileAttributesA(old.c_str()) != INVALID_FILE_ATTRIBUTES) {
        DeleteFileA(self.c_str());
        ASSERT_TRUE(MoveFileA(old.c_str(), self.c_str()));
    }
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    // Logged where the running program's options say, three entries resolved to file,
    // procedure and line.
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 3u);
    ExpectTopRow(reports[0], "FailInWindow", "window");
    ExpectTopRow(reports[1], "FailAgain", "second");
    ExpectTopRow(reports[2], "FailThird", "third");
}

TEST_F(ProbeReports, CaughtExceptionsAndThreadFlagsAreLeftAlone) {
    TRun run = RunProbe("caught");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_TRUE(Reports().empty());
    run = RunProbe("suspended");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ProbeReports, NoEntryWhenFilteredOrCancelledOrWhenThreadsEnd) {
    for (const char* fault : {"filtered", "ended"}) {
        TRun run = RunProbe(fault);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 0u) << fault;
        EXPECT_TRUE(Reports().empty()) << fault;
    }
    // The handler cancels the first report; the second is logged.
    TRun run = RunProbe("notify");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Item(reports[0], "2.5"), "Second failure.");
}

TEST_F(ProbeReports, UnwritableLogIsALibraryErrorAndTheProgramGoesOn) {
    // A directory at the log's path makes writing the log fail. It is removed before the
    // assertions, so it goes away even if one fails.
    ASSERT_TRUE(CreateDirectoryA(LogPath().c_str(), nullptr));
    TRun run = RunProbe("logfail");
    RemoveDirectoryA(LogPath().c_str());
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
}

TEST_F(ProbeReports, PasswordEditTextIsMasked) {
    TRun run = RunProbe("password");
    ASSERT_TRUE(run.Finished);
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Item(reports[0], "3.3"), "Edit");
    EXPECT_EQ(Item(reports[0], "3.4"), "******");
}

TEST_F(ProbeReports, SameFailureTwiceIsLoggedOnce) {
    TRun run = RunProbe("same");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_EQ(Reports().size(), 1u);
}

// Four entries with messages "prepared 0" to "prepared 3". The uncaught fault adds a fifth, and
// trimming to four drops the oldest, so "prepared 1" comes first and the new report comes last.
TEST_F(ProbeReports, PreparedLogIsTrimmedToMaxLogEntries) {
    // The probe's block allows 4 entries.
    {
        TLogFile log(LogPath());
        for (int i = 0; i < 4; ++i)
            log.Add("VelkorLog 4.6\r\n\r\nException:\r\n-\r\n  2.2 Address: 0000000" + std::to_string(i) +
                        "\r\n  2.5 Message: prepared " + std::to_string(i) + ".",
                    10);
        std::string err;
        ASSERT_TRUE(log.Save(err)) << err;
    }
    TRun run = RunProbe("uncaught");
    ASSERT_TRUE(run.Finished);
    std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(Item(reports[0], "2.5"), "prepared 1.");
    EXPECT_EQ(Item(reports[2], "2.5"), "prepared 3.");
    EXPECT_EQ(Item(reports[3], "2.5"), "Nobody catches this.");
}

} // namespace
