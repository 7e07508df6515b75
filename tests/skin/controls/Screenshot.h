// Saves what the screen shows of a window as a 24-bit BMP under
// $ZINT_BINARY_DIR/screenshots (or the working folder).
#pragma once

#include <windows.h>

#include <string>

// Returns the file written, or "" on failure.
std::string SaveWindowShot(HWND Wnd, const std::string& Name);
