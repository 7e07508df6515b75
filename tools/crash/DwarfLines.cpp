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

// One level of the inline chain at an address: the routine and where in it.
struct TFrame {
    std::string Function; // mangled, "??" when unknown
    std::string File;     // empty when addr2line does not know it
    int32_t Line = 0;
};

// "/build/./x/y.c" -> "/build/x/y.c"
// "a/./b" and "a/x/../b" become "a/b": a compiler run from the build folder on a
// relative source path (a compiler cache does that) records "build/../src/x.cpp".
std::string CleanPath(const std::string& p) {
    if (p.empty()) return p;
    return std::filesystem::path(p).lexically_normal().generic_string();
}

bool IsAddressLine(const std::string& s) {
    return s.size() >= 3 && s[0] == '0' && s[1] == 'x' &&
           std::all_of(s.begin() + 2, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The inline chain of each address as addr2line reports it, innermost routine first; the
// last level is the routine the code was compiled in. (objdump prints only base names for
// a unit's own files, addr2line full paths.)
std::map<uint32_t, std::vector<TFrame>> AddressInfo(const TDebugSource& src, const std::vector<uint32_t>& addrs) {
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
    std::map<uint32_t, std::vector<TFrame>> chains;
    std::vector<TFrame>* cur = nullptr;
    enum { wantAddress, wantFunction, wantLocation } want = wantAddress;
    try {
        // -a starts each address's chain with the address itself; -i adds a function and
        // location line for every routine the code was inlined into.
        RunLines(src.ToolPrefix + "addr2line -a -f -i -e " + Quote(src.Exe) + " < " + tmpl,
                 [&](const std::string& line) {
                     if (want != wantLocation && IsAddressLine(line) && (want == wantAddress || !cur->empty())) {
                         cur = &chains[uint32_t(std::strtoul(line.c_str(), nullptr, 16))];
                         want = wantFunction;
                     } else if (want == wantFunction) {
                         cur->push_back(TFrame{line, std::string(), 0});
                         want = wantLocation;
                     } else if (want == wantLocation) {
                         std::string loc = line.substr(0, line.find(" (discriminator"));
                         size_t colon = loc.rfind(':');
                         std::string path = colon == std::string::npos ? loc : loc.substr(0, colon);
                         if (path != "??") cur->back().File = CleanPath(path);
                         if (colon != std::string::npos) cur->back().Line = std::atoi(loc.c_str() + colon + 1);
                         want = wantFunction;
                     }
                 });
    } catch (...) {
        unlink(tmpl);
        throw;
    }
    unlink(tmpl);
    return chains;
}

std::string WithSlash(std::string root) {
    if (!root.empty() && root.back() != '/') root += '/';
    return root;
}

// The path of `file` inside the source tree, or "" when it is no file of ours. A file
// compiled in another checkout of the same sources (a shared compiler cache hands out
// its objects) counts as ours when the same relative path exists here.
std::string SourceTreePath(const TDebugSource& src, const std::string& file,
                           std::map<std::string, std::string>& cache) {
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    std::string name = CleanPath(file), root = WithSlash(src.SourceRoot), out;
    if (!root.empty() && name.rfind(root, 0) == 0) {
        out = name.substr(root.size());
    } else if (!root.empty() && !name.empty() && name[0] == '/') {
        // Longest tail with a folder part that names an existing file here.
        for (size_t sep = name.find('/', 1); sep != std::string::npos && out.empty(); sep = name.find('/', sep + 1)) {
            std::string tail = name.substr(sep + 1);
            if (tail.find('/') == std::string::npos) break;
            std::error_code ec;
            if (std::filesystem::is_regular_file(root + tail, ec)) out = tail;
        }
    }
    return cache[file] = out;
}

// A short name for a file outside the source tree: a header by the path it is included
// as ("bits/stl_vector.h", "winnt.h"), anything else by its base name.
std::string LibraryUnitName(const std::string& file) {
    std::string name = CleanPath(file);
    size_t inc = name.rfind("/include/");
    if (inc == std::string::npos) return BaseName(name);
    name = name.substr(inc + 9);
    if (name.rfind("c++/", 0) == 0) {
        name = name.substr(4);
        size_t sep = name.find('/');
        if (sep != std::string::npos && IsNumber(name.substr(0, sep))) name = name.substr(sep + 1);
    }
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
    if (seqs.empty())
        throw std::runtime_error("no line table in " + src.Exe + " (linked without debug information, or stripped)");
    std::sort(seqs.begin(), seqs.end(), [](const TSeq& a, const TSeq& b) { return a.Rows[0].Addr < b.Rows[0].Addr; });

    std::vector<uint32_t> addrs;
    for (const TSeq& s : seqs)
        for (const TRow& r : s.Rows) addrs.push_back(r.Addr);
    std::map<uint32_t, std::vector<TFrame>> chains = AddressInfo(src, addrs);
    std::map<std::string, std::string> treePaths;

    // Each row as a report shows it. Code inlined from a library header into our code
    // counts as the line of ours it was inlined into: that line is what a reader of the
    // report can act on, and it keeps our routines in one piece. Code that is library code
    // at every level (an out-of-line template, the runtime) keeps one row per routine, under
    // the header's short name, when asked for; by default it is left out, since the
    // report's next row, in our code, names the call that led there, and the long
    // template names of library routines would make up most of the data.
    struct TPlaced {
        uint32_t Addr;
        std::string Unit;
        int32_t Line;
        std::string Function; // mangled
        bool Library;
    };
    TDebugTables out;
    struct TRange { uint32_t First, End; std::string Unit; };
    std::vector<TRange> ranges;
    for (const TSeq& s : seqs) {
        std::vector<TPlaced> rows;
        for (const TRow& r : s.Rows) {
            const std::vector<TFrame>& chain = chains[r.Addr];
            TPlaced p{r.Addr, std::string(), r.Line, "??", true};
            for (const TFrame& f : chain) {
                std::string ours = f.File.empty() ? std::string() : SourceTreePath(src, f.File, treePaths);
                if (!ours.empty()) {
                    p = {r.Addr, ours, f.Line, f.Function, false};
                    break;
                }
            }
            if (p.Library) {
                if (!chain.empty()) {
                    p.Function = chain.front().Function;
                    if (!chain.front().File.empty()) {
                        p.Unit = LibraryUnitName(chain.front().File);
                        p.Line = chain.front().Line;
                    }
                }
                if (p.Unit.empty()) p.Unit = LibraryUnitName(files[size_t(r.File)]);
                if (!src.KeepLibraryCode) p.Unit.clear(); // left out
            }
            if (!rows.empty()) {
                const TPlaced& prev = rows.back();
                // A row that tells nothing new adds nothing: the one before covers it.
                bool same = prev.Unit == p.Unit && prev.Function == p.Function &&
                            (p.Library || prev.Line == p.Line);
                if (same) continue;
            }
            rows.push_back(std::move(p));
        }
        size_t i = 0;
        while (i < rows.size()) {
            size_t j = i;
            while (j < rows.size() && rows[j].Unit == rows[i].Unit) ++j;
            uint32_t end = j < rows.size() ? rows[j].Addr : s.End;
            if (rows[i].Unit.empty()) {
                i = j;
                continue;
            }
            TVelkorUnitSource u;
            u.Name = rows[i].Unit.size() > 255 ? rows[i].Unit.substr(rows[i].Unit.size() - 255) : rows[i].Unit;
            u.Start = rows[i].Addr - rel0;
            u.Size = end - rows[i].Addr;
            for (size_t k = i; k < j; ++k) {
                TVelkorLineRow r;
                r.Address = rows[k].Addr - rel0;
                r.Line = rows[k].Line;
                const std::string& f = rows[k].Function;
                if (f != "??" && (k == i || f != rows[k - 1].Function)) r.Name = VelkorEntryName(DemangleSymbol(f));
                u.Rows.push_back(std::move(r));
            }
            ranges.push_back({rows[i].Addr, end, u.Name});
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
        e.FullName = Stem(it->Unit) + "." + VelkorEntryName(s.Name);
        e.Address = s.Addr - rel0;
        e.Size = i + 1 < syms.size() ? syms[i + 1].Addr - s.Addr : 0;
        out.Names.push_back(std::move(e));
    }
    return out;
}
