// vkdata: writes and inspects the crash reporter's option blocks and debug data.
//
//   vkdata embed <exe> [--options file] [--source-root dir] [--tool-prefix p] [--strip]
//                [--keep-library-code]
//       appends the option block with the executable's debug data to <exe> (an appended
//       block already there is replaced). The data comes from the DWARF line table and
//       symbols of <exe>; --strip then strips <exe> (debug sections and symbols) before
//       the block is appended, so the block is not lost to a later strip. Library code
//       inlined into ours counts as the line of ours it was inlined into; library code
//       outside ours is left out unless --keep-library-code is given
//   vkdata block <out> [--options file]
//       writes a resource-form option block without debug data (for an .rc file)
//   vkdata dump <exe-or-block> [--texts] [--units] [--names]
//       prints the option set as options-file lines, then the debug data's size
//   vkdata resolve <exe> <hex address>...
//       prints address, unit, class, procedure and line, tab-separated ("?" when unknown)
//
// An options file holds Key=Value lines naming option members (MailTo=..., SendMode=2,
// Text3=...); "\r" and "\n" in values stand for CR and LF; Filter=Class|Message adds a
// filter pair; lines starting with "#" are comments.

#include "DwarfLines.h"
#include "PeImage.h"

#include "crash/VelkorDebugData.h"
#include "crash/VelkorOptionBlock.h"
#include "crash/VelkorStream.h"
#include "crash/VelkorTypes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

namespace {

std::string Unescape(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size() && (v[i + 1] == 'r' || v[i + 1] == 'n' || v[i + 1] == '\\')) {
            out += v[i + 1] == 'r' ? '\r' : v[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += v[i];
        }
    }
    return out;
}

using TSetter = std::function<void(TVelkorModuleOptions&, const std::string&)>;

// Base 0 accepts "0x10" as 16 and "010" as octal 8. Text that is not a number gives 0, with no
// error.
long Num(const std::string& v) { return std::strtol(v.c_str(), nullptr, 0); }

// The map is built once, on first use. STR and U8 expand to lambdas that call Set<Name>. U8 values
// are cast to uint8_t, so 300 is stored as 44.
const std::map<std::string, TSetter>& Setters() {
    using O = TVelkorModuleOptions;
    using S = const std::string&;
#define STR(N) {#N, [](O& o, S v) { o.Set##N(v); }}
#define U8(N) {#N, [](O& o, S v) { o.Set##N(uint8_t(Num(v))); }}
    static const std::map<std::string, TSetter> m = {
        STR(MailFrom), STR(SmtpHost), STR(SmtpUserID), STR(SmtpPassword), STR(FreezeMessage),
        STR(OutputPath), STR(MailTo), STR(MailSubject), STR(MailMessage),
        U8(TerminateRestarts), U8(FreezeActive), U8(CustomDialogStyle), U8(ActivateFlag),
        U8(FiltersActive), U8(ShowDialog), U8(LogInMailBody), U8(AttachScreenshot),
        U8(ShowSmtpProgress), U8(TerminateButtonShown), U8(SaveLog), U8(SendWholeLog),
        U8(LogFlags), U8(FirstTab), U8(SendMode),
        {"SmtpPort", [](O& o, S v) { o.SetSmtpPort(uint16_t(Num(v))); }},
        {"FreezeTimeout", [](O& o, S v) { o.SetFreezeTimeout(int32_t(Num(v))); }},
        {"MaxLogEntries", [](O& o, S v) { o.SetMaxLogEntries(int32_t(Num(v))); }},
        {"TerminateAfter", [](O& o, S v) { o.SetTerminateAfter(int32_t(Num(v))); }},
        {"ReportItems", [](O& o, S v) { o.SetReportItems(uint32_t(std::strtoul(v.c_str(), nullptr, 0))); }},
        {"Filter", [](O& o, S v) {
             // A value without '|' becomes a class with an empty message. Both lists get one entry
             // on each Filter line, which keeps them paired index by index. Repeated lines add
             // repeated pairs.
             size_t bar = v.find('|');
             auto c = o.FilterClasses();
             auto m2 = o.FilterMessages();
             c.push_back(v.substr(0, bar));
             m2.push_back(bar == std::string::npos ? std::string() : v.substr(bar + 1));
             o.SetFilterClasses(c);
             o.SetFilterMessages(m2);
         }},
    };
#undef STR
#undef U8
    return m;
}

// Line numbers count every line read, including comments and blank lines, so the error messages
// point at the real line in the file.
void LoadOptionsFile(const std::string& path, TVelkorModuleOptions& o) {
    std::ifstream f(path);
    if (!f) throw std::runtime_error("cannot open options file " + path);
    std::string line;
    int no = 0;
    while (std::getline(f, line)) {
        ++no;
        // Drops the CR of CRLF line endings, so Windows-edited files parse the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) throw std::runtime_error(path + ":" + std::to_string(no) + ": no '='");
        std::string key = line.substr(0, eq), value = Unescape(line.substr(eq + 1));
        // "Text" followed by a digit is a text slot and never reaches the Setters map. "Text3"
        // goes to slot 3, and the index must be below VelkorTextCount.
        if (key.rfind("Text", 0) == 0 && key.size() > 4 && std::isdigit(static_cast<unsigned char>(key[4]))) {
            int i = std::atoi(key.c_str() + 4);
            if (i < 0 || i >= VelkorTextCount) throw std::runtime_error(path + ": no text " + key);
            o.SetText(i, value);
            continue;
        }
        auto it = Setters().find(key);
        if (it == Setters().end()) throw std::runtime_error(path + ":" + std::to_string(no) + ": unknown key " + key);
        it->second(o, value);
    }
}

// Unix seconds become fractional days plus 25569. For example, t = 86400 gives 25570.0.
// SOURCE_DATE_EPOCH, when set, replaces the clock.
double NowStamp() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); // reproducible builds
    double t = epoch ? std::atof(epoch) : double(std::time(nullptr));
    return t / 86400.0 + 25569.0;
}

// Pos holds the positional arguments and Opt the "--" options. A valueless flag is stored with an
// empty value, and Flag only tests presence.
struct TArgs {
    std::vector<std::string> Pos;
    std::map<std::string, std::string> Opt;
    bool Flag(const std::string& f) const { return Opt.count(f) != 0; }
};

// Starts at 2 to skip the program name and the mode. The five listed flags take no value. Any
// other "--x" takes the next argument as its value, but as the last argument it becomes
// positional.
TArgs ParseArgs(int argc, char** argv) {
    TArgs a;
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        if (s == "--units" || s == "--names" || s == "--texts" || s == "--strip" || s == "--keep-library-code")
            a.Opt.emplace(s, std::string());
        else if (s.rfind("--", 0) == 0 && i + 1 < argc) a.Opt[s] = argv[++i];
        else a.Pos.push_back(s);
    }
    return a;
}

// Wraps the string in single quotes for the shell. Each embedded quote becomes '\'' so that "it's"
// turns into 'it'\''s'.
std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The file without an appended block (when it has one).
std::vector<uint8_t> WithoutAppendedBlock(std::vector<uint8_t> file) {
    // The last 8 bytes give the appended block's length, or 0 when there is none. A nonzero length
    // that fits is cut off together with those 8 bytes. For example, 1000 bytes with a length of
    // 200 leaves 792.
    if (file.size() >= 8) {
        uint32_t b = VelkorAppendedBlockLength(file.data() + file.size() - 8);
        if (b && b <= file.size() - 8) file.resize(file.size() - 8 - b);
    }
    return file;
}

struct TLoaded {
    TVelkorModuleOptions Options{"", 1};
    TVelkorOptionBlockData Block;
    uint32_t ImageBase = 0;
};

// A file starting with these four bytes is read as a resource-form block, and ImageBase stays 0.
// Anything else must parse as PE32, otherwise Parse throws. Returns false when the file holds no
// block.
bool LoadBlock(const std::string& path, TLoaded& l) {
    std::vector<uint8_t> file = ReadWholeFile(path);
    if (file.size() >= 4 && file[0] == 0x10 && file[1] == 0xAB && file[2] == 0x0F && file[3] == 0)
        return ReadVelkorResourceBlock(file.data(), file.size(), l.Options, l.Block);
    TPeImage pe;
    pe.Parse(file);
    l.ImageBase = pe.ImageBase;
    l.Options.SetModuleFileName(path);
    return ReadVelkorAppendedBlock(file.data(), file.size(), l.Options, l.Block);
}

// Builds the debug data from the executable's DWARF and symbols, optionally strips the executable,
// then appends a fresh option block.
int Embed(const TArgs& a) {
    if (a.Pos.size() != 1) throw std::runtime_error("embed: one executable expected");
    const std::string exe = a.Pos[0];
    std::vector<uint8_t> file = WithoutAppendedBlock(ReadWholeFile(exe));
    // CollectDebugTables and strip read the executable from disk, so an old block is removed from
    // the file itself first. The second read only detects whether one was there.
    if (file.size() != ReadWholeFile(exe).size()) WriteWholeFile(exe, file); // tools read it next
    TPeImage pe;
    pe.Parse(file);
    TDebugSource src;
    src.Exe = exe;
    src.ToolPrefix = a.Opt.count("--tool-prefix") ? a.Opt.at("--tool-prefix") : "i686-w64-mingw32-";
    src.SourceRoot = a.Opt.count("--source-root") ? a.Opt.at("--source-root") : "";
    src.KeepLibraryCode = a.Flag("--keep-library-code");
    src.ImageBase = pe.ImageBase;
    if (!pe.CodeRange(src.CodeFirst, src.CodeLast)) throw std::runtime_error("no code section");
    TDebugTables tables = CollectDebugTables(src);
    // Debug data is built before stripping, because strip removes the sections and symbols it
    // comes from.
    std::vector<uint8_t> debug = MakeVelkorDebugData(tables.Names, tables.Units);
    if (a.Flag("--strip")) {
        // The shipped program needs none of the DWARF sections or symbols read above.
        std::string cmd = src.ToolPrefix + "strip --strip-all " + ShellQuote(exe);
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("command failed: " + cmd);
        // strip rewrote the file, so the buffer from before is stale. The block must be appended
        // to the stripped bytes.
        file = ReadWholeFile(exe);
    }
    TVelkorModuleOptions options(exe, 1);
    if (a.Opt.count("--options")) LoadOptionsFile(a.Opt.at("--options"), options);
    std::vector<uint8_t> block = MakeVelkorAppendedBlock(options, debug, NowStamp());
    file.insert(file.end(), block.begin(), block.end());
    WriteWholeFile(exe, file);
    std::printf("vkdata: %s: %zu units, %zu names, %zu bytes of debug data\n", exe.c_str(),
                tables.Units.size(), tables.Names.size(), debug.size());
    return 0;
}

// Writes a resource-form block with an empty debug data list and an options object without a
// module name.
int Block(const TArgs& a) {
    if (a.Pos.size() != 1) throw std::runtime_error("block: one output file expected");
    TVelkorModuleOptions options("", 1);
    if (a.Opt.count("--options")) LoadOptionsFile(a.Opt.at("--options"), options);
    WriteWholeFile(a.Pos[0], MakeVelkorResourceBlock(options, {}, NowStamp()));
    return 0;
}

// Inverse of Unescape, so dump output can be read back as an options file.
std::string Escape(const std::string& v) {
    std::string out;
    for (char c : v) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// The option set as Key=Value lines, the form an options file takes.
void PrintOptions(const TVelkorModuleOptions& o, bool texts) {
    auto str = [](const char* k, const std::string& v) { std::printf("%s=%s\n", k, Escape(v).c_str()); };
    auto num = [](const char* k, long long v) { std::printf("%s=%lld\n", k, v); };
    str("MailFrom", o.MailFrom());
    str("SmtpHost", o.SmtpHost());
    str("SmtpUserID", o.SmtpUserID());
    str("SmtpPassword", o.SmtpPassword());
    num("SmtpPort", o.SmtpPort());
    num("TerminateRestarts", o.TerminateRestarts());
    num("FreezeActive", o.FreezeActive());
    num("FreezeTimeout", o.FreezeTimeout());
    str("FreezeMessage", o.FreezeMessage());
    num("CustomDialogStyle", o.CustomDialogStyle());
    std::printf("ReportItems=0x%08x\n", o.ReportItems());
    num("ActivateFlag", o.ActivateFlag());
    num("FiltersActive", o.FiltersActive());
    num("ShowDialog", o.ShowDialog());
    num("LogInMailBody", o.LogInMailBody());
    num("AttachScreenshot", o.AttachScreenshot());
    num("ShowSmtpProgress", o.ShowSmtpProgress());
    num("TerminateButtonShown", o.TerminateButtonShown());
    num("SaveLog", o.SaveLog());
    num("SendWholeLog", o.SendWholeLog());
    num("LogFlags", o.LogFlags());
    num("FirstTab", o.FirstTab());
    num("MaxLogEntries", o.MaxLogEntries());
    num("TerminateAfter", o.TerminateAfter());
    str("OutputPath", o.OutputPath());
    str("MailTo", o.MailTo());
    str("MailSubject", o.MailSubject());
    str("MailMessage", o.MailMessage());
    num("SendMode", o.SendMode());
    for (size_t i = 0; i < o.FilterClasses().size(); ++i)
        std::printf("Filter=%s|%s\n", Escape(o.FilterClasses()[i]).c_str(),
                    Escape(i < o.FilterMessages().size() ? o.FilterMessages()[i] : std::string()).c_str());
    if (texts)
        for (int i = 0; i < VelkorTextCount; ++i) std::printf("Text%d=%s\n", i, Escape(o.GetText(i)).c_str());
}

// Returns 1 when the file has no block. The debug data is decoded with the block's own version.
int Dump(const TArgs& a) {
    if (a.Pos.size() != 1) throw std::runtime_error("dump: one file expected");
    TLoaded l;
    if (!LoadBlock(a.Pos[0], l)) {
        std::printf("no option block\n");
        return 1;
    }
    std::printf("version %u\nstamp %.6f\n", l.Block.Version, l.Block.Stamp);
    PrintOptions(l.Options, a.Flag("--texts"));
    TVelkorDebugData dd(l.Block.DebugData.data(), l.Block.DebugData.size(), l.Block.Version);
    auto units = dd.Units();
    auto names = dd.Names();
    std::printf("debug data %zu bytes, %zu units, %zu names\n", l.Block.DebugData.size(), units.size(), names.size());
    if (a.Flag("--units"))
        for (const auto& u : units) std::printf("unit %08x %6u %s\n", u.Start, u.Size, u.Name.c_str());
    if (a.Flag("--names"))
        for (const auto& n : names) std::printf("name %08x %6u %s\n", n.Address, n.Size, n.FullName.c_str());
    return 0;
}

// Addresses are read as hex, with or without "0x", and unparsable text becomes 0. Lookup gets the
// image base from the PE headers, which is 0 for a resource block. Each address prints one line,
// "?" when it is not found.
int Resolve(const TArgs& a) {
    if (a.Pos.size() < 1) throw std::runtime_error("resolve: executable expected");
    TLoaded l;
    if (!LoadBlock(a.Pos[0], l)) throw std::runtime_error("no option block in " + a.Pos[0]);
    TVelkorDebugData dd(l.Block.DebugData.data(), l.Block.DebugData.size(), l.Block.Version);
    for (size_t i = 1; i < a.Pos.size(); ++i) {
        uint32_t addr = uint32_t(std::strtoul(a.Pos[i].c_str(), nullptr, 16));
        TVelkorDebugInfo info;
        if (dd.Lookup(l.ImageBase, addr, info))
            std::printf("0x%08x\t%s\t%s\t%s\t%d\n", addr, info.UnitName.c_str(), info.ClassName.c_str(),
                        info.ProcedureName.c_str(), info.Line);
        else
            std::printf("0x%08x\t?\n", addr);
    }
    return 0;
}

} // namespace

// Exit code 2 means usage error, unknown mode or any exception. Dump returns 1 when there is no
// block, and 0 means success. Arguments are parsed before the mode is checked.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vkdata embed|block|dump|resolve ...\n");
        return 2;
    }
    std::string mode = argv[1];
    try {
        TArgs a = ParseArgs(argc, argv);
        if (mode == "embed") return Embed(a);
        if (mode == "block") return Block(a);
        if (mode == "dump") return Dump(a);
        if (mode == "resolve") return Resolve(a);
        std::fprintf(stderr, "vkdata: unknown mode %s\n", mode.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vkdata: %s\n", e.what());
    }
    return 2;
}
