// Small Win32 helpers shared by the module list and the hooks.
#pragma once

#include <windows.h>

#include <string>

// Windows NT and later (not the 9x family).
bool VelkorIsNtFamily();
// The PE headers of a loaded module, or nullptr when they cannot be read.
const IMAGE_NT_HEADERS* VelkorNtHeaders(HMODULE module);
// The module's full path; "\\?\C:\x" and "\??\C:\x" become "C:\x". Empty when unknown.
std::string VelkorModuleFileName(HMODULE module);
