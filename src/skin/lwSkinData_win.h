// Win32 side of the skin data: skin messages reach the application's forms.
#pragma once

#include <windows.h>

#include "skin/lwSkinData.h"

// Installs the process-wide skin message sink: a skin message goes to the skin data's owner
// first when that owner is a form, then to every other form of the application's screen list
// in list order, synchronously, with WPARAM = the skin data and LPARAM = 1000. Forms whose
// window does not exist yet are skipped: they bind to the skin when their window is made.
void lwInstallSkinMessageSink();

// Reads a compressed skin file embedded as an RCDATA resource of Module (the program itself when
// null) into Stored. Returns false, leaving Stored empty, when there is no such resource; a
// damaged one throws as ReadPackedSkinData does.
bool lwReadPackedSkinResource(TlwCompressedStoredSkin& Stored, const char* Name,
                              HMODULE Module = nullptr);
