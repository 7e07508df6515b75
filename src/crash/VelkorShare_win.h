// The module share: a named, page-file-backed block per process and module through
// which a module publishes its current option set. Win32 only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// "<pid:8 hex><handle:8 hex>MODULE"
std::string VelkorModuleShareName(DWORD processId, HMODULE module);
// Creates (or replaces) this process's share block of `module` holding `data`.
bool VelkorWriteModuleShare(HMODULE module, const std::vector<uint8_t>& data);
// The data of an existing share block of `module` in this process; false when none.
bool VelkorReadModuleShare(HMODULE module, std::vector<uint8_t>& data);
// Closes every share block this process made.
void VelkorCloseModuleShares();

// Makes option sets of this library publish through the module share. `watchdog` (may
// be null) starts (true) or stops the freeze watchdog.
void VelkorInstallOptionsHost(void (*watchdog)(bool run));
