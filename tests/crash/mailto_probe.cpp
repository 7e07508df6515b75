// Stands in for the mail program that the "mailto:" command starts: writes its command
// line to "mailto_command.txt" beside itself, shows a window and, once the mailer has
// made that window maximized and top-most (or after 10 s), adds what it saw and ends.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Beside(const char* name) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1) + name;
}

void Write(const std::string& text) {
    if (FILE* f = std::fopen(Beside("mailto_command.txt").c_str(), "ab")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

DWORD gStart = 0;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_TIMER) {
        bool zoomed = IsZoomed(w), topmost = (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        if ((zoomed && topmost) || GetTickCount() - gStart > 10000) {
            Write(std::string("\nmaximized=") + (zoomed ? "1" : "0") + " topmost=" + (topmost ? "1" : "0") + "\n");
            PostQuitMessage(0);
        }
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    gStart = GetTickCount();
    Write(GetCommandLineA());
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = instance;
    wc.lpszClassName = "ZintMailtoProbe";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "ZintMailtoProbe", "Mail", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 120, nullptr,
                             nullptr, instance, nullptr);
    SetTimer(w, 1, 50, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
