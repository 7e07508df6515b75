// Report text of a typical fault and reading a full log file (32 reports).
#include "crash/VelkorReport.h"
#include "crash/VelkorTypes.h"

#include <benchmark/benchmark.h>

namespace {

TVelkorReportInfo Typical() {
    TVelkorReportInfo i;
    i.AppName = "Project Zint";
    i.ExceptionAddress = 0x00401A2B;
    i.ExceptionModule = "ProjectZint.exe";
    i.ExceptionType = "EStoreError";
    i.ExceptionMessage = "Cannot create file \"C:\\zint\\projects.dat\". Access denied";
    for (int k = 0; k < 40; ++k)
        i.Stack.push_back({4, uint32_t(0x401000 + 16 * k), "ProjectZint.exe", "src/app/FMain.cpp", "TfrmMain",
                           "btnSaveClick", 100 + k});
    for (int k = 0; k < 30; ++k)
        i.Modules.push_back({uint32_t(0x70000000 + 0x100000 * k), "C:\\windows\\system32\\module" + std::to_string(k) + ".dll",
                             "Wine core dll", "10.0.0.0", 123456});
    i.Registers.Valid = true;
    i.DumpValid = true;
    return i;
}

void BM_ReportText(benchmark::State& state) {
    TVelkorModuleOptions o("C:\\zint\\ProjectZint.exe", 0);
    TVelkorReportInfo i = Typical();
    for (auto _ : state) benchmark::DoNotOptimize(VelkorReportText(i, o));
}
BENCHMARK(BM_ReportText);

// Builds a log of 32 copies of one report, each followed by five blank line pairs, then times
// splitting it back into reports plus the duplicate check of a report whose message is set to
// differ from the logged ones.
void BM_ParseFullLog(benchmark::State& state) {
    TVelkorModuleOptions o("C:\\zint\\ProjectZint.exe", 0);
    std::string report = VelkorReportText(Typical(), o);
    std::string text;
    for (int k = 0; k < 32; ++k) text += report + "\r\n\r\n\r\n\r\n\r\n";
    TVelkorReportInfo other = Typical();
    other.ExceptionMessage = "Not there";
    for (auto _ : state) {
        auto reports = TLogFile::Parse(text);
        benchmark::DoNotOptimize(VelkorIsDuplicate(reports, other));
    }
}
BENCHMARK(BM_ParseFullLog);

} // namespace

BENCHMARK_MAIN();
