// Reads an executable's line table and symbols through binutils and turns them into
// the crash reporter's debug data.
#pragma once

#include "crash/VelkorDebugData.h"

#include <string>
#include <vector>

struct TDebugSource {
    std::string Exe;
    std::string ToolPrefix;  // "i686-w64-mingw32-"
    std::string SourceRoot;  // unit names are made relative to it
    // Keep code that lies outside SourceRoot at every inline level (out-of-line library
    // templates, the runtime), one row per routine; left out by default.
    bool KeepLibraryCode = false;
    uint32_t ImageBase = 0;
    uint32_t CodeFirst = 0, CodeLast = 0;
};

struct TDebugTables {
    std::vector<TVelkorNameEntry> Names;
    std::vector<TVelkorUnitSource> Units;
};

// Throws std::runtime_error when a tool fails.
TDebugTables CollectDebugTables(const TDebugSource& src);

// Demangles a name as addr2line prints it (the target's leading underscore may be gone).
std::string DemangleSymbol(const std::string& name);
