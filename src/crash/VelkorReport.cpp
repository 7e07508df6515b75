/*
 * Builds the text crash report and keeps the log file of reports. VelkorReportText joins four
 * parts: a general part made with TLogItem, a call-stack table, a modules table, and registers
 * with a stack and code dump. Labels are option texts taken by index, and the bits of ReportItems
 * decide which items are shown. TLogFile reads an existing log, keeping only its tail when it is
 * too large, and splits it into reports at their closing run of line breaks. It trims to a limit
 * when a report is added and saves the whole text at once. VelkorIsDuplicate matches a new
 * exception against the logged reports through items 2.2 to 2.5.
 */
#include "crash/VelkorReport.h"

#include "crash/VelkorTypes.h"
#include "ui/SafeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const CRLF = "\r\n";

std::string Hex8(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", unsigned(v));
    return buf;
}

// Characters below 32 become spaces.
std::string Printable(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return out;
}

// Rounded to the nearest megabyte: 1,572,864 bytes is 1.5 and gives "2 Mb".
std::string Megabytes(uint64_t bytes) {
    return std::to_string(static_cast<uint64_t>(std::llround(double(bytes) / 1048576.0))) + " Mb";
}

// "a\r\nb" gives "a" and "b". A trailing CRLF adds a final empty line, and empty text gives one
// empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    for (;;) {
        size_t end = text.find(CRLF, pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            return lines;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
}

std::string FileNameOnly(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Folder of a file without its trailing separator, which a drive root keeps ("C:\").
std::string FolderOf(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos) return std::string();
    // A drive root keeps its separator: "C:\x.dll" gives "C:\", while "C:\d\x.dll" gives "C:\d". A
    // name without a separator has an empty folder.
    if (sep == 2 && path[1] == ':') return path.substr(0, 3);
    return path.substr(0, sep);
}

// Table with columns as wide as their widest cell; `minWidths` raise some of them.
std::string Table(const std::vector<std::string>& titles, const std::vector<std::vector<std::string>>& rows,
                  const std::vector<size_t>& minWidths, std::vector<size_t>* widthsOut = nullptr) {
    // Every row and minWidths need as many cells as titles.
    std::vector<size_t> w(titles.size());
    for (size_t c = 0; c < titles.size(); ++c) {
        w[c] = std::max(titles[c].size(), minWidths[c]);
        for (const auto& r : rows) w[c] = std::max(w[c], r[c].size());
    }
    if (widthsOut) *widthsOut = w;
    size_t sum = 0;
    for (size_t x : w) sum += x;
    // A rule of the widths plus 7 fits the seven bars of a six-column row, which is what both
    // callers build.
    std::string rule(sum + 7, '-');
    auto row = [&](const std::vector<std::string>& cells) {
        std::string s = "|";
        for (size_t c = 0; c < cells.size(); ++c) {
            s += cells[c];
            s.append(w[c] - cells[c].size(), ' ');
            s += '|';
        }
        return s + CRLF;
    };
    std::string out = rule + CRLF + row(titles) + rule + CRLF;
    for (const auto& r : rows) out += row(r);
    return out + rule;
}

} // namespace

std::string VelkorMailDate(const TVelkorDate& d) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The zone is rounded to whole hours and its minutes are always "00": +330 minutes is 5.5
    // hours and gives "+0600".
    long hours = std::lround(d.ZoneMinutes / 60.0);
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02ld00", hours < 0 ? '-' : '+', std::labs(hours));
    char buf[96];
    // A negative day of week wraps into 0 to 6 (-1 gives "Sat"), and the month is clamped to 1 to
    // 12 so the name lookups stay in range.
    std::snprintf(buf, sizeof buf, "%s, %d %s %d %02d:%02d:%02d %s", days[((d.DayOfWeek % 7) + 7) % 7], d.Day,
                  months[std::clamp(d.Month, 1, 12) - 1], d.Year, d.Hour, d.Minute, d.Second, zone);
    return buf;
}

// Sections are split by an empty line, which Render relies on. The single "-" under the header is
// widened there.
void TLogItem::Section(const std::string& title) {
    ++FSection;
    FItem = 0;
    if (!FText.empty()) FText += "\r\n\r\n";
    FText += title + ":" + CRLF + "-";
}

// Items are counted even when hidden, so an item keeps its number, such as "2.3", whatever else is
// shown. VelkorIsDuplicate depends on those numbers.
void TLogItem::Item(const std::string& label, const std::string& value, bool shown) {
    ++FItem;
    if (!shown) return;
    FText += std::string(CRLF) + "  " + std::to_string(FSection) + "." + std::to_string(FItem) + " " + label +
             ": " + value;
}

// The extra empty line ends the last section. In each section the header is at i, the dash line at
// i + 1, and items run up to the next empty line. A section with no shown items is dropped whole.
std::string TLogItem::Render() const {
    std::vector<std::string> lines = SplitLines(FText);
    lines.emplace_back();
    std::vector<std::string> out;
    size_t i = 0;
    while (i + 1 < lines.size()) {
        // A section: header, dash line, items up to the next empty line.
        size_t first = i + 2, end = first;
        while (end < lines.size() && !lines[end].empty()) ++end;
        if (end == first || first > lines.size()) {
            i = end + 1; // header, dash line and the empty line go
            continue;
        }
        size_t colon = 0;
        // Labels are padded so every ": " in a section lines up: with ": " at 10 and 13, the first
        // item gets 3 spaces before it. The dash line then takes the width of the longest line.
        for (size_t k = first; k < end; ++k) {
            size_t p = lines[k].find(": ");
            if (p != std::string::npos) colon = std::max(colon, p);
        }
        std::vector<std::string> items;
        size_t longest = lines[i].size();
        for (size_t k = first; k < end; ++k) {
            std::string s = lines[k];
            size_t p = s.find(": ");
            if (p != std::string::npos && p < colon) s.insert(p, colon - p, ' ');
            longest = std::max(longest, s.size());
            items.push_back(s);
        }
        out.push_back(lines[i]);
        out.push_back(std::string(longest, '-'));
        out.insert(out.end(), items.begin(), items.end());
        out.emplace_back();
        i = end + 1;
    }
    // Drops the empty line after the last section; every remaining line ends in CRLF.
    if (!out.empty()) out.pop_back();
    std::string text;
    for (const auto& l : out) text += l + CRLF;
    return text;
}

std::string VelkorWindowsVariant(bool nt, unsigned major, unsigned minor, const std::string& service) {
    if (!nt) {
        // On the 9x family the minor version picks 95, 98 or ME, and the service string "B" or "A"
        // marks OSR 2 or SE.
        if (minor < 10) return service == "B" ? "95 OSR 2" : "95";
        if (minor < 90) return service == "A" ? "98 SE" : "98";
        if (minor == 90) return "ME";
        return std::string();
    }
    if (major == 4) return "NT 4.0";
    if (major == 5 && minor <= 2) return minor == 0 ? "2000" : minor == 1 ? "XP" : "2003";
    // Later systems get their usual names rather than an empty variant.
    if (major == 6 && minor <= 3) {
        static const char* const names[] = {"Vista", "7", "8", "8.1"};
        // minor is at most 3 here, so the index stays in range.
        return names[minor];
    }
    if (major == 10 && minor == 0) return "10";
    return std::string();
}

std::string VelkorGigabytes(uint64_t bytes) {
    // Two decimals, then trailing zeros and a bare dot go: 1.50 gives "1.5" and 2.00 gives "2".
    double gb = double(bytes) / 1073741824.0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", gb);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string VelkorReportAddress(uint32_t address) { return address ? Hex8(address) : std::string(); }

std::string VelkorReportType(const TVelkorReportInfo& info) {
    return info.HasObject && info.ValidObject ? info.ExceptionType : "Unknown exception type.";
}

std::string VelkorReportMessage(const TVelkorReportInfo& info) {
    // Control characters become spaces and a final period is ensured, so an empty message becomes
    // ".".
    if (!info.HasObject) return "Unknown error message.";
    std::string m = Printable(info.ExceptionMessage);
    if (m.empty() || m.back() != '.') m += '.';
    return m;
}

std::string VelkorDialogMessage(const std::string& message) {
    std::string out = message;
    for (char& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        // Unlike Printable, CR and LF are kept so the dialog can break lines.
        if (c != '\r' && c != '\n' && u < 32) c = ' ';
    }
    return out;
}

std::string VelkorGeneralPart(const TVelkorReportInfo& info, const TVelkorModuleOptions& o) {
    uint32_t bits = o.ReportItems();
    // Bit k of ReportItems shows the k-th item in order, 0 to 22. Text indices 19 to 46 are the
    // section and item labels.
    auto on = [bits](int bit) { return (bits >> bit) & 1u; };
    auto t = [&o](int i) { return o.GetText(i); };
    TLogItem log;
    log.Section(t(19));
    log.Item(t(20), VelkorMailDate(info.StartDate), on(0));
    log.Item(t(21), info.AppName, on(1));
    log.Item(t(22), info.AppVersion, on(2));
    std::string params;
    // Each parameter is quoted and they are joined by spaces: a and b give "\"a\" \"b\"".
    for (const auto& p : info.Parameters) params += (params.empty() ? "\"" : " \"") + p + "\"";
    log.Item(t(23), params, on(3));
    log.Section(t(24));
    log.Item(t(25), VelkorMailDate(info.ReportDate), on(4));
    log.Item(t(26), VelkorReportAddress(info.ExceptionAddress), on(5));
    log.Item(t(27), info.ExceptionModule, on(6));
    log.Item(t(28), VelkorReportType(info), on(7));
    log.Item(t(29), VelkorReportMessage(info), on(8));
    // Only window applications get this section, so in other programs the sections after it are
    // numbered one lower.
    if (info.WindowApplication) {
        log.Section(t(30));
        log.Item(t(31), Printable(info.FormClass), on(9));
        log.Item(t(32), Printable(info.FormText.substr(0, 256)), on(10));
        log.Item(t(33), Printable(info.ControlClass), on(11));
        log.Item(t(34), Printable(info.ControlText), on(12));
    }
    log.Section(t(35));
    log.Item(t(36), info.ComputerName, on(13));
    log.Item(t(37), info.UserName, on(14));
    log.Item(t(38), Megabytes(info.TotalMemory), on(15));
    log.Item(t(39), Megabytes(info.FreeMemory), on(16));
    log.Item(t(40), info.DiskKnown ? VelkorGigabytes(info.TotalDisk) + " Gb" : std::string(), on(17));
    log.Item(t(41), info.DiskKnown ? VelkorGigabytes(info.FreeDisk) + " Gb" : std::string(), on(18));
    log.Section(t(42));
    log.Item(t(43), info.OsType, on(19));
    log.Item(t(44), info.OsBuild, on(20));
    log.Item(t(45), info.OsUpdate, on(21));
    log.Item(t(46), info.OsLanguage, on(22));
    return std::string("VelkorLog 4.6") + CRLF + CRLF + log.Render();
}

std::string VelkorCallStackPart(const TVelkorReportInfo& info, const TVelkorModuleOptions& o) {
    std::vector<std::string> titles;
    for (int i = 47; i <= 52; ++i) titles.push_back(o.GetText(i));
    std::vector<std::vector<std::string>> rows;
    for (const auto& r : info.Stack) {
        // Only entries whose Kind is 2, 3 or 4 get a row. A line of 0 leaves its cell empty, and
        // the address column is at least 8 wide.
        if (r.Kind < 2 || r.Kind > 4) continue;
        rows.push_back({Hex8(r.Address), r.Module, r.Unit, r.Class, r.Procedure,
                        r.Line ? std::to_string(r.Line) : std::string()});
    }
    return o.GetText(7) + ":" + CRLF + Table(titles, rows, {8, 0, 0, 0, 0, 0}) + CRLF + CRLF;
}

std::string VelkorModulesPart(const TVelkorReportInfo& info, const TVelkorModuleOptions& o) {
    std::vector<std::string> titles;
    for (int i = 62; i <= 67; ++i) titles.push_back(o.GetText(i));
    std::vector<std::vector<std::string>> rows;
    for (const auto& m : info.Modules)
        rows.push_back({std::string(), FileNameOnly(m.FileName), m.Description, m.Version, std::to_string(m.Size),
                        FolderOf(m.FileName)});
    // The handle column is as wide as its widest hexadecimal value, at least 8.
    size_t hw = 8;
    char buf[32];
    // The handle column is as wide as the widest handle in hexadecimal, at least 8 and at least
    // its title. Each handle is zero-padded to that width.
    for (const auto& m : info.Modules) hw = std::max(hw, size_t(std::snprintf(buf, sizeof buf, "%X", unsigned(m.Handle))));
    hw = std::max(hw, titles[0].size());
    for (size_t k = 0; k < rows.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%0*X", int(hw), unsigned(info.Modules[k].Handle));
        rows[k][0] = buf;
    }
    return o.GetText(9) + ":" + CRLF + Table(titles, rows, {hw, 0, 0, 0, 0, 0});
}

std::string VelkorProcessorPart(const TVelkorReportInfo& info, const TVelkorModuleOptions& o) {
    const auto& r = info.Registers;
    auto reg = [&r](uint32_t v) { return r.Valid ? Hex8(v) : std::string("????    "); };
    std::string stackTitle = o.GetText(69) + ":";
    // 21 is the width of a stack cell, "XXXXXXXX: XXXXXXXX" and three spaces, so the code title
    // lines up with its column.
    if (stackTitle.size() < 21) stackTitle.append(21 - stackTitle.size(), ' ');
    std::string dump;
    if (info.DumpValid) {
        for (int i = 0; i < 16; ++i) {
            // Sixteen lines, each a little-endian dword of StackBytes at DumpStack + 4i beside the
            // 16 bytes of CodeBytes at DumpCode + 16i. Bytes outside 32 to 126 show as ".".
            uint32_t v = uint32_t(info.StackBytes[4 * i]) | uint32_t(info.StackBytes[4 * i + 1]) << 8 |
                         uint32_t(info.StackBytes[4 * i + 2]) << 16 | uint32_t(info.StackBytes[4 * i + 3]) << 24;
            dump += Hex8(info.DumpStack + 4 * i) + ": " + Hex8(v) + "   " + Hex8(info.DumpCode + 16 * i) + ": ";
            const uint8_t* b = info.CodeBytes + 16 * i;
            char hx[4];
            for (int k = 0; k < 16; ++k) {
                std::snprintf(hx, sizeof hx, "%02X ", b[k]);
                dump += hx;
            }
            dump += ' ';
            for (int k = 0; k < 16; ++k) dump += (b[k] < 32 || b[k] > 126) ? '.' : char(b[k]);
            dump += CRLF;
        }
    }
    return o.GetText(68) + ":\r\n-----------------------------\r\n" + "EAX: " + reg(r.Eax) + "   EDI: " + reg(r.Edi) +
           "\r\nEBX: " + reg(r.Ebx) + "   ESI: " + reg(r.Esi) + "\r\nECX: " + reg(r.Ecx) + "   ESP: " + reg(r.Esp) +
           "\r\nEDX: " + reg(r.Edx) + "   EIP: " + reg(r.Eip) + "\r\n\r\n" + stackTitle + o.GetText(70) +
           ":\r\n------------------   "
           "---------------------------------------------------------------------------\r\n" +
           dump;
}

std::string VelkorReportText(const TVelkorReportInfo& info, const TVelkorModuleOptions& o) {
    return VelkorGeneralPart(info, o) + CRLF + VelkorCallStackPart(info, o) + VelkorModulesPart(info, o) + CRLF +
           CRLF + VelkorProcessorPart(info, o);
}

bool VelkorReportItemValue(const std::string& report, const std::string& number, std::string& value) {
    // The key is an item line as TLogItem writes it, and its trailing space keeps "2.2" from
    // matching "2.20". The value is read after the next ": " because Render may pad before it.
    std::string key = std::string(CRLF) + "  " + number + " ";
    size_t p = report.find(key);
    if (p == std::string::npos) return false;
    size_t c = report.find(": ", p + key.size());
    if (c == std::string::npos) return false;
    size_t e = report.find(CRLF, c + 2);
    value = report.substr(c + 2, e == std::string::npos ? std::string::npos : e - (c + 2));
    return true;
}

bool VelkorIsDuplicate(const std::vector<std::string>& reports, const TVelkorReportInfo& info) {
    // A report is a duplicate only when all four values are found in one logged report and match;
    // a missing item means no match.
    const std::string want[4] = {VelkorReportAddress(info.ExceptionAddress), info.ExceptionModule,
                                 VelkorReportType(info), VelkorReportMessage(info)};
    static const char* const items[4] = {"2.2", "2.3", "2.4", "2.5"};
    for (const auto& r : reports) {
        bool same = true;
        for (int k = 0; k < 4 && same; ++k) {
            std::string v;
            same = VelkorReportItemValue(r, items[k], v) && v == want[k];
        }
        if (same) return true;
    }
    return false;
}

TLogFile::TLogFile(const std::string& fileName, size_t maxSize) : FFileName(fileName) {
    FILE* f = std::fopen(fileName.c_str(), "rb");
    if (!f) return;
    FExisted = true;
    // A log larger than we read keeps its newest reports: only its tail is read, from the
    // first report that begins inside it. The next save then writes the trimmed log.
    bool tail = false;
    // With maxSize 1000 and a 5000-byte file, only the last 1000 bytes are read. If that seek
    // fails, reading starts at the front, still capped at maxSize.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        tail = size < 0 || uint64_t(size) > maxSize;
        if (!tail || std::fseek(f, -long(maxSize), SEEK_END) != 0) std::fseek(f, 0, SEEK_SET);
    }
    std::string text;
    char buf[65536];
    size_t n;
    while (text.size() < maxSize && (n = std::fread(buf, 1, std::min(sizeof buf, maxSize - text.size()), f)) > 0)
        text.append(buf, n);
    std::fclose(f);
    if (tail) {
        // The first report in the tail is likely cut, so everything through the first closing run
        // and one CRLF after it is dropped. Without such a run the whole tail goes.
        static const std::string end = "\r\n\r\n\r\n\r\n";
        size_t e = text.find(end);
        size_t from = e == std::string::npos ? text.size() : e + end.size();
        if (text.compare(from, 2, CRLF) == 0) from += 2;
        text.erase(0, from);
    }
    FReports = Parse(text);
}

// Each report ends in four CRLFs and is kept with three of them. Parsing resumes after all four
// and one more CRLF if present, and text after the last run is dropped.
std::vector<std::string> TLogFile::Parse(const std::string& text) {
    static const std::string end = "\r\n\r\n\r\n\r\n";
    std::vector<std::string> reports;
    size_t pos = 0;
    for (;;) {
        size_t e = text.find(end, pos);
        if (e == std::string::npos) break;
        reports.push_back(text.substr(pos, e + 6 - pos));
        pos = e + 8;
        // The next report begins after the line break that ends this run.
        if (text.compare(pos, 2, CRLF) == 0) pos += 2;
    }
    return reports;
}

void TLogFile::Add(const std::string& report, int limit) {
    // At most limit - 1 older reports stay, the oldest going first, so with the new one there are
    // at most limit reports (only the new one when limit is at most 1). With limit 5 and 7 logged,
    // the newest 4 stay.
    size_t keep = limit > 1 ? size_t(limit) - 1 : 0;
    if (FReports.size() > keep) FReports.erase(FReports.begin(), FReports.end() - std::ptrdiff_t(keep));
    FReports.push_back(report + "\r\n\r\n\r\n\r\n");
}

std::string TLogFile::WholeText() const {
    std::string text;
    // Each report gets one more CRLF, so a parsed report with three line breaks is written back
    // with the four that close it.
    for (const auto& r : FReports) text += r + CRLF;
    return text;
}

bool TLogFile::Save(std::string& error) const {
    // Replaced whole through a temporary file: a failed save keeps the reports logged so far.
    try {
        SaveFileReplacing(FFileName, WholeText());
        return true;
    } catch (const std::exception& x) {
        error = x.what();
        return false;
    }
}
