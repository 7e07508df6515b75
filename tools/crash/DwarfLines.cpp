#include "DwarfLines.h"

#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <unordered_map>

namespace {

struct TRow {
    uint32_t Addr;
    int32_t Line;
    int File;
};

struct TSeq {
    std::vector<TRow> Rows;
    uint32_t End = 0;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Runs a command and hands each output line to `onLine`.
template <class F> void RunLines(const std::string& cmd, F onLine) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + cmd);
    char* buf = nullptr;
    size_t cap = 0;
    ssize_t n;
    while ((n = getline(&buf, &cap, p)) >= 0) {
        std::string line(buf, size_t(n));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        onLine(line);
    }
    free(buf);
    if (pclose(p) != 0) throw std::runtime_error("command failed: " + cmd);
}

std::string BaseName(const std::string& path) {
    size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

bool IsNumber(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// objdump --dwarf=decodedline: a line "path:" names the file of the rows after it when
// their first column is that file's base name; rows are "name line 0xaddress [view] [x]",
// and a line "-" ends a sequence.
std::vector<TSeq> ReadLineTable(const TDebugSource& src, std::vector<std::string>& files) {
    std::vector<TSeq> seqs;
    std::map<std::string, int> fileIds;
    std::map<std::string, std::string> fullByBase;
    auto intern = [&](const std::string& f) {
        auto it = fileIds.find(f);
        if (it != fileIds.end()) return it->second;
        files.push_back(f);
        return fileIds[f] = int(files.size() - 1);
    };
    std::string header;
    TSeq cur;
    RunLines(src.ToolPrefix + "objdump --dwarf=decodedline " + Quote(src.Exe), [&](const std::string& line) {
        if (line.empty()) return;
        std::istringstream ss(line);
        std::vector<std::string> tok;
        for (std::string t; ss >> t;) tok.push_back(t);
        size_t at = 0;
        for (size_t i = 2; i < tok.size() && !at; ++i)
            if (tok[i].rfind("0x", 0) == 0 && (IsNumber(tok[i - 1]) || tok[i - 1] == "-")) at = i;
        if (!at) {
            if (line.back() == ':' && line.find("Contents of") != 0) {
                header = line.substr(0, line.size() - 1);
                if (header.rfind("CU: ", 0) == 0) header = header.substr(4);
                fullByBase[BaseName(header)] = header;
            }
            return;
        }
        uint32_t addr = uint32_t(std::strtoul(tok[at].c_str(), nullptr, 16));
        if (tok[at - 1] == "-") {
            cur.End = addr;
            if (!cur.Rows.empty()) seqs.push_back(std::move(cur));
            cur = TSeq{};
            return;
        }
        std::string name = tok[0];
        for (size_t i = 1; i + 1 < at; ++i) name += " " + tok[i];
        std::string file = name;
        if (BaseName(header) == name) file = header;
        else if (fullByBase.count(name)) file = fullByBase[name];
        TRow row{addr, int32_t(std::atoi(tok[at - 1].c_str())), intern(file)};
        // Of several rows at one address the last one describes the code there.
        if (!cur.Rows.empty() && cur.Rows.back().Addr == addr) cur.Rows.back() = row;
        else cur.Rows.push_back(row);
    });
    return seqs;
}

struct TAddrInfo {
    std::string Function;
    std::string File; // empty when addr2line does not know it
};

// "/build/./x/y.c" -> "/build/x/y.c"
// "a/./b" and "a/x/../b" become "a/b": a compiler run from the build folder on a
// relative source path (a compiler cache does that) records "build/../src/x.cpp".
std::string CleanPath(const std::string& p) {
    if (p.empty()) return p;
    return std::filesystem::path(p).lexically_normal().generic_string();
}

// Function and full source path of each address, as addr2line reports them (objdump
// prints only base names for a unit's own files).
std::map<uint32_t, TAddrInfo> AddressInfo(const TDebugSource& src, const std::vector<uint32_t>& addrs) {
    char tmpl[] = "/tmp/vkdata-addrXXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    {
        std::string text;
        char buf[16];
        for (uint32_t a : addrs) {
            std::snprintf(buf, sizeof buf, "%x\n", a);
            text += buf;
        }
        if (write(fd, text.data(), text.size()) != ssize_t(text.size())) {
            close(fd);
            throw std::runtime_error("cannot write a temporary file");
        }
        close(fd);
    }
    std::map<uint32_t, TAddrInfo> names;
    size_t n = 0;
    try {
        RunLines(src.ToolPrefix + "addr2line -f -e " + Quote(src.Exe) + " < " + tmpl,
                 [&](const std::string& line) {
                     if (n / 2 < addrs.size()) {
                         TAddrInfo& info = names[addrs[n / 2]];
                         if (n % 2 == 0) {
                             info.Function = line;
                         } else {
                             std::string loc = line.substr(0, line.find(" (discriminator"));
                             size_t colon = loc.rfind(':');
                             std::string path = colon == std::string::npos ? loc : loc.substr(0, colon);
                             if (path != "??") info.File = CleanPath(path);
                         }
                     }
                     ++n;
                 });
    } catch (...) {
        unlink(tmpl);
        throw;
    }
    unlink(tmpl);
    return names;
}

bool UnderRoot(const TDebugSource& src, const std::string& file) {
    std::string root = src.SourceRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    return !root.empty() && CleanPath(file).rfind(root, 0) == 0;
}

std::string UnitName(const TDebugSource& src, const std::string& file) {
    std::string name = CleanPath(file);
    std::string root = src.SourceRoot;
    if (!root.empty() && root.back() != '/') root += '/';
    if (!root.empty() && name.rfind(root, 0) == 0) name = name.substr(root.size());
    if (name.size() > 255) name = name.substr(name.size() - 255);
    return name;
}

std::string Stem(const std::string& path) {
    std::string b = BaseName(path);
    size_t dot = b.rfind('.');
    return dot == std::string::npos ? b : b.substr(0, dot);
}

} // namespace

std::string DemangleSymbol(const std::string& name) { return VelkorDemangle(name); }

TDebugTables CollectDebugTables(const TDebugSource& src) {
    std::vector<std::string> files;
    std::vector<TSeq> seqs = ReadLineTable(src, files);
    const uint32_t rel0 = src.ImageBase + 4096;
    // Sequences of discarded code sit at address 0 and outside the code sections.
    seqs.erase(std::remove_if(seqs.begin(), seqs.end(), [&](const TSeq& s) {
                   return s.Rows.front().Addr < std::max(src.CodeFirst, rel0) || s.End > src.CodeLast ||
                          s.End <= s.Rows.front().Addr;
               }), seqs.end());
    std::sort(seqs.begin(), seqs.end(), [](const TSeq& a, const TSeq& b) { return a.Rows[0].Addr < b.Rows[0].Addr; });

    std::vector<uint32_t> addrs;
    for (const TSeq& s : seqs)
        for (const TRow& r : s.Rows) addrs.push_back(r.Addr);
    std::map<uint32_t, TAddrInfo> where = AddressInfo(src, addrs);
    std::map<std::string, int> fileIds;
    for (size_t i = 0; i < files.size(); ++i) fileIds[files[i]] = int(i);
    for (TSeq& s : seqs)
        for (TRow& r : s.Rows) {
            const std::string& path = where[r.Addr].File;
            if (path.empty()) continue;
            auto it = fileIds.find(path);
            if (it == fileIds.end()) {
                files.push_back(path);
                it = fileIds.emplace(path, int(files.size() - 1)).first;
            }
            r.File = it->second;
        }

    TDebugTables out;
    struct TRange { uint32_t First, End; int File; };
    std::vector<TRange> ranges;
    for (const TSeq& s : seqs) {
        size_t i = 0;
        while (i < s.Rows.size()) {
            size_t j = i;
            while (j < s.Rows.size() && s.Rows[j].File == s.Rows[i].File) ++j;
            uint32_t end = j < s.Rows.size() ? s.Rows[j].Addr : s.End;
            if (src.OnlySourceRoot && !UnderRoot(src, files[size_t(s.Rows[i].File)])) {
                i = j;
                continue;
            }
            TVelkorUnitSource u;
            u.Name = UnitName(src, files[size_t(s.Rows[i].File)]);
            u.Start = s.Rows[i].Addr - rel0;
            u.Size = end - s.Rows[i].Addr;
            std::string prev;
            for (size_t k = i; k < j; ++k) {
                TVelkorLineRow r;
                r.Address = s.Rows[k].Addr - rel0;
                r.Line = s.Rows[k].Line;
                std::string f = where[s.Rows[k].Addr].Function;
                if (f.empty()) f = "??";
                if (f != "??" && (k == i || f != prev)) r.Name = VelkorEntryName(DemangleSymbol(f));
                prev = f;
                u.Rows.push_back(std::move(r));
            }
            ranges.push_back({s.Rows[i].Addr, end, s.Rows[i].File});
            out.Units.push_back(std::move(u));
            i = j;
        }
    }

    // Name table: every code symbol that lies in a unit, as "Unit.Class.Method".
    struct TSym { uint32_t Addr; std::string Name; };
    std::vector<TSym> syms;
    RunLines(src.ToolPrefix + "nm -C " + Quote(src.Exe), [&](const std::string& line) {
        if (line.size() < 12 || line[8] != ' ' || line[10] != ' ') return;
        char type = line[9];
        if (type != 'T' && type != 't' && type != 'W' && type != 'w') return;
        // nm leaves the names of stdcall routines mangled.
        std::string name = VelkorDemangle(line.substr(11));
        // Split-off cold parts are no entry points.
        if (name.empty() || name[0] == '.' || name.find("[clone .cold") != std::string::npos) return;
        syms.push_back({uint32_t(std::strtoul(line.substr(0, 8).c_str(), nullptr, 16)), name});
    });
    std::sort(syms.begin(), syms.end(), [](const TSym& a, const TSym& b) { return a.Addr < b.Addr; });
    for (size_t i = 0; i < syms.size(); ++i) {
        const TSym& s = syms[i];
        auto it = std::upper_bound(ranges.begin(), ranges.end(), s.Addr,
                                   [](uint32_t a, const TRange& r) { return a < r.First; });
        if (it == ranges.begin()) continue;
        --it;
        if (s.Addr >= it->End) continue;
        TVelkorNameEntry e;
        e.FullName = Stem(files[size_t(it->File)]) + "." + VelkorEntryName(s.Name);
        e.Address = s.Addr - rel0;
        e.Size = i + 1 < syms.size() ? syms[i + 1].Addr - s.Addr : 0;
        out.Names.push_back(std::move(e));
    }
    return out;
}
