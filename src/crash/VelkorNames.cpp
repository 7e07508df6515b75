// Names of routines: C++ names as line-table entries carry them, and exported names.
#include "crash/VelkorDebugData.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

// ---- names of C++ routines ----

std::string VelkorEntryName(const std::string& demangled) {
    // Everything from the first " [clone" on is cut, so "f(int) [clone .cold]" becomes "f(int)"
    // before any other step.
    std::string s = demangled.substr(0, demangled.find(" [clone"));
    // Drop parameter lists (but not the parentheses of "operator()").
    std::string t;
    // angle counts open template brackets, so parentheses inside template arguments such as "F<int
    // (char)>" are copied and only top-level parameter lists are dropped.
    int angle = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '<') ++angle;
        else if (c == '>' && angle > 0) --angle;
        // "(anonymous namespace)" is copied whole so its parentheses are not taken for a parameter
        // list: "(anonymous namespace)::f(int)" gives "(anonymous namespace)::f".
        static const std::string anon = "(anonymous namespace)";
        if (s.compare(i, anon.size(), anon) == 0) {
            t += anon;
            i += anon.size() - 1;
            continue;
        }
        // A top-level "(" opens a parameter list unless the text so far ends in "operator": in
        // "S::operator()(int)" the first pair is kept and "(int)" is dropped.
        if (c == '(' && angle == 0 && !(t.size() >= 8 && t.compare(t.size() - 8, 8, "operator") == 0)) {
            // Skips to the matching ")" while counting nested pairs; the outer loop's ++i then
            // steps past it. An unbalanced list runs i to the end, which drops the rest.
            int depth = 0;
            for (; i < s.size(); ++i) {
                if (s[i] == '(') ++depth;
                else if (s[i] == ')' && --depth == 0) break;
            }
            continue;
        }
        t += c;
    }
    // Each suffix in turn is removed as often as it ends the text, so "S::f const" becomes "S::f".
    for (const char* suffix : {" const", " volatile", " &&", " &"}) {
        std::string sf = suffix;
        while (t.size() > sf.size() && t.compare(t.size() - sf.size(), sf.size(), sf) == 0)
            t.resize(t.size() - sf.size());
    }
    // Drop a return type: text up to the last top-level space, unless that space
    // belongs to "operator new" and the like.
    size_t cut = std::string::npos;
    angle = 0; // now counts "(anonymous namespace)" and "operator()" too
    for (size_t i = 0; i < t.size(); ++i) {
        // Spaces inside brackets do not count, nor one that directly follows "operator":
        // "std::vector<int> ns::make" is cut at the space after ">" and gives "ns::make", while
        // "operator new" keeps its space.
        if (t[i] == '<' || t[i] == '(') ++angle;
        else if ((t[i] == '>' || t[i] == ')') && angle > 0) --angle;
        else if (t[i] == ' ' && angle == 0 && !(i >= 8 && t.compare(i - 8, 8, "operator") == 0)) cut = i;
    }
    if (cut != std::string::npos) t = t.substr(cut + 1);
    // Split class and method at the last top-level "::".
    size_t split = std::string::npos;
    angle = 0;
    // Only a "::" outside brackets splits. "ns::S<a::b>::f" gives class "ns::S<a::b>" and
    // procedure "f"; with no "::" the class stays empty.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == '<' || t[i] == '(') ++angle;
        else if ((t[i] == '>' || t[i] == ')') && angle > 0) --angle;
        else if (angle == 0 && t[i] == ':' && t[i + 1] == ':') split = i;
    }
    std::string cls = split == std::string::npos ? std::string() : t.substr(0, split);
    std::string proc = split == std::string::npos ? t : t.substr(split + 2);
    // A dot joins class and procedure in the result, so a dot inside either part becomes "_".
    std::replace(cls.begin(), cls.end(), '.', '_');
    std::replace(proc.begin(), proc.end(), '.', '_');
    std::string name = cls.empty() ? proc : cls + "." + proc;
    if (name.size() > 255) name.resize(255);
    return name;
}

// ---- exported names ----

namespace {

// Splits at every dot and keeps empty parts: "a..b" gives "a", "", "b", and text without a dot
// gives one part.
std::vector<std::string> SplitDots(const std::string& s) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t dot = s.find('.', from);
        parts.push_back(s.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
        if (dot == std::string::npos) return parts;
        from = dot + 1;
    }
}

void FixProcedure(std::string& proc) {
    if (!proc.empty() && proc[0] == '@') proc[0] = '_';
}

// The first part plus ".src" is the unit, the last is the procedure, and those between, joined by
// dots, are the class. "U.C.M" gives "U.src", "C" and "M"; two parts leave the class empty.
bool SplitDotted(const std::string& name, TVelkorDebugInfo& info) {
    std::vector<std::string> parts = SplitDots(name);
    info.UnitName = parts.front() + ".src";
    info.ProcedureName = parts.back();
    info.ClassName.clear();
    for (size_t i = 1; i + 1 < parts.size(); ++i) {
        if (!info.ClassName.empty()) info.ClassName += '.';
        info.ClassName += parts[i];
    }
    FixProcedure(info.ProcedureName);
    info.Kind = dikExport;
    return true;
}

} // namespace

bool VelkorParseExportName(const std::string& name, TVelkorDebugInfo& info) {
    if (name.empty()) return false;
    // Without a leading "@", the text before the first "@" is the name, so "Name@8" gives "Name".
    // A dotted name is split, and a name starting with "?" is rejected.
    if (name[0] != '@') {
        std::string cut = name.substr(0, name.find('@'));
        if (cut.find('.') != std::string::npos) return SplitDotted(cut, info);
        if (name[0] == '?' || cut.empty()) return false;
        info.ProcedureName = cut;
        FixProcedure(info.ProcedureName);
        info.Kind = dikProcedure;
        return true;
    }
    // A name starting with "@" must hold a "$" and must not start with "@$". The text between the
    // "@" and the first "$" is the name: "@U@C@M$qv" gives "U@C@M", then "U.C.M".
    if (name.compare(0, 2, "@$") == 0 || name.find('$') == std::string::npos) return false;
    std::string s = name.substr(1, name.find('$') - 1);
    if (!s.empty() && s.back() == '@') s.pop_back();
    size_t dd = s.find("@@");
    // In "@@" the second "@" becomes "_", so it is not a separator: "A@@B" gives "A._B".
    if (dd != std::string::npos) s[dd + 1] = '_';
    for (char& c : s) if (c == '@') c = '.';
    if (s.empty()) return false;
    if (s.find('.') != std::string::npos) return SplitDotted(s, info);
    info.ProcedureName = s;
    FixProcedure(info.ProcedureName);
    info.Kind = dikProcedure;
    return true;
}

// ---- symbol names ----

std::string VelkorDemangle(const std::string& symbol) {
    // A stdcall (or fastcall, "@" first) routine's symbol carries the size of its
    // arguments ("@16"), which is no part of its name: the demangler rejects a C++ name
    // while it is there.
    std::string name = symbol;
    // The suffix is dropped only when the "@" is not the first character and only digits follow
    // it, with at least one: "_Z1fi@8" gives "_Z1fi", and "@f@8" gives "f".
    size_t at = name.rfind('@');
    if (at != std::string::npos && at > 0 && at + 1 < name.size() &&
        std::all_of(name.begin() + std::ptrdiff_t(at) + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        name.resize(at);
        if (name.size() > 1 && name[0] == '@') name.erase(0, 1);
    }
    // __cxa_demangle returns a malloc'd buffer, so it is freed with free on both paths; a non-zero
    // status means the name was not accepted.
    auto tryDemangle = [](const std::string& m, std::string& out) {
        int status = 0;
        char* d = abi::__cxa_demangle(m.c_str(), nullptr, nullptr, &status);
        if (status != 0 || !d) {
            std::free(d);
            return false;
        }
        out = d;
        std::free(d);
        return true;
    };
    std::string out;
    // Tried in turn: "_Z..." as it is, "__Z..." with one leading underscore removed, "Z..." with
    // one added. When none demangles, the name is returned with only its size suffix stripped.
    if (name.rfind("_Z", 0) == 0 && tryDemangle(name, out)) return out;
    if (name.rfind("__Z", 0) == 0 && tryDemangle(name.substr(1), out)) return out;
    if (name.rfind("Z", 0) == 0 && tryDemangle("_" + name, out)) return out;
    return name;
}
