// The list of loaded modules with their version data, exports, option sets and debug
// data; address resolution and the raw stack scan on top of it. Win32 only.
#pragma once

#include "crash/VelkorDebugData.h"
#include "crash/VelkorOptionBlock.h"
#include "crash/VelkorTypes.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

struct TVelkorFunctionInfo {
    std::string Name;
    uint32_t Address = 0;
    uint32_t Size = 0;
};
using TVelkorFunctionsList = std::vector<TVelkorFunctionInfo>; // sorted by address

enum : uint8_t { mkUnknown = 0, mkExecutable = 1, mkPackage = 2, mkLibrary = 3 };

struct TVelkorModuleInfo {
    HMODULE Handle = nullptr;
    std::string FileName;
    std::string Description;
    std::string Version; // "a.b.c.d"; empty when absent or 0.0.0.0
    int32_t Size = 0;
    TVelkorFunctionsList Functions;
    uint8_t Kind = mkUnknown; // mkUnknown: a light record, not yet examined
    int16_t OptionsVersion = 0;
    double Stamp = 0;
    std::unique_ptr<TVelkorModuleOptionsEx> Options;
    bool HasDebugData = false;
    std::vector<uint8_t> DebugData;
    TVelkorDebugData::TIndex DebugIndex; // made on the first resolution
    FILETIME FileTime{};
};

using TVelkorStackList = std::vector<TVelkorDebugInfo>;

// Owns its records. Record pointers (also those in TVelkorDebugInfo::Module) stay valid
// until Refresh or DropStale drops the record, or a light record is read in full.
// Not locked: the reporter uses it inside its serialized report.
class TVelkorModulesList {
public:
    // The module that carries this library (the one this code is linked into).
    static HMODULE LibraryModule();

    // The record of `handle`, made (fully read) on first use; a light record is read in
    // full. nullptr when `handle` is not a loaded module.
    TVelkorModuleInfo* ByHandle(HMODULE handle);
    // The record of the module containing `address`, or nullptr.
    TVelkorModuleInfo* ByAddress(uint32_t address);
    // Drops records of unloaded modules and adds light records for new ones.
    void Refresh();
    // Drops every record whose file changed on disk since it was read.
    void DropStale();

    size_t Count() const { return FItems.size(); }
    TVelkorModuleInfo* Item(size_t i) const { return FItems[i].get(); }

    // Module, unit, class, procedure and line of `address` (Kind tells how much is known).
    void Resolve(uint32_t address, TVelkorDebugInfo& info);
    // Return addresses found on the stack between `start` and `end`, resolved;
    // `exceptionAddress` (when non-zero) comes first.
    TVelkorStackList ScanStack(uint32_t exceptionAddress, uint32_t start, uint32_t end);
    // Address of a procedure by its full name in the module's name table, or nullptr.
    void* ProcAddress(HMODULE module, const std::string& fullName);

private:
    std::unique_ptr<TVelkorModuleInfo> MakeRecord(HMODULE handle, bool full);
    std::vector<std::unique_ptr<TVelkorModuleInfo>> FItems;
    bool FRefreshing = false;
};

// Reads the option block of a loaded module (resource "VKDATA" first, then a block
// appended to its file). False when it has none or it is damaged.
bool VelkorReadModuleBlock(HMODULE module, const std::string& fileName,
                           TVelkorModuleOptions& options, TVelkorOptionBlockData& out);
