// The plain-text crash report and the log file that keeps earlier reports. Portable:
// the Win32 side fills a TVelkorReportInfo snapshot, everything here only formats it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TVelkorModuleOptions;

// A point in local time with its offset from UTC, as the mail date needs it.
struct TVelkorDate {
    int Year = 1970, Month = 1, Day = 1; // Month 1..12
    int DayOfWeek = 4;                   // 0 = Sunday
    int Hour = 0, Minute = 0, Second = 0;
    int ZoneMinutes = 0;                 // local time minus UTC
};

// "Sat, 12 Dec 2026 15:04:05 +0100"
std::string VelkorMailDate(const TVelkorDate& date);

struct TVelkorReportRegisters {
    bool Valid = false;
    uint32_t Eax = 0, Edi = 0, Ebx = 0, Esi = 0, Ecx = 0, Esp = 0, Edx = 0, Eip = 0;
};

struct TVelkorReportStackRow {
    uint8_t Kind = 0; // only 2..4 are printed
    uint32_t Address = 0;
    std::string Module, Unit, Class, Procedure;
    int32_t Line = 0;
};

struct TVelkorReportModuleRow {
    uint32_t Handle = 0;
    std::string FileName; // full path
    std::string Description, Version;
    int64_t Size = 0;
};

// Everything one report shows, collected once.
struct TVelkorReportInfo {
    TVelkorDate StartDate, ReportDate;
    std::string AppName, AppVersion;
    std::vector<std::string> Parameters;

    uint32_t ExceptionAddress = 0;
    std::string ExceptionModule; // file name without folder
    bool HasObject = true;       // false: no exception object at all
    bool ValidObject = true;     // false: the object's class is unknown
    std::string ExceptionType, ExceptionMessage;

    bool WindowApplication = true;
    std::string FormClass, FormText, ControlClass, ControlText;

    std::string ComputerName, UserName;
    uint64_t TotalMemory = 0, FreeMemory = 0;
    bool DiskKnown = false;
    uint64_t TotalDisk = 0, FreeDisk = 0;

    std::string OsType, OsBuild, OsUpdate, OsLanguage;

    std::vector<TVelkorReportStackRow> Stack;
    std::vector<TVelkorReportModuleRow> Modules;

    TVelkorReportRegisters Registers;
    bool DumpValid = false;          // 64 stack bytes and 256 code bytes were readable
    uint32_t DumpStack = 0, DumpCode = 0;
    uint8_t StackBytes[64] = {};
    uint8_t CodeBytes[256] = {};
};

// The numbered, aligned general part.
class TLogItem {
public:
    void Section(const std::string& title);
    void Item(const std::string& label, const std::string& value, bool shown);
    std::string Render() const;

private:
    std::string FText;
    int FSection = 0;
    int FItem = 0;
};

// Windows variant name of a version ("XP", "95 OSR 2", ...); empty when unknown.
std::string VelkorWindowsVariant(bool nt, unsigned major, unsigned minor, const std::string& service);
// "0.##" form of bytes in units of 1073741824.
std::string VelkorGigabytes(uint64_t bytes);
// The values as the report writes them, also used by the duplicate check.
std::string VelkorReportAddress(uint32_t address);
std::string VelkorReportType(const TVelkorReportInfo& info);
std::string VelkorReportMessage(const TVelkorReportInfo& info);
// The exception message as the dialog shows it: controls other than CR and LF blanked.
std::string VelkorDialogMessage(const std::string& message);

std::string VelkorGeneralPart(const TVelkorReportInfo& info, const TVelkorModuleOptions& options);
std::string VelkorCallStackPart(const TVelkorReportInfo& info, const TVelkorModuleOptions& options);
std::string VelkorModulesPart(const TVelkorReportInfo& info, const TVelkorModuleOptions& options);
std::string VelkorProcessorPart(const TVelkorReportInfo& info, const TVelkorModuleOptions& options);
// general + CR LF + call stack and modules + CR LF CR LF + processor
std::string VelkorReportText(const TVelkorReportInfo& info, const TVelkorModuleOptions& options);

// Value of item "s.i" in a stored report, or false when the report has no such item.
bool VelkorReportItemValue(const std::string& report, const std::string& number, std::string& value);
// Whether one of the stored reports names the same address, module, type and message.
bool VelkorIsDuplicate(const std::vector<std::string>& reports, const TVelkorReportInfo& info);

// The log file: stored reports, one string each.
class TLogFile {
public:
    // Of a larger file only the reports that end in its last MaxFileSize bytes are read.
    static constexpr size_t MaxFileSize = 64u << 20;

    explicit TLogFile(const std::string& fileName, size_t maxSize = MaxFileSize);
    const std::string& FileName() const { return FFileName; }
    bool Existed() const { return FExisted; }
    std::vector<std::string>& Reports() { return FReports; }
    // Splits a log file's text into its reports.
    static std::vector<std::string> Parse(const std::string& text);
    // Keeps at most limit - 1 older reports, then appends this one.
    void Add(const std::string& report, int limit);
    // Writes every report followed by CR LF. False when the file cannot be written.
    bool Save(std::string& error) const;
    std::string WholeText() const;

private:
    std::string FFileName;
    bool FExisted = false;
    std::vector<std::string> FReports;
};
