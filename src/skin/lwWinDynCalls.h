// Platform functions the program looks up at run time instead of importing, so that it still
// starts where they are missing (layered windows and several monitors came after the systems
// the program supports). Nothing else in the tree may call them directly.
#pragma once

#include <windows.h>

struct TlwDynCalls {
  BOOL(WINAPI* SetLayeredWindowAttributes)(HWND, COLORREF, BYTE, DWORD) = nullptr;
  HMONITOR(WINAPI* MonitorFromWindow)(HWND, DWORD) = nullptr;
  BOOL(WINAPI* GetMonitorInfoA)(HMONITOR, LPMONITORINFO) = nullptr;
};

// The table, filled from "user32.dll" on first use; a function that is missing stays null and
// its callers fall back silently. Tests may overwrite entries to play an older system.
TlwDynCalls& lwDynCalls();
// Fills the table at start-up (first use does it as well).
void lwInitDynCalls();
