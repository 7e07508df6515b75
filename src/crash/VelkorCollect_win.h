// Collects the system's side of a report snapshot. Win32 only.
#pragma once

#include "crash/VelkorModules_win.h"
#include "crash/VelkorReport.h"

TVelkorDate VelkorNow();
// Program, command line, computer, memory, disk, system and module rows.
void VelkorCollectSystem(TVelkorReportInfo& info, TVelkorModulesList& modules);
// Foreground window and focused control (password edits masked). Faulting thread only.
void VelkorCollectWindows(TVelkorReportInfo& info);
// The memory dump: 64 bytes at the stack pointer and 256 at the code address.
void VelkorCollectDump(TVelkorReportInfo& info, uint32_t stackPointer, uint32_t codeAddress);
