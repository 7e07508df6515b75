// The log file reader and the item lookup of the duplicate check on arbitrary text.
#include "crash/VelkorReport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> reports = TLogFile::Parse(text);
    TVelkorReportInfo info;
    info.ExceptionAddress = 0x401000;
    info.ExceptionModule = "a.exe";
    info.ExceptionType = "E";
    info.ExceptionMessage = "m";
    VelkorIsDuplicate(reports, info);
    std::string value;
    for (const auto& r : reports) VelkorReportItemValue(r, "2.5", value);
    return 0;
}
