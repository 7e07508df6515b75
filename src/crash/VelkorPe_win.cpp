/*
 * Win32 helpers: an OS family test from GetVersion's high bit, PE header lookup that checks
 * readability before each signature, and a module path with device prefixes trimmed.
 */
#include "crash/VelkorPe_win.h"

#include "crash/VelkorSafeRead_win.h"

// GetVersion sets its high bit on the 9x family.
bool VelkorIsNtFamily() { return (GetVersion() & 0x80000000u) == 0; }

const IMAGE_NT_HEADERS* VelkorNtHeaders(HMODULE m) {
    auto base = reinterpret_cast<const uint8_t*>(m);
    auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // e_lfanew is read from the DOS header only after that header is readable and signed.
    if (!m || !VelkorIsReadable(dos, sizeof *dos) || dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (!VelkorIsReadable(nt, sizeof *nt) || nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
    return nt;
}

std::string VelkorModuleFileName(HMODULE m) {
    char buf[MAX_PATH + 1] = {};
    // n is the length copied, at most MAX_PATH; 0 on failure gives an empty name.
    DWORD n = GetModuleFileNameA(m, buf, MAX_PATH);
    std::string name(buf, n);
    // A device prefix with "?" is cut to start one character before the first ":".
    if (name.size() > 1 && (name[0] == '\\' || name[0] == '/') && name.find('?') != std::string::npos) {
        size_t colon = name.find(':');
        if (colon != std::string::npos && colon > 0) name = name.substr(colon - 1);
    }
    return name;
}
