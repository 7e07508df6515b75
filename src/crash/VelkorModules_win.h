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

// A file handle that closes itself; movable, so a record can be filled in place.
class TVelkorFileHandle {
public:
    TVelkorFileHandle() = default;
    explicit TVelkorFileHandle(HANDLE h) : FHandle(h) {}
    TVelkorFileHandle(TVelkorFileHandle&& o) noexcept : FHandle(o.Release()) {}
    TVelkorFileHandle& operator=(TVelkorFileHandle&& o) noexcept {
        if (this != &o) Reset(o.Release());
        return *this;
    }
    ~TVelkorFileHandle() { Reset(INVALID_HANDLE_VALUE); }
    HANDLE Get() const { return FHandle; }
    bool Valid() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Release() {
        HANDLE h = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        return h;
    }
    void Reset(HANDLE h) {
        if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
        FHandle = h;
    }

private:
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};

// What tells one loaded image from another at the same handle (from its PE headers).
struct TVelkorImageKey {
    DWORD TimeDateStamp = 0, SizeOfImage = 0, EntryPoint = 0, SizeOfCode = 0, CheckSum = 0;
    WORD Sections = 0;
    bool operator==(const TVelkorImageKey&) const = default;
};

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
    // The option block carries debug data. It is read on first use (TVelkorModulesList::
    // DebugDataOf), from the file opened when the record was made: a file renamed or
    // replaced since cannot change what is read, so it is always the loaded image's.
    bool HasDebugData = false;
    bool DebugDataRead = false;
    std::vector<uint8_t> DebugData;
    TVelkorDebugData::TIndex DebugIndex; // made on the first resolution
    TVelkorFileHandle File;              // open until the debug data is read
    uint32_t DebugOffset = 0;            // where it lies in File
    uint32_t DebugSize = 0;
    FILETIME FileTime{};
    TVelkorImageKey ImageKey;            // of the loaded image the record was made for
};

using TVelkorStackList = std::vector<TVelkorDebugInfo>;

// Owns its records. A record pointer (also those in TVelkorDebugInfo::Module) stays valid
// as long as its module is loaded: Refresh drops records of unloaded modules, DropStale
// those whose handle now holds another image, and reading a light record in full fills
// the same record. Not locked: the reporter uses it inside its serialized report.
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
    // Drops every record whose file changed on disk since it was read and whose handle no
    // longer holds the image it was made for. A loaded module's record stays, whatever
    // happens to its file: an updater may replace the file of a running program.
    void DropStale();

    size_t Count() const { return FItems.size(); }
    TVelkorModuleInfo* Item(size_t i) const { return FItems[i].get(); }

    // Module, unit, class, procedure and line of `address` (Kind tells how much is known).
    void Resolve(uint32_t address, TVelkorDebugInfo& info);
    // Return addresses found on the stack between `start` and `end`, resolved;
    // `exceptionAddress` (when non-zero) comes first.
    TVelkorStackList ScanStack(uint32_t exceptionAddress, uint32_t start, uint32_t end);
    // Address of a procedure by its full name in the module's name table, or nullptr.
    // Reads only the name table when the debug data has not been read yet.
    void* ProcAddress(HMODULE module, const std::string& fullName);
    // The module's debug data, read on first use; nullptr when it has none.
    const std::vector<uint8_t>* DebugDataOf(TVelkorModuleInfo* m);

private:
    std::unique_ptr<TVelkorModuleInfo> MakeRecord(HMODULE handle, bool full);
    std::vector<std::unique_ptr<TVelkorModuleInfo>> FItems;
    bool FRefreshing = false;
};

// Reads the option block of a loaded module (resource "VKDATA" first, then a block
// appended to its file), debug data included. False when it has none or it is damaged.
bool VelkorReadModuleBlock(HMODULE module, const std::string& fileName,
                           TVelkorModuleOptions& options, TVelkorOptionBlockData& out);

// The image key of a loaded module, or of a module file from its first bytes.
bool VelkorLoadedImageKey(HMODULE module, TVelkorImageKey& key);
bool VelkorFileImageKey(const uint8_t* head, size_t size, TVelkorImageKey& key);
