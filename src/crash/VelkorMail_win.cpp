// Sending a report: the progress dialog's thread, the screenshot, SMTP through Winsock,
// Simple MAPI of the default mail program and the "mailto:" command.
#include <winsock2.h>

#include "crash/VelkorMail_win.h"

#include "crash/VelkorCollect_win.h"
#include "crash/VelkorDialog_win.h"
#include "crash/VelkorLogInternal_win.h"
#include "crash/VelkorMime.h"
#include "crash/VelkorPng.h"
#include "crash/VelkorSmtp_win.h"
#include "ui/SafeFile.h"

#include <commctrl.h>
#include <mapi.h>
#include <windows.h>

#include <fstream>
#include <iterator>

using namespace velkor;

namespace {

// Holds the dialog of the progress window while one is open; it is atomic because
// VelkorSmtpProgressWindow may read it from another thread. The constructor sets it once the
// dialog is up, and Close clears it.
std::atomic<HWND> GProgressWindow{nullptr};

// Keeps only the text after the last backslash or slash, for example "C:\\logs\\a.txt" gives
// "a.txt". A path without a separator comes back unchanged.
std::string FileNameOnly(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The bytes of a file; empty when it is missing.
std::string ReadWholeFile(const std::string& path) {
    // Opened in binary mode, so the attachment bytes are not changed by line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string LocalHostName() {
    WSADATA data;
    // Winsock must be started around gethostname and is cleaned up right after; if startup fails,
    // the answer is "localhost".
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return "localhost";
    char name[250] = {};
    // Passing one byte less than the buffer keeps its last zero, so the name is always terminated.
    std::string out = gethostname(name, sizeof name - 1) == 0 ? name : "localhost";
    WSACleanup();
    return out.empty() ? "localhost" : out;
}

// The environment VelkorSmtpSend calls back into. It keeps a reference to the job, so the job must
// outlive it, as it does inside VelkorSendSmtp. The progress window may be null, in which case
// status and percent only count as report progress.
class TWinSmtpEnv : public TVelkorSmtpEnv {
public:
    TWinSmtpEnv(const TVelkorMailJob& job, TSMTPThread* progress) : FJob(job), FProgress(progress) {}
    std::unique_ptr<TVelkorSmtpLink> Connect(const std::string& host, uint16_t port) override {
        return VelkorConnectSmtp(host, port, 30000);
    }
    std::string MailExchanger(const std::string& recipient) override { return VelkorMxLookup(recipient); }
    std::string LocalHostName() override { return ::LocalHostName(); }
    void Status(int number, int count, int textIndex) override {
        // Each status step tells the waiting thread that the report still moves, so a long but
        // working send is not taken for a stall.
        ReportProgress();
        if (FProgress)
            FProgress->SetStatus(VelkorSmtpStatusText(FJob.Options->GetText(54), number, count,
                                                      FJob.Options->GetText(textIndex)));
    }
    void Progress(int percent) override {
        ReportProgress();
        if (FProgress) FProgress->SetProgress(percent);
    }
    void Failed(const std::string& recipient, const std::string& message) override {
        SetLibraryError(eeEmailSMTPError, "SMTP", &message, FJob.ExceptionAddress);
        // An error box is shown only when a progress dialog exists to own it. The library error is
        // recorded in every case.
        if (FProgress && FProgress->Dialog()) {
            // The box waits for the user, so its time does not count toward the stall limit.
            TWaitingForUser waiting;
            MessageBoxA(FProgress->Dialog(), message.c_str(), "Error.", MB_OK | MB_ICONERROR | MB_TOPMOST);
        }
    }

private:
    const TVelkorMailJob& FJob;
    TSMTPThread* FProgress;
};

} // namespace

HWND VelkorSmtpProgressWindow() { return GProgressWindow; }

// ---- progress dialog ----

namespace {

struct TSmtpThreadData {
    const TVelkorModuleOptions* Options;
    TVelkorSmtpDialogState State;
};

DWORD WINAPI SmtpDialogThread(LPVOID p) {
    auto* d = static_cast<TSmtpThreadData*>(p);
    try {
        // Any exception from the dialog is swallowed so that the line below still runs and wakes
        // the constructor.
        VelkorRunSmtpDialog(*d->Options, d->State);
    } catch (...) {
    }
    if (d->State.Up) SetEvent(HANDLE(d->State.Up)); // never leave the caller waiting
    return 0;
}

} // namespace

TSMTPThread::TSMTPThread(const TVelkorModuleOptions& options) {
    // The data is allocated on the heap because the dialog thread may go on using it after the
    // constructor returns.
    auto* d = new TSmtpThreadData{&options, {}};
    // A manual-reset event, unsignalled at first, that the dialog thread sets once its dialog is
    // up.
    FUp = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    d->State.Up = FUp;
    DWORD id = 0;
    // The thread is created through the original CreateThread, not the hook, and is started
    // suspended. This lets it be excluded before it runs any code, so a fault inside the progress
    // dialog is never reported.
    FThread = RealCreateThread()(nullptr, 0, &SmtpDialogThread, d, CREATE_SUSPENDED, &id);
    if (!FThread) {
        delete d;
        return;
    }
    FData = d;
    VelkorExcludeThread(id, true);
    RealResumeThread()(FThread);
    // Until the dialog is up, in 50 ms steps, at most 5 s.
    for (int i = 0; i < 100 && FUp && WaitForSingleObject(FUp, 50) == WAIT_TIMEOUT; ++i) ReportProgress();
    // If the dialog was not up in time, this takes whatever the thread has filled in so far.
    // SetStatus, SetProgress and Close all do nothing while FDialog is null.
    FDialog = HWND(d->State.Dialog);
    GProgressWindow = FDialog;
}

TSMTPThread::~TSMTPThread() {
    Close();
    if (FThread) {
        // The dialog ends on the message; a thread that does not is left behind, not waited for.
        if (WaitForSingleObject(FThread, 5000) == WAIT_OBJECT_0) delete static_cast<TSmtpThreadData*>(FData);
        CloseHandle(FThread);
    }
    if (FUp) CloseHandle(FUp);
}

void TSMTPThread::SetStatus(const std::string& text) {
    if (!FDialog) return;
    DWORD_PTR result;
    // The text is sent, not posted, because the dialog reads the string during the call, and it
    // must stay alive until then. SMTO_ABORTIFHUNG with 1000 ms keeps a hung dialog from holding
    // up the send.
    SendMessageTimeoutA(GetDlgItem(FDialog, 100), WM_SETTEXT, 0, LPARAM(text.c_str()), SMTO_ABORTIFHUNG, 1000, &result);
}

void TSMTPThread::SetProgress(int percent) {
    // The progress value is posted instead, since it carries no pointer and the sender need not
    // wait.
    if (FDialog) PostMessageA(GetDlgItem(FDialog, 101), PBM_SETPOS, WPARAM(percent), 0);
}

void TSMTPThread::Close() {
    // Posting lets the dialog thread end on its own; the destructor then waits up to 5 s for it.
    if (FDialog) PostMessageA(FDialog, WM_VELKOR_SMTP_CLOSE, 0, 0);
    FDialog = nullptr;
    GProgressWindow = nullptr;
}

// ---- SMTP ----

bool VelkorSendSmtp(const TVelkorMailJob& job, bool window) {
    const TVelkorModuleOptions& o = *job.Options;
    TVelkorSmtpMail mail;
    mail.From = o.MailFrom();
    mail.Host = o.SmtpHost();
    mail.User = o.SmtpUserID();
    mail.Password = o.SmtpPassword();
    mail.Port = o.SmtpPort();
    mail.Subject = o.MailSubject();
    mail.Date = VelkorMailDate(VelkorNow());
    mail.Recipients = VelkorSplitRecipients(o.MailTo());
    mail.Direct = o.SendMode() == smSmtpDirect;
    std::vector<TVelkorMailAttachment> attachments;
    for (const auto& path : job.Attachments)
        if (!path.empty()) attachments.push_back({FileNameOnly(path), ReadWholeFile(path)});
    mail.BodyPart = VelkorMimeBodyPart(job.Body, attachments);
    std::unique_ptr<TSMTPThread> progress;
    // A progress window appears only when the options ask for one and the caller allows a window.
    if (o.ShowSmtpProgress() && window) progress = std::make_unique<TSMTPThread>(o);
    TWinSmtpEnv env(job, progress.get());
    bool ok = VelkorSmtpSend(mail, env);
    if (progress) progress->Close();
    return ok;
}

// ---- Simple MAPI ----

namespace {

std::string RegistryText(HKEY root, const std::string& key, const char* value) {
    HKEY k;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
    char buffer[2048] = {};
    DWORD size = sizeof buffer - 1, type = 0;
    std::string out;
    if (RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        // The index is clamped to the buffer, so the string stays terminated even when the stored
        // value fills the whole room given.
        buffer[size < sizeof buffer ? size : sizeof buffer - 1] = 0;
        out = buffer;
    }
    RegCloseKey(k);
    return out;
}

std::string Expanded(const std::string& text) {
    char buffer[4096];
    DWORD n = ExpandEnvironmentStringsA(text.c_str(), buffer, sizeof buffer);
    // The result counts the terminator. When it is 0 (failure) or larger than the buffer, the text
    // comes back unexpanded.
    return n > 0 && n <= sizeof buffer ? std::string(buffer) : text;
}

// The mail program's MAPI library, else the system's.
HMODULE LoadMapi() {
    // The default value of this key names the mail program; that program's subkey gives its MAPI
    // library path.
    std::string client = RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Clients\\Mail", nullptr);
    if (!client.empty()) {
        std::string dll = Expanded(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Clients\\Mail\\" + client, "DLLPath"));
        if (!dll.empty())
            if (HMODULE m = LoadLibraryA(dll.c_str())) return m;
    }
    return LoadLibraryA("mapi32.dll");
}

template <class F>
F Proc(HMODULE m, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

} // namespace

bool VelkorSendMapi(const TVelkorMailJob& job, std::string& error) {
    const TVelkorModuleOptions& o = *job.Options;
    std::vector<std::string> recipients = VelkorSplitRecipients(o.MailTo());
    HMODULE lib = LoadMapi();
    if (!lib) {
        error = "Cannot open the MAPI dll.";
        return false;
    }
    // Frees the library on every return. Because it is declared before the logoff guard, logoff
    // runs first and FreeLibrary last, so the logoff function is never called after its code is
    // unloaded.
    struct TUnload {
        HMODULE M;
        ~TUnload() { FreeLibrary(M); }
    } unload{lib};
    auto logon = Proc<LPMAPILOGON>(lib, "MAPILogon");
    auto logoff = Proc<LPMAPILOGOFF>(lib, "MAPILogoff");
    auto send = Proc<LPMAPISENDMAIL>(lib, "MAPISendMail");
    auto resolve = Proc<LPMAPIRESOLVENAME>(lib, "MAPIResolveName");
    auto freeBuffer = Proc<LPMAPIFREEBUFFER>(lib, "MAPIFreeBuffer");
    if (!logon || !logoff || !send || !resolve || !freeBuffer) {
        error = "Cannot found the MAPI functions.";
        return false;
    }
    // The mail program may ask the user to log on or to confirm.
    TWaitingForUser waiting;
    LHANDLE session = 0;
    if (logon(0, nullptr, nullptr, MAPI_LOGON_UI, 0, &session) != SUCCESS_SUCCESS) {
        error = "Cannot LogOn into the MAPI service.";
        return false;
    }
    struct TLogoff {
        LPMAPILOGOFF Off;
        LHANDLE Session;
        ~TLogoff() { Off(Session, 0, 0, 0); }
    } off{logoff, session};

    std::vector<std::string> paths, names;
    for (const auto& path : job.Attachments) {
        // Empty or missing paths are dropped, and no more than 31 files are kept.
        if (path.empty() || !FileExists(path) || paths.size() >= 31) continue;
        paths.push_back(path);
        names.push_back(FileNameOnly(path));
    }
    std::vector<MapiFileDesc> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        files[i] = {};
        files[i].nPosition = ULONG(-1);
        // The pointers go into the strings of paths and names. Both vectors are complete before
        // this loop and are not changed afterwards, so the pointers stay valid through the send.
        files[i].lpszPathName = &paths[i][0];
        files[i].lpszFileName = &names[i][0];
    }
    std::vector<std::string> recipientNames, addresses;
    for (const auto& r : recipients) {
        lpMapiRecipDesc found = nullptr;
        // Any recipient that cannot be resolved ends the whole send with its name in the error.
        if (resolve(session, 0, const_cast<char*>(r.c_str()), 0, 0, &found) != SUCCESS_SUCCESS || !found) {
            error = "Cannot resolve the recipient \"" + r + "\".";
            return false;
        }
        // The name and address are copied, at most 256 characters each, before freeBuffer releases
        // the structure they live in.
        auto bounded = [](const char* s) { return s ? std::string(s, strnlen(s, 256)) : std::string(); };
        std::string name = bounded(found->lpszName), address = bounded(found->lpszAddress);
        freeBuffer(found);
        recipientNames.push_back(name);
        // When the resolved entry has no address, its name serves as the address.
        addresses.push_back(address.empty() ? name : address);
    }
    std::vector<MapiRecipDesc> to(recipients.size());
    for (size_t i = 0; i < to.size(); ++i) {
        to[i] = {};
        to[i].ulRecipClass = MAPI_TO;
        to[i].lpszName = &recipientNames[i][0];
        to[i].lpszAddress = &addresses[i][0];
    }
    std::string subject = o.MailSubject(), body = job.Body;
    MapiMessage m{};
    m.lpszSubject = &subject[0];
    m.lpszNoteText = &body[0];
    m.nRecipCount = ULONG(to.size());
    // With no recipients or no files, the message carries null arrays next to zero counts.
    m.lpRecips = to.empty() ? nullptr : to.data();
    m.nFileCount = ULONG(files.size());
    m.lpFiles = files.empty() ? nullptr : files.data();
    if (send(session, 0, &m, MAPI_LOGON_UI, 0) != SUCCESS_SUCCESS) {
        error = "Cannot send the MAPI message.";
        return false;
    }
    return true;
}

// ---- "mailto:" ----

namespace {

struct TFindWindow {
    DWORD Process;
    HWND Found;
};

// Takes the first visible window that belongs to the process and has no owner. Returning FALSE
// stops EnumWindows at that window.
BOOL CALLBACK FirstVisibleWindow(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<TFindWindow*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == f->Process && IsWindowVisible(w) && !GetWindow(w, GW_OWNER)) {
        f->Found = w;
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool VelkorSendMailto(const TVelkorMailJob& job, std::string& error) {
    const TVelkorModuleOptions& o = *job.Options;
    // The command the system runs for "mailto:" links; environment variables in it are expanded
    // first.
    std::string command = Expanded(RegistryText(HKEY_CLASSES_ROOT, "mailto\\shell\\open\\command", nullptr));
    if (command.empty()) {
        error = VelkorErrorText(ERROR_FILE_NOT_FOUND);
        return false;
    }
    std::string url = VelkorMailtoUrl(o.MailTo(), o.MailSubject(), o.MailMessage() + "\r\n\r\n\r\n" + job.MailText);
    // After each replacement the search resumes past the inserted URL, so a "%1" inside the URL is
    // not replaced again. For example, a command "prog %1" with a URL of length 20 replaces at 5,
    // then searches from 25.
    for (size_t at = command.find("%1"); at != std::string::npos; at = command.find("%1", at + url.size()))
        command.replace(at, 2, url);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &si, &pi)) {
        error = VelkorErrorText(int(GetLastError()));
        return false;
    }
    {
        // Waiting for the mail program to start and draw its window counts as waiting for the
        // user, not as a stall.
        TWaitingForUser waiting;
        // Waits up to 10 s for the program to be ready for input, then 2 s more for its window to
        // appear.
        WaitForInputIdle(pi.hProcess, 10000);
        Sleep(2000);
    }
    TFindWindow f{pi.dwProcessId, nullptr};
    EnumWindows(&FirstVisibleWindow, LPARAM(&f));
    if (f.Found) {
        // The mail window is brought to the top and maximised so the user sees it in front of the
        // program.
        SetWindowPos(f.Found, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ShowWindow(f.Found, SW_MAXIMIZE);
    }
    // Only the handles are closed; the mail program keeps running.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// ---- screenshot ----

TVelkorScreenImage::TVelkorScreenImage() {
    // A device context for the whole display; its HORZRES and VERTRES give the size of the
    // capture.
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!screen) return;
    FWidth = GetDeviceCaps(screen, HORZRES);
    FHeight = GetDeviceCaps(screen, VERTRES);
    HDC memory = CreateCompatibleDC(screen);
    if (memory && FWidth > 0 && FHeight > 0) FBitmap = CreateCompatibleBitmap(screen, FWidth, FHeight);
    if (FBitmap) {
        HGDIOBJ old = SelectObject(memory, FBitmap);
        HPALETTE palette = nullptr, oldPalette = nullptr;
        // On a palette device, the system palette is copied into the memory context so the
        // captured colours map the same way.
        if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
            struct {
                WORD Version, Count;
                PALETTEENTRY Entries[256];
            } lp{0x300, 256, {}};
            GetSystemPaletteEntries(screen, 0, 256, lp.Entries);
            palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
            if (palette) {
                oldPalette = SelectPalette(memory, palette, FALSE);
                RealizePalette(memory);
            }
        }
        // The screen is copied first and the pointer is drawn over it, so the capture shows where
        // the pointer was.
        BitBlt(memory, 0, 0, FWidth, FHeight, screen, 0, 0, SRCCOPY);
        CURSORINFO ci{};
        ci.cbSize = sizeof ci;
        if (GetCursorInfo(&ci) && (ci.flags & CURSOR_SHOWING) && ci.hCursor) {
            ICONINFO ii{};
            int x = ci.ptScreenPos.x, y = ci.ptScreenPos.y;
            if (GetIconInfo(ci.hCursor, &ii)) {
                // The pointer is shifted by its hotspot so the drawn image lines up with the
                // pointer position. GetIconInfo makes copies of the bitmaps, and the caller must
                // delete them, which the next two lines do.
                x -= int(ii.xHotspot);
                y -= int(ii.yHotspot);
                if (ii.hbmMask) DeleteObject(ii.hbmMask);
                if (ii.hbmColor) DeleteObject(ii.hbmColor);
            }
            DrawIconEx(memory, x, y, ci.hCursor, 32, 32, 0, nullptr, DI_NORMAL);
        }
        if (palette) {
            SelectPalette(memory, oldPalette, FALSE);
            DeleteObject(palette);
        }
        // The original bitmap goes back into the memory context before it is deleted, so FBitmap
        // is free to be kept and used later.
        SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
    DeleteDC(screen);
}

TVelkorScreenImage::~TVelkorScreenImage() {
    if (FBitmap) DeleteObject(FBitmap);
}

bool TVelkorScreenImage::SavePng(const std::string& fileName) const {
    if (!FBitmap) return false;
    struct {
        BITMAPINFOHEADER Head;
        RGBQUAD Colors[256];
    } bi{};
    bi.Head.biSize = sizeof bi.Head;
    bi.Head.biWidth = FWidth;
    bi.Head.biHeight = FHeight; // bottom-up
    bi.Head.biPlanes = 1;
    // Pixels are asked for as 8-bit indices, and GetDIBits fills the 256-entry colour table in
    // bi.Colors.
    bi.Head.biBitCount = 8;
    bi.Head.biCompression = BI_RGB;
    bi.Head.biClrUsed = 256;
    // DIB rows are padded to 4 bytes. For example, a width of 1366 gives (1366 + 3) & ~3 = 1368
    // bytes per row.
    const size_t stride = (size_t(FWidth) + 3) & ~size_t(3);
    std::vector<uint8_t> pixels(stride * size_t(FHeight));
    HDC dc = GetDC(nullptr);
    int rows = GetDIBits(dc, FBitmap, 0, UINT(FHeight), pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi),
                         DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // Anything short of all rows counts as a failure, and no file is written.
    if (rows != FHeight) return false;
    TVelkorPngImage im;
    im.Width = uint32_t(FWidth);
    im.Height = uint32_t(FHeight);
    im.Pixels = pixels.data();
    im.PixelBytes = pixels.size();
    im.Stride = stride;
    im.BottomUp = true;
    im.ColorTable = reinterpret_cast<const uint8_t*>(bi.Colors);
    std::vector<uint8_t> png;
    if (!VelkorWritePng(im, png)) return false;
    try {
        // Any exception thrown while saving the file becomes a false return.
        SaveFileReplacing(fileName, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    } catch (...) {
        return false;
    }
    return true;
}
