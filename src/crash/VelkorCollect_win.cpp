// Fills the report snapshot with what the system tells about the program and machine.
#include "crash/VelkorCollect_win.h"

#include "crash/VelkorSafeRead_win.h"

#include <cctype>
#include <cstring>

namespace {

// Empty when the window is null or the call fails, since the buffer starts zeroed and nothing is
// written into it.
std::string WindowClass(HWND w) {
    char buf[256] = {};
    if (w) GetClassNameA(w, buf, sizeof buf);
    return buf;
}

// The window's text without sending it a message: its thread may be the one waiting
// for the report.
std::string WindowText(HWND w, int limit) {
    if (!w) return std::string();
    // A window of the calling thread can be asked directly, because the message this sends is
    // handled right here; the buffer holds limit characters plus the terminator and is cut to the
    // count returned, or to empty when that count is zero or less.
    if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) {
        std::string own(size_t(limit) + 1, '\0');
        int got = GetWindowTextA(w, &own[0], limit + 1);
        own.resize(got > 0 ? size_t(got) : 0);
        return own;
    }
    // Windows of other threads are read with InternalGetWindowText, which sends nothing. The wide
    // result becomes ANSI in two passes: first for the size, then into a buffer of exactly that
    // size.
    std::wstring ws(size_t(limit) + 1, L'\0');
    int got = InternalGetWindowText(w, &ws[0], limit + 1);
    if (got <= 0) return std::string();
    ws.resize(size_t(got));
    int n = WideCharToMultiByte(CP_ACP, 0, ws.c_str(), got, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, ws.c_str(), got, &s[0], n, nullptr, nullptr);
    return s;
}

// English name of the system's default language, or empty when the locale call fails.
std::string Language() {
    char buf[128] = {};
    if (GetLocaleInfoA(MAKELCID(GetSystemDefaultLangID(), SORT_DEFAULT), LOCALE_SENGLANGUAGE, buf, sizeof buf))
        return buf;
    return std::string();
}

// Strips every byte at or below the space character from both ends, so tabs and line breaks go
// too.
std::string Trim(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return s.substr(i);
}

} // namespace

TVelkorDate VelkorNow() {
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    FILETIME fl, fu;
    SystemTimeToFileTime(&local, &fl);
    SystemTimeToFileTime(&utc, &fu);
    auto ticks = [](const FILETIME& f) { return int64_t(uint64_t(f.dwHighDateTime) << 32 | f.dwLowDateTime); };
    TVelkorDate d;
    d.Year = local.wYear;
    d.Month = local.wMonth;
    d.Day = local.wDay;
    d.DayOfWeek = local.wDayOfWeek;
    d.Hour = local.wHour;
    d.Minute = local.wMinute;
    d.Second = local.wSecond;
    // Both times become 100-nanosecond ticks, and 600,000,000 ticks make a minute: a local clock
    // two hours ahead of UTC gives 72,000,000,000 ticks, so ZoneMinutes is 120.
    d.ZoneMinutes = int((ticks(fl) - ticks(fu)) / 600000000LL);
    return d;
}

void VelkorCollectSystem(TVelkorReportInfo& info, TVelkorModulesList& modules) {
    TVelkorModuleInfo* main = modules.ByHandle(GetModuleHandleA(nullptr));
    if (main) {
        // The main module's description is preferred; its file name stands in when the description
        // is empty.
        info.AppName = main->Description.empty() ? main->FileName : main->Description;
        info.AppVersion = main->Version;
    }
    int argc = 0;
    if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        // Starts at 1 to leave out the program's own path. n counts the terminator, the buffer is
        // at least one byte so &s[0] stays valid when conversion fails, and strlen cuts the string
        // at its first zero.
        for (int i = 1; i < argc; ++i) {
            int n = WideCharToMultiByte(CP_ACP, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
            std::string s(n > 0 ? size_t(n) : 1, '\0');
            WideCharToMultiByte(CP_ACP, 0, argv[i], -1, &s[0], n, nullptr, nullptr);
            s.resize(std::strlen(s.c_str()));
            info.Parameters.push_back(s);
        }
        LocalFree(argv);
    }

    char name[16] = {};
    DWORD len = sizeof name;
    // On success len holds the name's length without its terminator, so exactly the name is
    // copied.
    if (GetComputerNameA(name, &len)) info.ComputerName.assign(name, len);
    char user[257] = {};
    len = sizeof user;
    if (GetUserNameA(user, &len)) info.UserName = user;

    MEMORYSTATUSEX ms{};
    ms.dwLength = sizeof ms;
    if (GlobalMemoryStatusEx(&ms)) {
        info.TotalMemory = ms.ullTotalPhys;
        info.FreeMemory = ms.ullAvailPhys;
    }
    char path[MAX_PATH] = {};
    GetModuleFileNameA(TVelkorModulesList::LibraryModule(), path, MAX_PATH);
    std::string root = path;
    // Only a path that starts with a drive letter yields a root such as "C:\"; other paths leave
    // DiskKnown unset. FreeDisk is the space available to the calling user.
    if (root.size() >= 3 && root[1] == ':') {
        root = root.substr(0, 3);
        ULARGE_INTEGER freeUser{}, total{}, freeAll{};
        if (GetDiskFreeSpaceExA(root.c_str(), &freeUser, &total, &freeAll)) {
            info.DiskKnown = true;
            info.TotalDisk = total.QuadPart;
            info.FreeDisk = freeUser.QuadPart;
        }
    }

    OSVERSIONINFOA os{};
    os.dwOSVersionInfoSize = sizeof os;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (GetVersionExA(&os)) {
#pragma GCC diagnostic pop
        bool nt = os.dwPlatformId == VER_PLATFORM_WIN32_NT;
        std::string service = Trim(os.szCSDVersion);
        info.OsType = "Microsoft Windows " + VelkorWindowsVariant(nt, os.dwMajorVersion, os.dwMinorVersion, service);
        // On non-NT systems only the low 16 bits of the build number are kept.
        info.OsBuild = std::to_string(nt ? os.dwBuildNumber : (os.dwBuildNumber & 0xFFFF));
        info.OsUpdate = service;
    }
    info.OsLanguage = Language();

    for (size_t i = 0; i < modules.Count(); ++i) {
        TVelkorModuleInfo* m = modules.Item(i);
        if (m->Kind == mkUnknown) m = modules.ByHandle(m->Handle); // read the light record in full
        if (!m) continue;
        TVelkorReportModuleRow row;
        // The row keeps only the low 32 bits of the handle.
        row.Handle = uint32_t(uintptr_t(m->Handle));
        row.FileName = m->FileName;
        row.Description = m->Description;
        row.Version = m->Version;
        row.Size = m->Size;
        info.Modules.push_back(row);
    }
}

// Runs in the faulting thread: asking another thread's window for its text would wait
// for that thread.
void VelkorCollectWindows(TVelkorReportInfo& info) {
    HWND fore = GetForegroundWindow();
    info.FormClass = WindowClass(fore);
    info.FormText = WindowText(fore, 256);
    HWND focus = GetFocus();
    info.ControlClass = WindowClass(focus);
    info.ControlText = WindowText(focus, 4096);
    // Upper-casing the trimmed class lets any class containing "EDIT" match; when such a control
    // has the password style, its text becomes as many asterisks as it had characters.
    std::string upper = Trim(info.ControlClass);
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    if (focus && upper.find("EDIT") != std::string::npos && (GetWindowLongA(focus, GWL_STYLE) & ES_PASSWORD))
        info.ControlText.assign(info.ControlText.size(), '*');
}

void VelkorCollectDump(TVelkorReportInfo& info, uint32_t stackPointer, uint32_t codeAddress, TVelkorMemory* memory) {
    // With no copied memory, the live process is read through TVelkorSafeMemory. DumpValid is
    // false when either address is zero or a read fails, and the code bytes are not read once the
    // stack read has failed.
    TVelkorSafeMemory live;
    TVelkorMemory& m = memory ? *memory : live;
    info.DumpStack = stackPointer;
    info.DumpCode = codeAddress;
    info.DumpValid = stackPointer && codeAddress && m.Read(stackPointer, info.StackBytes, 64) &&
                     m.Read(codeAddress, info.CodeBytes, 256);
}
