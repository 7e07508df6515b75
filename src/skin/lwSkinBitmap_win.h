// Win32 adapter: platform bitmaps from portable pixel buffers.
#pragma once

#include <windows.h>

#include "skin/lwSkinTypes.h"

// Creates a 32-bit top-down device-independent section holding the picture's pixels. The caller
// owns the result (DeleteObject); null for an empty picture or when the system refuses.
HBITMAP lwCreateBitmap(const TlwPixelBuffer& Picture);
