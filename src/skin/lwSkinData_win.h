// Win32 side of the skin data: skin messages reach the application's forms.
#pragma once

#include <windows.h>

#include "skin/lwSkinData.h"

// Installs the process-wide skin message sink: a skin message goes to the skin data's owner
// first when that owner is a form, then to every other form of the application's screen list
// in list order, synchronously, with WPARAM = the skin data and LPARAM = 1000. A form whose
// window does not exist yet gets it through Perform, so no window is made for it.
// Every form created afterwards answers the skin messages and is skinned as it is created
// (lwBindFormToSkin).
void lwInstallSkinMessageSink();

// Reads a compressed skin file embedded as an RCDATA resource of Module (the program itself when
// null) into Stored. Returns false, leaving Stored empty, when there is no such resource; a
// damaged one throws as ReadPackedSkinData does.
bool lwReadPackedSkinResource(TlwCompressedStoredSkin& Stored, const char* Name,
                              HMODULE Module = nullptr);
