// Collects the system's side of a report snapshot. Win32 only.
#pragma once

#include "crash/VelkorModules_win.h"
#include "crash/VelkorReport.h"
#include "crash/VelkorStackScan.h"

TVelkorDate VelkorNow();
// Program, command line, computer, memory, disk, system and module rows. The caller
// refreshes the module list first: a refresh drops the records of unloaded modules, which
// resolved call-stack entries may point at.
void VelkorCollectSystem(TVelkorReportInfo& info, TVelkorModulesList& modules);
// Foreground window and focused control (password edits masked). Faulting thread only.
void VelkorCollectWindows(TVelkorReportInfo& info);
// The memory dump: 64 bytes at the stack pointer and 256 at the code address, read from
// `memory` (a stack copied when the exception was thrown) or else from the live process.
void VelkorCollectDump(TVelkorReportInfo& info, uint32_t stackPointer, uint32_t codeAddress,
                       TVelkorMemory* memory = nullptr);
