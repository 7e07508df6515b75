/*
 * Publishes a byte block per module of this process in a named, page-file-backed mapping, laid out
 * as a 4-byte length followed by the data, and reads it back by the same name. Writers keep their
 * mapping handle in GShares so the block outlives the call. The next write for that module
 * replaces the handle, and VelkorCloseModuleShares releases them all. TWinOptionsHost connects the
 * option sets to this share and to an optional watchdog callback once VelkorInstallOptionsHost
 * registers it.
 */
#include "crash/VelkorShare_win.h"

#include "crash/VelkorModules_win.h"
#include "crash/VelkorPe_win.h"
#include "crash/VelkorTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

struct TShare {
    HANDLE Mapping;
};
std::map<HMODULE, TShare> GShares;

} // namespace

std::string VelkorModuleShareName(DWORD processId, HMODULE module) {
    char buf[32];
    // E.g. process 0x1A4 and module 0x400000 give "000001A400400000MODULE".
    std::snprintf(buf, sizeof buf, "%08lX%08lXMODULE", processId, static_cast<unsigned long>(uintptr_t(module)));
    return buf;
}

bool VelkorWriteModuleShare(HMODULE module, const std::vector<uint8_t>& data) {
    // The previous handle is closed first, so that when no one else holds the old block, the name
    // is created afresh with the new size.
    auto old = GShares.find(module);
    if (old != GShares.end()) {
        CloseHandle(old->second.Mapping);
        GShares.erase(old);
    }
    const std::string name = VelkorModuleShareName(GetCurrentProcessId(), module);
    const DWORD total = DWORD(data.size() + 4);
    HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, total, name.c_str());
    if (!h) return false;
    // This is valid only right after CreateFileMappingA, which then returns the existing block
    // with its original size.
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    auto view = static_cast<uint8_t*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
    if (!view) {
        CloseHandle(h);
        return false;
    }
    uint32_t usable = uint32_t(data.size());
    if (existed) {
        // Someone else still holds the old block: keep its size, write what fits.
        MEMORY_BASIC_INFORMATION mbi;
        VirtualQuery(view, &mbi, sizeof mbi);
        // RegionSize counts whole pages of the old block; the length written first records how
        // much of data actually fit.
        usable = std::min<uint32_t>(usable, uint32_t(mbi.RegionSize) - 4);
    }
    std::memcpy(view, &usable, 4);
    std::memcpy(view + 4, data.data(), usable);
    UnmapViewOfFile(view);
    GShares[module] = {h};
    return true;
}

bool VelkorReadModuleShare(HMODULE module, std::vector<uint8_t>& data) {
    const std::string name = VelkorModuleShareName(GetCurrentProcessId(), module);
    HANDLE h = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    if (!h) return false;
    bool ok = false;
    if (auto view = static_cast<const uint8_t*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0))) {
        MEMORY_BASIC_INFORMATION mbi;
        uint32_t size = 0;
        if (VirtualQuery(view, &mbi, sizeof mbi) == sizeof mbi && mbi.RegionSize >= 4) {
            std::memcpy(&size, view, 4);
            // A stored length beyond the mapped pages is rejected instead of being read past the
            // view.
            if (size <= mbi.RegionSize - 4) {
                data.assign(view + 4, view + 4 + size);
                ok = true;
            }
        }
        UnmapViewOfFile(view);
    }
    CloseHandle(h);
    return ok;
}

void VelkorCloseModuleShares() {
    for (auto& [m, s] : GShares) CloseHandle(s.Mapping);
    GShares.clear();
}

namespace {

class TWinOptionsHost : public TVelkorOptionsHost {
public:
    void (*Watchdog)(bool) = nullptr;
    bool IsLibraryModule(const std::string& file) override {
        HMODULE lib = TVelkorModulesList::LibraryModule();
        // File names are compared without regard to case; when there is no library module, nothing
        // matches.
        return lib && lstrcmpiA(VelkorModuleFileName(lib).c_str(), file.c_str()) == 0;
    }
    void Publish(const std::string& file, const std::vector<uint8_t>& block) override {
        // Only a module loaded in this process gets a block; for any other name nothing is
        // published.
        if (HMODULE m = GetModuleHandleA(file.c_str())) VelkorWriteModuleShare(m, block);
    }
    void SetFreezeWatchdog(bool run) override {
        if (Watchdog) Watchdog(run);
    }
};

TWinOptionsHost GWinHost;

} // namespace

void VelkorInstallOptionsHost(void (*watchdog)(bool run)) {
    GWinHost.Watchdog = watchdog;
    SetVelkorOptionsHost(&GWinHost);
}
