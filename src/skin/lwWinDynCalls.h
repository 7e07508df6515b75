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

// The platform's version; tests replace it to play another system.
struct TlwOsVersion {
  DWORD Major = 0, Minor = 0;
};
extern TlwOsVersion (*lwOsVersion)();
// Class style of our drop-down popups: they save the bits under them, so closing one redraws
// nothing, and Windows XP adds a shadow.
UINT lwPopupClassStyle();
// Translucent popups are kept to the systems they were made for (versions 5.0 to 5.2), where a
// layered popup shows no side effects.
bool lwPopupTranslucencyAllowed();
