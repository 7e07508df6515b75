// A Simple MAPI library for the tests: it accepts every call and writes what it was
// handed to "mapi_calls.txt" beside itself, with a copy of each attachment
// ("mapi_attachment_<name>"), as the mailer deletes its files after sending. With a file
// "mapi_refuse_logon" beside it, it refuses to log on.
#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <string>

namespace {

// Module handle of this library, stored by DllMain on process attach. Folder passes it to
// GetModuleFileNameA so that paths resolve beside the DLL and not beside the program that loaded
// it, which a null handle would give.
HMODULE GSelf = nullptr;

// Returns the DLL's folder with its trailing backslash. If the path has no backslash, npos + 1
// wraps to 0 and the result is empty, so the files land in the current directory.
std::string Folder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(GSelf, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1);
}

// Opens in append mode on every call, so lines from all sessions build up; nothing here ever
// truncates the log.
void Log(const std::string& line) {
    if (FILE* f = std::fopen((Folder() + "mapi_calls.txt").c_str(), "ab")) {
        std::fputs((line + "\n").c_str(), f);
        std::fclose(f);
    }
}

// Turns a null pointer into "(null)" so that logging and string concatenation never read through
// null.
std::string Text(const char* s) { return s ? s : "(null)"; }

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) GSelf = instance;
    return TRUE;
}

// The flags are logged before the refusal check, so a refused logon still leaves its line. The
// session handle is always 42, and MAPILogoff logs whatever handle it is given back.
__declspec(dllexport) ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS flags, ULONG, LPLHANDLE session) {
    Log("logon flags=" + std::to_string(flags));
    // A test makes the mail program refuse with a file beside it.
    if (GetFileAttributesA((Folder() + "mapi_refuse_logon").c_str()) != INVALID_FILE_ATTRIBUTES)
        return MAPI_E_LOGIN_FAILURE;
    *session = 42;
    return SUCCESS_SUCCESS;
}

__declspec(dllexport) ULONG WINAPI MAPILogoff(LHANDLE session, ULONG_PTR, FLAGS, ULONG) {
    Log("logoff session=" + std::to_string(session));
    return SUCCESS_SUCCESS;
}

__declspec(dllexport) ULONG WINAPI MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR name, FLAGS, ULONG,
                                                   lpMapiRecipDesc* found) {
    Log("resolve " + Text(name));
    std::string n = Text(name);
    // One heap block holds the record and 600 zeroed bytes, split into two 300-byte strings, so a
    // single MAPIFreeBuffer releases the name and address too. For "bob" this gives "Name of bob"
    // and "SMTP:bob"; snprintf cuts longer names to 299 characters.
    auto* r = static_cast<MapiRecipDesc*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(MapiRecipDesc) + 600));
    char* text = reinterpret_cast<char*>(r + 1);
    std::snprintf(text, 300, "Name of %s", n.c_str());
    std::snprintf(text + 300, 300, "SMTP:%s", n.c_str());
    r->ulRecipClass = MAPI_TO;
    r->lpszName = text;
    r->lpszAddress = text + 300;
    *found = r;
    return SUCCESS_SUCCESS;
}

__declspec(dllexport) ULONG WINAPI MAPIFreeBuffer(LPVOID p) {
    Log("free");
    // Frees on the same process heap that MAPIResolveName allocated from.
    HeapFree(GetProcessHeap(), 0, p);
    return SUCCESS_SUCCESS;
}

__declspec(dllexport) ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR, lpMapiMessage m, FLAGS flags, ULONG) {
    Log("send session=" + std::to_string(session) + " flags=" + std::to_string(flags));
    Log("subject " + Text(m->lpszSubject));
    Log("body " + std::to_string(m->lpszNoteText ? strlen(m->lpszNoteText) : 0));
    for (ULONG i = 0; i < m->nRecipCount; ++i)
        Log("recipient class=" + std::to_string(m->lpRecips[i].ulRecipClass) + " name=" +
            Text(m->lpRecips[i].lpszName) + " address=" + Text(m->lpRecips[i].lpszAddress));
    for (ULONG i = 0; i < m->nFileCount; ++i) {
        const MapiFileDesc& f = m->lpFiles[i];
        // nPosition is cast to long so that 0xFFFFFFFF prints as -1 on Windows, where long is 32
        // bits.
        Log("file position=" + std::to_string(long(f.nPosition)) + " name=" + Text(f.lpszFileName) + " path=" +
            Text(f.lpszPathName));
        // A copy is made only when both names are present, and it overwrites any earlier copy of
        // the same name.
        if (f.lpszPathName && f.lpszFileName)
            CopyFileA(f.lpszPathName, (Folder() + "mapi_attachment_" + f.lpszFileName).c_str(), FALSE);
    }
    if (m->lpszNoteText)
        if (FILE* b = std::fopen((Folder() + "mapi_body.txt").c_str(), "wb")) {
            std::fputs(m->lpszNoteText, b);
            std::fclose(b);
        }
    return SUCCESS_SUCCESS;
}

} // extern "C"
