/*
 * Keeps a list of the process's loaded modules, sorted by handle, and turns code addresses into
 * names. ByHandle and ByAddress make records on demand: light ones (file name, time, image key,
 * default options) while Refresh runs, full ones (version, exports, kind, option block) otherwise,
 * with a light record filled in place on its next lookup. The option block comes from a VKDATA
 * resource or from a block appended to the file, whose debug data stays on disk until DebugDataOf
 * first reads it. Resolve looks an address up in that debug data and falls back to the export
 * list.
 */
#include "crash/VelkorModules_win.h"

#include "crash/VelkorPe_win.h"
#include "crash/VelkorSafeRead_win.h"
#include "crash/VelkorShare_win.h"
#include "crash/VelkorStackScan.h"
#include "crash/VelkorStream.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

namespace {

void ReadVersion(const std::string& file, TVelkorModuleInfo& r) {
    DWORD dummy = 0;
    DWORD size = GetFileVersionInfoSizeA(file.c_str(), &dummy);
    if (!size) return;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(file.c_str(), 0, size, data.data())) return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len) && fixed &&
        len >= sizeof *fixed) {
        char v[64];
        std::snprintf(v, sizeof v, "%u.%u.%u.%u", unsigned(HIWORD(fixed->dwFileVersionMS)),
                      unsigned(LOWORD(fixed->dwFileVersionMS)), unsigned(HIWORD(fixed->dwFileVersionLS)),
                      unsigned(LOWORD(fixed->dwFileVersionLS)));
        if (std::string(v) != "0.0.0.0") r.Version = v;
    }
    WORD* trans = nullptr;
    if (VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&trans), &len) &&
        trans && len >= 4) {
        char key[80];
        std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\FileDescription", trans[0], trans[1]);
        char* text = nullptr;
        if (VerQueryValueA(data.data(), key, reinterpret_cast<void**>(&text), &len) && text && len > 0)
            r.Description.assign(text, strnlen(text, len));
    }
}

// Bytes of an exported routine, found by scanning for its return.
uint32_t RoutineSize(const uint8_t* p, const uint8_t* codeEnd) {
    // Returns 1 when no end is found inside the code section. A routine starting with 0x55 is
    // scanned for 0x5D or 0xC9 followed by one of the four return bytes, counting up to the first
    // byte of that pair: a pair at offsets 10 and 11 gives 11. Otherwise the size runs to the
    // first return byte, at least 1: one at offset 7 gives 7.
    if (p >= codeEnd) return 1;
    if (*p == 0x55) {
        for (const uint8_t* q = p; q + 1 < codeEnd; ++q)
            if ((*q == 0x5D || *q == 0xC9) && (q[1] == 0xC2 || q[1] == 0xC3 || q[1] == 0xCA || q[1] == 0xCB))
                return uint32_t(q - p + 1);
        return 1;
    }
    for (const uint8_t* q = p; q < codeEnd; ++q)
        if (*q == 0xC2 || *q == 0xC3 || *q == 0xCA || *q == 0xCB) return std::max<uint32_t>(1, uint32_t(q - p));
    return 1;
}

// Each table offset is checked against SizeOfImage; inImage is written as n <= imageSize - rva so
// no sum can overflow. The list is sorted by address for Resolve's upper_bound.
void ReadExports(HMODULE m, TVelkorFunctionsList& out) {
    const IMAGE_NT_HEADERS* nt = VelkorNtHeaders(m);
    if (!nt) return;
    auto base = reinterpret_cast<const uint8_t*>(m);
    const uint32_t imageSize = nt->OptionalHeader.SizeOfImage;
    auto inImage = [&](uint32_t rva, uint32_t n) { return rva < imageSize && n <= imageSize - rva; };
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (!dir.VirtualAddress || !inImage(dir.VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY))) return;
    auto exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    // Capping NumberOfNames at imageSize / 4 keeps NumberOfNames * 4 from overflowing before the
    // range check.
    if (exp->NumberOfNames > imageSize / 4 || !inImage(exp->AddressOfNames, exp->NumberOfNames * 4)) return;
    const uint32_t codeFirst = nt->OptionalHeader.BaseOfCode;
    const uint32_t codeEnd = std::min<uint32_t>(imageSize, codeFirst + nt->OptionalHeader.SizeOfCode);
    // The whole code section must be readable, since RoutineSize scans it byte by byte up to
    // codeEnd.
    if (!VelkorIsReadable(base + codeFirst, codeEnd > codeFirst ? codeEnd - codeFirst : 0)) return;
    auto names = reinterpret_cast<const uint32_t*>(base + exp->AddressOfNames);
    for (uint32_t i = 0; i < exp->NumberOfNames; ++i) {
        if (!inImage(names[i], 1)) continue;
        const char* name = reinterpret_cast<const char*>(base + names[i]);
        size_t maxLen = imageSize - names[i];
        std::string n(name, strnlen(name, maxLen));
        // Addresses come from GetProcAddress by name, so exports without a name are never listed.
        auto addr = reinterpret_cast<const uint8_t*>(GetProcAddress(m, n.c_str()));
        // The 9x family hands out "push address; jmp" thunks instead of the routine.
        if (addr && !VelkorIsNtFamily() && VelkorIsReadable(addr, 6) && addr[0] == 0x68 && addr[5] == 0xE9) {
            uint32_t pushed;
            std::memcpy(&pushed, addr + 1, 4);
            addr = reinterpret_cast<const uint8_t*>(uintptr_t(pushed));
        }
        // Forwarded exports lie in other modules; only this module's code is listed.
        if (!addr || addr < base + codeFirst || addr >= base + codeEnd) continue;
        out.push_back({n, uint32_t(uintptr_t(addr)), RoutineSize(addr, base + codeEnd)});
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.Address < b.Address; });
}

// A DLL counts as a package only with both resources of type 10; headers that cannot be read count
// as an executable.
uint8_t ModuleKind(HMODULE m) {
    const IMAGE_NT_HEADERS* nt = VelkorNtHeaders(m);
    if (!nt || !(nt->FileHeader.Characteristics & IMAGE_FILE_DLL)) return mkExecutable;
    if (FindResourceA(m, "PACKAGEINFO", MAKEINTRESOURCEA(10)) &&
        FindResourceA(m, "PACKAGEOPTIONS", MAKEINTRESOURCEA(10)))
        return mkPackage;
    return mkLibrary;
}

// Reads the appended block and its 8-byte trailer into out. A length of 0, or one larger than what
// precedes the trailer, means no block. Example: a 1000-byte file with a 200-byte block reads 208
// bytes from offset 792.
bool ReadFileTail(const std::string& file, std::vector<uint8_t>& out) {
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    LARGE_INTEGER size;
    uint8_t tail[8];
    DWORD got = 0;
    if (GetFileSizeEx(h, &size) && size.QuadPart >= 8 && size.QuadPart < 0x7FFFFFFF) {
        const uint32_t fileSize = uint32_t(size.QuadPart);
        if (SetFilePointer(h, LONG(fileSize - 8), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
            ReadFile(h, tail, 8, &got, nullptr) && got == 8) {
            uint32_t b = VelkorAppendedBlockLength(tail);
            if (b && b <= fileSize - 8) {
                out.resize(size_t(b) + 8);
                ok = SetFilePointer(h, LONG(fileSize - 8 - b), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                     ReadFile(h, out.data(), DWORD(out.size()), &got, nullptr) && got == out.size();
            }
        }
    }
    CloseHandle(h);
    return ok;
}

bool FileTime(const std::string& file, FILETIME& time, int32_t* size) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &a)) return false;
    time = a.ftLastWriteTime;
    if (size) *size = int32_t(a.nFileSizeLow);
    return true;
}

bool ReadAt(HANDLE h, uint32_t offset, void* buffer, uint32_t size) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD got = 0;
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && ReadFile(h, buffer, size, &got, nullptr) && got == size;
}

// The header fields a file and a loaded image share, so the two can be compared.
TVelkorImageKey KeyOf(const IMAGE_NT_HEADERS& nt) {
    TVelkorImageKey k;
    k.TimeDateStamp = nt.FileHeader.TimeDateStamp;
    k.Sections = nt.FileHeader.NumberOfSections;
    k.SizeOfImage = nt.OptionalHeader.SizeOfImage;
    k.EntryPoint = nt.OptionalHeader.AddressOfEntryPoint;
    k.SizeOfCode = nt.OptionalHeader.SizeOfCode;
    k.CheckSum = nt.OptionalHeader.CheckSum;
    return k;
}

// The head of the block appended to the file `h`: options into `options`, and where the
// debug data lies in the file. The head is read in growing pieces, so a program reads a
// few kilobytes at start however large its debug data is.
bool ReadAppendedHead(HANDLE h, TVelkorModuleOptions& options, TVelkorAppendedHead& head, uint32_t& blockStart) {
    LARGE_INTEGER size;
    uint8_t tail[8];
    if (!GetFileSizeEx(h, &size) || size.QuadPart < 8 || size.QuadPart >= 0x7FFFFFFF) return false;
    const uint32_t fileSize = uint32_t(size.QuadPart);
    if (!ReadAt(h, fileSize - 8, tail, 8)) return false;
    const uint32_t b = VelkorAppendedBlockLength(tail);
    if (!b || b > fileSize - 8) return false;
    // For a 100000-byte file with a 50000-byte block, blockStart is 49992.
    blockStart = fileSize - 8 - b;
    std::vector<uint8_t> buf;
    try {
        // Each piece is larger than the one before, up to the whole block: this ends.
        for (uint32_t piece = std::min<uint32_t>(b, 16384);; piece = uint32_t(std::min<uint64_t>(b, uint64_t(piece) * 4))) {
            buf.resize(piece);
            if (!ReadAt(h, blockStart, buf.data(), piece)) return false;
            TVelkorHeadResult r = ReadVelkorAppendedHead(buf.data(), piece, b, options, head);
            if (r != vhNeedMore) return r == vhOk;
        }
    } catch (const std::bad_alloc&) {
        // Options that claim more than memory holds: a damaged block, treated as absent.
        options.SetDefaults();
        return false;
    }
}

// ---- loaded-module enumeration (functions looked up at run time) ----

std::vector<HMODULE> LoadedModules() {
    // EnumProcessModules gets 16 spare slots for modules loaded between the sizing call and the
    // listing call; when PSAPI is missing or lists nothing, a Toolhelp snapshot is used.
    std::vector<HMODULE> mods;
    if (HMODULE psapi = LoadLibraryA("PSAPI.DLL")) {
        using TEnum = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, LPDWORD);
        auto enumModules = reinterpret_cast<TEnum>(reinterpret_cast<void*>(GetProcAddress(psapi, "EnumProcessModules")));
        DWORD needed = 0;
        if (enumModules && enumModules(GetCurrentProcess(), nullptr, 0, &needed) && needed) {
            mods.resize(needed / sizeof(HMODULE) + 16);
            if (enumModules(GetCurrentProcess(), mods.data(), DWORD(mods.size() * sizeof(HMODULE)), &needed))
                mods.resize(std::min<size_t>(mods.size(), needed / sizeof(HMODULE)));
            else
                mods.clear();
        }
        FreeLibrary(psapi);
        if (!mods.empty()) return mods;
    }
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    if (snap == INVALID_HANDLE_VALUE) return mods;
    MODULEENTRY32 me;
    me.dwSize = sizeof me;
    for (BOOL ok = Module32First(snap, &me); ok; ok = Module32Next(snap, &me)) mods.push_back(me.hModule);
    CloseHandle(snap);
    return mods;
}

// The allocation base of the image mapping that holds the address is the module handle; addresses
// outside any image give null.
HMODULE ModuleOfAddress(uint32_t address) {
    MEMORY_BASIC_INFORMATION mbi;
    if (VirtualQuery(reinterpret_cast<const void*>(uintptr_t(address)), &mbi, sizeof mbi) != sizeof mbi)
        return nullptr;
    if (mbi.Type != MEM_IMAGE || !mbi.AllocationBase) return nullptr;
    return static_cast<HMODULE>(mbi.AllocationBase);
}

} // namespace

HMODULE TVelkorModulesList::LibraryModule() {
    return ModuleOfAddress(uint32_t(uintptr_t(reinterpret_cast<void*>(&TVelkorModulesList::LibraryModule))));
}

// A VKDATA resource starting with OptionBlockMagic is used and its result returned; otherwise the
// appended block is read whole. With neither, options go to defaults and out is emptied.
bool VelkorReadModuleBlock(HMODULE module, const std::string& fileName, TVelkorModuleOptions& options,
                           TVelkorOptionBlockData& out) {
    if (HRSRC res = FindResourceA(module, "VKDATA", MAKEINTRESOURCEA(10))) {
        DWORD size = SizeofResource(module, res);
        HGLOBAL g = LoadResource(module, res);
        auto data = g ? static_cast<const uint8_t*>(LockResource(g)) : nullptr;
        if (data && size >= 4 && VelkorIsReadable(data, size)) {
            TVelkorReader magic(data, size);
            if (magic.U32() == OptionBlockMagic) return ReadVelkorResourceBlock(data, size, options, out);
        }
    }
    std::vector<uint8_t> tail;
    if (ReadFileTail(fileName, tail)) return ReadVelkorAppendedBlock(tail.data(), tail.size(), options, out);
    options.SetDefaults();
    out = TVelkorOptionBlockData{};
    return false;
}

bool VelkorLoadedImageKey(HMODULE module, TVelkorImageKey& key) {
    const IMAGE_NT_HEADERS* nt = VelkorNtHeaders(module);
    if (!nt) return false;
    key = KeyOf(*nt);
    return true;
}

// e_lfanew must leave room for whole NT headers within size; memcpy lets the buffer have any
// alignment.
bool VelkorFileImageKey(const uint8_t* head, size_t size, TVelkorImageKey& key) {
    if (size < sizeof(IMAGE_DOS_HEADER)) return false;
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, head, sizeof dos);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 || size_t(dos.e_lfanew) > size ||
        size - size_t(dos.e_lfanew) < sizeof(IMAGE_NT_HEADERS))
        return false;
    IMAGE_NT_HEADERS nt;
    std::memcpy(&nt, head + dos.e_lfanew, sizeof nt);
    if (nt.Signature != IMAGE_NT_SIGNATURE) return false;
    key = KeyOf(nt);
    return true;
}

namespace {

// Reads the option block of the record's module into it. A block appended to the file is
// read up to its options; the file stays open for the debug data, read on first use.
bool ReadRecordBlock(TVelkorModuleInfo& r) {
    if (HRSRC res = FindResourceA(r.Handle, "VKDATA", MAKEINTRESOURCEA(10))) {
        DWORD size = SizeofResource(r.Handle, res);
        HGLOBAL g = LoadResource(r.Handle, res);
        auto data = g ? static_cast<const uint8_t*>(LockResource(g)) : nullptr;
        if (data && size >= 4 && VelkorIsReadable(data, size)) {
            TVelkorReader magic(data, size);
            if (magic.U32() == OptionBlockMagic) {
                // Compressed as a whole: the debug data comes with the options.
                TVelkorOptionBlockData block;
                if (!ReadVelkorResourceBlock(data, size, *r.Options, block)) return false;
                r.OptionsVersion = int16_t(block.Version);
                r.Stamp = block.Stamp;
                r.HasDebugData = !block.DebugData.empty();
                r.DebugDataRead = true;
                r.DebugData = std::move(block.DebugData);
                return true;
            }
        }
    }
    // The file is opened with every sharing mode, so it can be read while others hold it open.
    TVelkorFileHandle file(CreateFileA(r.FileName.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    // A file put in the module's place since it was loaded belongs to another build: its
    // block would describe code that is not running.
    uint8_t headers[4096];
    DWORD got = 0;
    TVelkorImageKey key;
    // Only 4096 bytes are read; headers reaching past them fail VelkorFileImageKey and no block is
    // read.
    if (!ReadFile(file.Get(), headers, sizeof headers, &got, nullptr) || !VelkorFileImageKey(headers, got, key) ||
        !(key == r.ImageKey))
        return false;
    TVelkorAppendedHead head;
    uint32_t blockStart = 0;
    // ReadAppendedHead may have written into the options before failing, so defaults are set
    // again.
    if (!ReadAppendedHead(file.Get(), *r.Options, head, blockStart)) {
        r.Options->SetDefaults();
        return false;
    }
    r.OptionsVersion = int16_t(head.Version);
    r.Stamp = head.Stamp;
    r.HasDebugData = head.DebugSize > 0;
    if (r.HasDebugData) {
        r.DebugOffset = blockStart + head.DebugOffset;
        r.DebugSize = head.DebugSize;
        // The handle is kept only when there is debug data to read later; DebugOffset counts from
        // the start of the file.
        r.File = std::move(file);
    }
    return true;
}

} // namespace

// Null when the module has no file name. A light record stops after the default options; failures
// in the later steps leave their fields at their defaults.
std::unique_ptr<TVelkorModuleInfo> TVelkorModulesList::MakeRecord(HMODULE handle, bool full) {
    auto r = std::make_unique<TVelkorModuleInfo>();
    r->Handle = handle;
    r->FileName = VelkorModuleFileName(handle);
    if (r->FileName.empty()) return nullptr;
    FileTime(r->FileName, r->FileTime, &r->Size);
    VelkorLoadedImageKey(handle, r->ImageKey);
    r->Options = std::make_unique<TVelkorModuleOptionsEx>(r->FileName, 1);
    r->OptionsVersion = int16_t(VelkorOptionsVersion);
    if (!full) return r;
    ReadVersion(r->FileName, *r);
    ReadExports(handle, r->Functions);
    r->Kind = ModuleKind(handle);
    ReadRecordBlock(*r);
    // Another module's published options replace those of its block.
    std::vector<uint8_t> share;
    // The share's first byte must be nonzero and is skipped; a format error in the rest restores
    // defaults.
    if (handle != LibraryModule() && VelkorReadModuleShare(handle, share) && share.size() > 1 && share[0] != 0) {
        TVelkorReader in(share.data() + 1, share.size() - 1);
        try {
            r->Options->LoadFromStream(in, VelkorOptionsVersion);
        } catch (const EVelkorFormat&) {
            r->Options->SetDefaults();
        }
    }
    return r;
}

// An existing record is returned as it is when its Kind is set or during Refresh; otherwise it is
// rebuilt full. New records are added and the list is sorted again by handle.
TVelkorModuleInfo* TVelkorModulesList::ByHandle(HMODULE handle) {
    if (!handle) return nullptr;
    auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& r) { return r->Handle == handle; });
    if (it != FItems.end() && ((*it)->Kind != mkUnknown || FRefreshing)) return it->get();
    auto record = MakeRecord(handle, !FRefreshing);
    if (!record) return nullptr;
    if (it != FItems.end()) {
        // Filled in place: whoever holds the light record holds the full one now.
        **it = std::move(*record);
        return it->get();
    }
    TVelkorModuleInfo* made = record.get();
    FItems.push_back(std::move(record));
    std::sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) { return a->Handle < b->Handle; });
    return made;
}

TVelkorModuleInfo* TVelkorModulesList::ByAddress(uint32_t address) { return ByHandle(ModuleOfAddress(address)); }

// Records of unloaded modules go first; then FRefreshing makes ByHandle add light records only, so
// a refresh reads no version resources, exports or blocks.
void TVelkorModulesList::Refresh() {
    std::vector<HMODULE> loaded = LoadedModules();
    std::sort(loaded.begin(), loaded.end());
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                                [&](const auto& r) { return !std::binary_search(loaded.begin(), loaded.end(), r->Handle); }),
                 FItems.end());
    FRefreshing = true;
    for (HMODULE m : loaded) ByHandle(m);
    FRefreshing = false;
}

// A record stays while its file's write time is unchanged; after a change, only while the handle
// still maps an image with the same key and file name.
void TVelkorModulesList::DropStale() {
    FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [](const auto& r) {
                     FILETIME t{};
                     // A module without a readable file (Wine's 16-bit modules) stays.
                     FileTime(r->FileName, t, nullptr);
                     if (CompareFileTime(&t, &r->FileTime) == 0) return false;
                     // The file changed, but the record describes the loaded image, which
                     // did not: it stays as long as that image is loaded there.
                     TVelkorImageKey now;
                     return !VelkorLoadedImageKey(r->Handle, now) || !(now == r->ImageKey) ||
                            VelkorModuleFileName(r->Handle) != r->FileName;
                 }),
                 FItems.end());
}

// DebugDataRead is set before reading, so a failed read or allocation is never retried, and the
// file handle is given up either way.
const std::vector<uint8_t>* TVelkorModulesList::DebugDataOf(TVelkorModuleInfo* m) {
    if (!m || !m->HasDebugData) return nullptr;
    if (!m->DebugDataRead) {
        m->DebugDataRead = true;
        try {
            std::vector<uint8_t> data(m->DebugSize);
            if (m->File.Valid() && ReadAt(m->File.Get(), m->DebugOffset, data.data(), m->DebugSize))
                m->DebugData = std::move(data);
        } catch (const std::bad_alloc&) {
        }
        m->File.Reset(INVALID_HANDLE_VALUE);
    }
    return m->DebugData.empty() ? nullptr : &m->DebugData;
}

// Example of the export fallback: exports at 0x1000 (size 0x40) and 0x2000; upper_bound for 0x1030
// finds 0x2000, steps back to 0x1000, and 0x1030 <= 0x1040 puts its name in. Address 0x1050 gets
// only the module.
void TVelkorModulesList::Resolve(uint32_t address, TVelkorDebugInfo& info) {
    TVelkorModuleInfo* m = ByAddress(address);
    if (const std::vector<uint8_t>* data = DebugDataOf(m)) {
        TVelkorDebugData dd(data->data(), data->size(), uint16_t(m->OptionsVersion));
        if (m->DebugIndex.empty()) m->DebugIndex = dd.Index();
        if (dd.Lookup(uint32_t(uintptr_t(m->Handle)), address, info, &m->DebugIndex)) {
            info.Module = m;
            return;
        }
    }
    info = TVelkorDebugInfo{};
    info.Address = address;
    if (!m) return;
    info.Module = m;
    info.Kind = dikModule;
    const TVelkorFunctionsList& f = m->Functions;
    auto it = std::upper_bound(f.begin(), f.end(), address,
                               [](uint32_t a, const TVelkorFunctionInfo& fi) { return a < fi.Address; });
    if (it == f.begin()) return;
    --it;
    if (address <= it->Address + it->Size) VelkorParseExportName(it->Name, info);
}

// The exception address, when nonzero, comes first, then each address VelkorScanStack finds
// between start and end.
TVelkorStackList TVelkorModulesList::ScanStack(uint32_t exceptionAddress, uint32_t start, uint32_t end) {
    TVelkorStackList list;
    if (exceptionAddress) {
        list.emplace_back();
        Resolve(exceptionAddress, list.back());
    }
    TVelkorSafeMemory memory;
    for (uint32_t a : VelkorScanStack(memory, start, end)) {
        list.emplace_back();
        Resolve(a, list.back());
    }
    return list;
}

// With the debug data already read it is used whole; otherwise only the name table at its head is
// read: a 4-byte length, then that many bytes.
void* TVelkorModulesList::ProcAddress(HMODULE module, const std::string& fullName) {
    TVelkorModuleInfo* m = ByHandle(module);
    if (!m || !m->HasDebugData) return nullptr;
    const uint32_t handle = uint32_t(uintptr_t(m->Handle));
    const uint16_t version = uint16_t(m->OptionsVersion);
    if (m->DebugDataRead) {
        TVelkorDebugData dd(m->DebugData.data(), m->DebugData.size(), version);
        return reinterpret_cast<void*>(uintptr_t(dd.ProcAddress(handle, fullName)));
    }
    // Not read yet (the hooks at start want a name or two): the name table alone, which
    // leads the debug data.
    int32_t len = 0;
    // The length must fit in what follows it: with DebugSize 1000 it may be at most 996.
    if (version <= 404 || !m->File.Valid() || m->DebugSize < 4 || !ReadAt(m->File.Get(), m->DebugOffset, &len, 4) ||
        len < 0 || uint32_t(len) > m->DebugSize - 4)
        return nullptr;
    try {
        std::vector<uint8_t> table(4 + size_t(len));
        if (!ReadAt(m->File.Get(), m->DebugOffset, table.data(), uint32_t(table.size()))) return nullptr;
        TVelkorDebugData dd(table.data(), table.size(), version);
        return reinterpret_cast<void*>(uintptr_t(dd.ProcAddress(handle, fullName)));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
