// Debug data of a module (carried in its option block): a name table of procedures and
// per-unit line tables, the reader that resolves addresses, and the writer used at build
// time. Relative addresses count from the module handle + 4096. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TVelkorModuleInfo;

// Kinds of a resolved address; only 2 to 4 are printed.
enum : uint8_t {
    dikNone = 0,       // no module found
    dikModule = 1,     // module only
    dikProcedure = 2,  // procedure name only
    dikExport = 3,     // unit, class and procedure from an exported name
    dikDebugData = 4,  // unit, class, procedure and line from debug data
};

struct TVelkorDebugInfo {
    uint8_t Kind = dikNone;
    TVelkorModuleInfo* Module = nullptr; // borrowed from the module list
    uint32_t Address = 0;
    std::string UnitName;
    std::string ClassName;
    std::string ProcedureName;
    int32_t Line = 0;
};

// Read-only view of one module's debug data. Damaged data never faults: a lookup that
// meets it reports "not found".
class TVelkorDebugData {
public:
    TVelkorDebugData(const uint8_t* data, size_t size, uint16_t optionsVersion)
        : FData(data), FSize(size), FVersion(optionsVersion) {}

    // Where each unit block lies, so lookups need not walk the whole data.
    struct TIndexEntry {
        uint32_t Start = 0; // relative
        uint32_t Size = 0;
        size_t Offset = 0;  // of the unit block in the data
    };
    using TIndex = std::vector<TIndexEntry>;
    // In data order; stops at the first damaged unit.
    TIndex Index() const;

    // Unit, class, procedure and line of `address` in the module loaded at `handle`;
    // fills `info` (Kind dikDebugData) and returns true when a unit covers it. `index`,
    // when given, must come from Index() of the same data.
    bool Lookup(uint32_t handle, uint32_t address, TVelkorDebugInfo& info,
                const TIndex* index = nullptr) const;
    // Address of the first name-table entry named exactly `fullName`, or 0.
    uint32_t ProcAddress(uint32_t handle, const std::string& fullName) const;

    struct TUnit {
        std::string Name;
        uint32_t Start = 0; // relative
        uint32_t Size = 0;
    };
    // Listings for inspection; each stops at the first damaged entry.
    std::vector<TUnit> Units() const;
    std::vector<struct TVelkorNameEntry> Names() const;

private:
    bool ResolveInUnit(const void* header, uint32_t a, uint32_t address, TVelkorDebugInfo& info) const;
    const uint8_t* FData;
    size_t FSize;
    uint16_t FVersion;
};

// ---- writing (build tool and tests) ----

struct TVelkorLineRow {
    uint32_t Address = 0; // relative
    int32_t Line = 0;
    // Set where a procedure starts: "Class.Procedure" or "Procedure".
    std::string Name;
};

struct TVelkorUnitSource {
    std::string Name;
    uint32_t Start = 0; // relative; the first row's address
    uint32_t Size = 0;  // bytes of code from Start
    std::vector<TVelkorLineRow> Rows; // ascending, distinct addresses
};

struct TVelkorNameEntry {
    std::string FullName; // "Unit.Procedure" or "Unit.Class.Method"
    uint32_t Address = 0; // relative
    uint32_t Size = 0;
};

// The name a line-table entry carries for a demangled C++ routine:
// "ns::TClass::Method(int) const" -> "ns::TClass.Method", "Run()" -> "Run". Parameter
// lists, return types and clone suffixes are dropped; a "." left in a part becomes "_".
std::string VelkorEntryName(const std::string& demangled);
// The C++ name of a symbol ("_Z3Runv" -> "Run()"), also of a stdcall routine, whose
// symbol ends in "@" and the size of its arguments; other names come back unchanged.
std::string VelkorDemangle(const std::string& symbol);

std::vector<uint8_t> MakeVelkorDebugData(const std::vector<TVelkorNameEntry>& names,
                                         const std::vector<TVelkorUnitSource>& units);

// Splits an exported function's name into unit, class and procedure (kinds 2 and 3);
// returns false when the name gives nothing to print.
bool VelkorParseExportName(const std::string& name, TVelkorDebugInfo& info);
