// Reports mailed for real under Wine: to a local SMTP server (with and without
// authentication, straight to the exchanger a local DNS responder names), through a
// stub Simple MAPI library registered as the mail program, with the screenshot and the
// progress dialog; and the freeze watchdog reporting a blocked user-interface thread.
#include "crash/MailServers.h"
#include "crash/PngRead.h"
#include "crash/VelkorFreeze_win.h"
#include "crash/VelkorLog_win.h"
#include "crash/VelkorMail_win.h"
#include "crash/VelkorMime.h"
#include "crash/VelkorSmtp.h"
#include "skin/controls/Screenshot.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// The procedure a freeze report must name.
__attribute__((noinline)) void BlockUiThread(DWORD ms) {
    Sleep(ms);
    asm volatile("" ::: "memory");
}

namespace {

class EMailTest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reporter is started once, on the main thread, before any test.
class TReporter : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(VelkorLogStart()); }
    void TearDown() override { VelkorLogStop(); }
};
const auto* const kReporter = testing::AddGlobalTestEnvironment(new TReporter);

std::string Folder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FromBase64(const std::string& text) {
    static const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        size_t v = abc.find(c);
        if (v == std::string::npos) continue; // line breaks, padding
        acc = acc << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    return out;
}

// The decoded attachment of that file name in a message; "" when there is none.
std::string Attachment(const std::string& message, const std::string& name) {
    size_t at = message.find("filename=\"" + name + "\"\r\n\r\n");
    if (at == std::string::npos) return {};
    at = message.find("\r\n\r\n", at) + 4;
    size_t end = message.find("--" + std::string(VelkorMimeBoundary), at);
    return FromBase64(message.substr(at, end - at));
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Temporary mail folders left behind.
int MailFolders() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((std::string(temp) + "vkm*.tmp").c_str(), &fd);
    int n = 0;
    if (h == INVALID_HANDLE_VALUE) return 0;
    do
        n += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

// Null messages the test windows got: the freeze watchdog's calls.
std::atomic<int> gNullMessages{0};

LRESULT CALLBACK PlainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NULL) ++gNullMessages;
    return DefWindowProcA(w, m, wp, lp);
}

// A plain top-level window of one colour, shown until the object goes.
class TColourWindow {
public:
    TColourWindow(COLORREF colour, RECT r) : FBrush(CreateSolidBrush(colour)) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &PlainWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZintMailColour";
        RegisterClassA(&wc);
        Handle = CreateWindowExA(0, "ZintMailColour", "", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
        SetClassLongPtrA(Handle, GCLP_HBRBACKGROUND, LONG_PTR(FBrush));
        InvalidateRect(Handle, nullptr, TRUE);
        UpdateWindow(Handle);
    }
    ~TColourWindow() {
        DestroyWindow(Handle);
        DeleteObject(FBrush);
    }
    // Until the screen shows the colour at (x, y), at most 5 s.
    bool OnScreen(int x, int y, COLORREF colour) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(20)) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            HDC screen = GetDC(nullptr);
            COLORREF seen = GetPixel(screen, x, y);
            ReleaseDC(nullptr, screen);
            if (seen == colour) return true;
        }
        return false;
    }
    HWND Handle = nullptr;

private:
    HBRUSH FBrush;
};

class MailReports : public testing::Test {
protected:
    TVelkorModuleOptionsEx& O = CurrentVelkorLogOptions();
    std::string ReportText; // the report as the handlers saw it
    int Reports = 0;

    void SetUp() override {
        O.BeginUpdate();
        O.SetShowDialog(0);
        O.SetSaveLog(0);
        O.SetLogFlags(0);
        O.SetMailFrom("app@zint.test");
        O.SetMailSubject("Zint crash");
        O.SetMailMessage("Something broke.");
        O.SetSmtpHost("127.0.0.1");
        O.SetSmtpUserID("");
        O.SetSmtpPassword("");
        O.SetAttachScreenshot(0);
        O.SetShowSmtpProgress(0);
        O.SetLogInMailBody(0);
        O.SetSendWholeLog(0);
        O.SetSendMode(smNone);
        O.EndUpdate();
        VelkorExceptionNotify = [this](TVelkorExceptionRecord& rec, bool&) {
            ReportText = rec.LogText;
            ++Reports;
        };
    }
    void TearDown() override {
        VelkorExceptionNotify = nullptr;
        VelkorSetDnsServers({});
        O.SetSendMode(smNone);
    }
    // One report of a C++ exception, as the program's exception handling makes it.
    void Report() {
        try {
            throw EMailTest("The mail test failed on purpose.");
        } catch (...) {
            ExceptionManager(std::current_exception(), nullptr);
        }
    }
};

TEST_F(MailReports, SmtpServerWithAuthenticationCarriesTheLogAndTheScreenshot) {
    mailtest::TLocalSmtpServer server;
    server.Reject = {"gone@zint.test"};
    const int foldersBefore = MailFolders();
    O.SetSendMode(smSmtpServer);
    O.SetSmtpPort(server.Port);
    O.SetMailTo("gone@zint.test; dev@zint.test");
    O.SetSmtpUserID("user");
    O.SetSmtpPassword("secret");
    O.SetAttachScreenshot(1);
    // Something to see on the screen: a red square.
    {
        TColourWindow red(RGB(255, 0, 0), RECT{100, 100, 300, 250});
        ASSERT_TRUE(red.OnScreen(200, 175, RGB(255, 0, 0)));
        Report();
    }
    ASSERT_EQ(Reports, 1);
    ASSERT_TRUE(server.WaitSessions(2, 10000));
    auto sessions = server.Sessions();
    // One dialogue per recipient; the first is refused and the second still goes.
    ASSERT_EQ(sessions.size(), 2u);
    const auto& first = sessions[0].Commands;
    ASSERT_GE(first.size(), 7u);
    EXPECT_EQ(first[0].substr(0, 5), "EHLO ");
    EXPECT_EQ(std::vector<std::string>(first.begin() + 1, first.begin() + 7),
              (std::vector<std::string>{"RSET", "AUTH LOGIN", "dXNlcg==", "c2VjcmV0", "MAIL FROM:<app@zint.test>",
                                        "RCPT TO:<gone@zint.test>"}));
    EXPECT_TRUE(sessions[0].Messages.empty());
    EXPECT_EQ(sessions[1].Commands[6], "RCPT TO:<dev@zint.test>");
    ASSERT_EQ(sessions[1].Messages.size(), 1u);
    const std::string& m = sessions[1].Messages[0];
    for (const char* header : {"From: <app@zint.test>\r\n", "Subject: Zint crash\r\n", "To: <dev@zint.test>\r\n",
                               "X-Library: VelkorLog 4.6\r\n", "\r\n\r\nSomething broke.\r\n"})
        EXPECT_NE(m.find(header), std::string::npos) << header;
    // The log copy is the report; the screenshot is the screen.
    EXPECT_EQ(Attachment(m, "crash_mail_win_tests.vlf"), ReportText);
    const std::string shotBytes = Attachment(m, "Screenshot.png");
    // Kept for a person to look at.
    if (const char* dir = std::getenv("ZINT_BINARY_DIR")) {
        CreateDirectoryA((std::string(dir) + "\\screenshots").c_str(), nullptr);
        std::ofstream(std::string(dir) + "\\screenshots\\crash_mail_screenshot.png", std::ios::binary) << shotBytes;
    }
    TPngRead png = ReadPng(Bytes(shotBytes));
    ASSERT_EQ(png.Error, "");
    EXPECT_EQ(int(png.Width), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(int(png.Height), GetSystemMetrics(SM_CYSCREEN));
    for (const auto& c : png.Chunks) EXPECT_TRUE(c.CrcOk) << c.Type;
    auto colourAt = [&](int x, int y) {
        size_t i = png.Rows[size_t(y)][size_t(x)] * size_t(3);
        return uint32_t(png.Palette[i]) << 16 | uint32_t(png.Palette[i + 1]) << 8 | png.Palette[i + 2];
    };
    EXPECT_LT(ColourDistance(colourAt(200, 175), 0xFF0000), 40);
    EXPECT_LT(ColourDistance(colourAt(110, 240), 0xFF0000), 40);
    EXPECT_GT(ColourDistance(colourAt(400, 175), 0xFF0000), 100); // beside the square
    // The refused recipient is the library's last error, with the server's answer.
    std::string error;
    EXPECT_EQ(VelkorLastError(&error), eeEmailSMTPError);
    EXPECT_EQ(error.rfind("[SMTP] ", 0), 0u) << error;
    EXPECT_NE(error.find("550 no such user"), std::string::npos) << error;
    // The files the mail carried are gone.
    EXPECT_EQ(MailFolders(), foldersBefore);
}

TEST_F(MailReports, DirectDeliveryAsksTheDnsServerForTheExchanger) {
    mailtest::TLocalSmtpServer server;
    mailtest::TLocalDnsServer dns;
    VelkorSetDnsServers({"127.0.0.1"}, dns.Port);
    O.SetSendMode(smSmtpDirect);
    O.SetSmtpHost("unused.invalid");
    O.SetSmtpPort(server.Port);
    O.SetMailTo("dev@mail.zint.test");
    O.SetLogInMailBody(1);
    Report();
    ASSERT_TRUE(server.WaitSessions(1, 10000));
    EXPECT_EQ(dns.Questions(), std::vector<std::string>{"mail.zint.test"});
    auto sessions = server.Sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].Commands[0].substr(0, 5), "HELO ");
    ASSERT_EQ(sessions[0].Messages.size(), 1u);
    const std::string& m = sessions[0].Messages[0];
    // The report is in the body, and nothing is attached.
    EXPECT_NE(m.find("Something broke.\r\n\r\n\r\n" + ReportText), std::string::npos);
    EXPECT_EQ(m.find("Content-Disposition"), std::string::npos);
}

TEST_F(MailReports, MxLookupWithoutAnAnswerFailsInTime) {
    // A DNS "server" that never answers: the lookup gives up after its time-out.
    uint16_t port = 0;
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    SOCKET silent = mailtest::BoundSocket(SOCK_DGRAM, port);
    VelkorSetDnsServers({"127.0.0.1"}, port);
    DWORD start = GetTickCount();
    try {
        VelkorMxLookup("dev@nowhere.test", 300);
        ADD_FAILURE() << "no error";
    } catch (const EVelkorSocketError& e) {
        EXPECT_STREQ(e.what(), "Cannot resolve the \"nowhere.test\" MX record.");
    }
    EXPECT_LT(GetTickCount() - start, 5000u);
    closesocket(silent);
    WSACleanup();
}

// The stub library as the default mail program, for the test's duration.
class TMailClientKey {
public:
    explicit TMailClientKey(const std::string& dll) {
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Clients\\Mail", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey,
                        nullptr);
        char old[512] = {};
        DWORD size = sizeof old - 1;
        FHadOld = RegQueryValueExA(FKey, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == 0;
        FOld = old;
        RegSetValueExA(FKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("ZintTestMail"), 13);
        HKEY client;
        RegCreateKeyExA(FKey, "ZintTestMail", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &client, nullptr);
        RegSetValueExA(client, "DLLPath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                       DWORD(dll.size() + 1));
        RegCloseKey(client);
    }
    ~TMailClientKey() {
        RegDeleteKeyA(FKey, "ZintTestMail");
        if (FHadOld)
            RegSetValueExA(FKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(FOld.c_str()), DWORD(FOld.size() + 1));
        else
            RegDeleteValueA(FKey, nullptr);
        RegCloseKey(FKey);
    }

private:
    HKEY FKey = nullptr;
    bool FHadOld = false;
    std::string FOld;
};

TEST_F(MailReports, MailClientGetsTheMailThroughSimpleMapi) {
    DeleteFileA((Folder() + "mapi_calls.txt").c_str());
    DeleteFileA((Folder() + "mapi_attachment_crash_mail_win_tests.vlf").c_str());
    TMailClientKey key(Folder() + "mapi_stub.dll");
    O.SetSendMode(smMailClient);
    O.SetMailTo("dev@zint.test, ops@zint.test");
    O.SetAttachScreenshot(1);
    Report();
    std::string calls = ReadFile(Folder() + "mapi_calls.txt");
    const std::string logName = "crash_mail_win_tests.vlf";
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = calls.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(calls.substr(at, nl - at));
    // Files are named by their temporary paths; only the names are compared.
    for (auto& l : lines)
        if (l.rfind("file ", 0) == 0) l = l.substr(0, l.find(" path="));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "logon flags=1", "resolve dev@zint.test", "free", "resolve ops@zint.test", "free",
                         "send session=42 flags=1", "subject Zint crash", "body 16",
                         "recipient class=1 name=Name of dev@zint.test address=SMTP:dev@zint.test",
                         "recipient class=1 name=Name of ops@zint.test address=SMTP:ops@zint.test",
                         "file position=-1 name=" + logName, "file position=-1 name=Screenshot.png",
                         "logoff session=42"}))
        << calls;
    EXPECT_EQ(ReadFile(Folder() + "mapi_body.txt"), "Something broke.");
    EXPECT_EQ(ReadFile(Folder() + "mapi_attachment_" + logName), ReportText);
    TPngRead png = ReadPng(Bytes(ReadFile(Folder() + "mapi_attachment_Screenshot.png")));
    EXPECT_EQ(png.Error, "");
    EXPECT_EQ(int(png.Width), GetSystemMetrics(SM_CXSCREEN));
}

// A registry value set for the test's duration, then put back as it was.
class TRegistryValue {
public:
    TRegistryValue(HKEY root, const std::string& key, const std::string& value) {
        RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr);
        char old[4096] = {};
        DWORD size = sizeof old - 1;
        FHadOld = RegQueryValueExA(FKey, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == 0;
        FOld = old;
        RegSetValueExA(FKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), DWORD(value.size() + 1));
    }
    ~TRegistryValue() {
        if (FHadOld)
            RegSetValueExA(FKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(FOld.c_str()), DWORD(FOld.size() + 1));
        else
            RegDeleteValueA(FKey, nullptr);
        RegCloseKey(FKey);
    }

private:
    HKEY FKey = nullptr;
    bool FHadOld = false;
    std::string FOld;
};

TEST_F(MailReports, RefusedMailClientFallsBackToTheMailtoCommand) {
    const std::string record = Folder() + "mailto_command.txt", refuse = Folder() + "mapi_refuse_logon";
    DeleteFileA(record.c_str());
    { std::ofstream(refuse.c_str()) << "x"; }
    TMailClientKey key(Folder() + "mapi_stub.dll");
    TRegistryValue command(HKEY_LOCAL_MACHINE, "Software\\Classes\\mailto\\shell\\open\\command",
                           "\"" + Folder() + "mailto_probe.exe\" \"%1\"");
    O.SetSendMode(smMailClient);
    O.SetMailTo("dev@zint.test");
    Report();
    DeleteFileA(refuse.c_str());
    std::string seen;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 15000; Sleep(20))
        if ((seen = ReadFile(record)).find("maximized=") != std::string::npos) break;
    // The whole report in the address, every byte below 128 but letters, digits and "-"
    // escaped; the program's window brought to the front.
    const std::string url = "mailto:dev@zint.test?Subject=Zint%20crash&Body=" +
                            VelkorMailtoEscape("Something broke.\r\n\r\n\r\n" + ReportText);
    EXPECT_NE(seen.find("\"" + url + "\""), std::string::npos) << seen.substr(0, 300);
    EXPECT_NE(seen.find("Body=Something%20broke%2E%0D%0A%0D%0A%0D%0A"), std::string::npos);
    EXPECT_NE(seen.find("maximized=1 topmost=1"), std::string::npos) << seen.substr(seen.size() > 40 ? seen.size() - 40 : 0);
    std::string error;
    EXPECT_EQ(VelkorLastError(&error), eeEmailMAPIError);
    EXPECT_EQ(error, "[MAPI] Cannot LogOn into the MAPI service.");
}

TEST_F(MailReports, WholeLogTravelsWhenAsked) {
    // The log beside the test; the second report's mail carries both reports.
    const std::string log = Folder() + "whole\\mail.vlf";
    CreateDirectoryA((Folder() + "whole").c_str(), nullptr);
    DeleteFileA(log.c_str());
    mailtest::TLocalSmtpServer server;
    O.SetOutputPath(log);
    O.SetSaveLog(1);
    O.SetSendWholeLog(1);
    O.SetSendMode(smSmtpServer);
    O.SetSmtpPort(server.Port);
    O.SetMailTo("dev@zint.test");
    Report();
    const std::string first = ReportText;
    Report();
    O.SetSaveLog(0);
    O.SetOutputPath("");
    ASSERT_TRUE(server.WaitSessions(2, 10000));
    auto sessions = server.Sessions();
    ASSERT_EQ(sessions[1].Messages.size(), 1u);
    const std::string whole = Attachment(sessions[1].Messages[0], "mail.vlf");
    const size_t a = whole.find(first), b = whole.find(ReportText);
    EXPECT_TRUE(a != std::string::npos && b != std::string::npos && a < b);
    EXPECT_TRUE(whole == ReadFile(log)) << "the attachment is not the log file";
    // The first mail carried the one report there was.
    const std::string one = Attachment(sessions[0].Messages[0], "mail.vlf");
    EXPECT_TRUE(one.rfind(first, 0) == 0 && one.find(first, 1) == std::string::npos && one.size() < whole.size());
}

std::string WindowText(HWND w) {
    char buf[512] = {};
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

TEST_F(MailReports, ProgressDialogShowsTheSending) {
    mailtest::TLocalSmtpServer server;
    O.SetSendMode(smSmtpServer);
    O.SetSmtpPort(server.Port);
    O.SetMailTo("dev@zint.test");
    O.SetShowSmtpProgress(1);
    HWND dialog = nullptr;
    std::string caption, status;
    LRESULT position = -1;
    TShot shot;
    RECT bar{}; // the progress bar in the picture
    // While the server holds back its last reply the dialog shows the sending.
    server.BeforeQueued = [&] {
        dialog = VelkorSmtpProgressWindow();
        if (!dialog) return;
        caption = WindowText(dialog);
        status = WindowText(GetDlgItem(dialog, 100));
        position = SendMessageA(GetDlgItem(dialog, 101), PBM_GETPOS, 0, 0);
        RECT r;
        GetWindowRect(dialog, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // Read from the screen until the dialog's text is there (the display follows
        // the program with a delay), at most 5 s.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(50)) {
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            TShot s;
            s.Width = w;
            s.Height = h;
            s.Screen = r;
            BITMAPINFO bi{};
            bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            HDC screen = GetDC(nullptr), mem = CreateCompatibleDC(screen);
            HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            HGDIOBJ old = SelectObject(mem, bmp);
            BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
            GdiFlush();
            s.Pixels.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size_t(w) * h);
            for (auto& p : s.Pixels) p &= 0xFFFFFF;
            SelectObject(mem, old);
            DeleteObject(bmp);
            DeleteDC(mem);
            ReleaseDC(nullptr, screen);
            RECT text{};
            GetWindowRect(GetDlgItem(dialog, 100), &text);
            OffsetRect(&text, -r.left, -r.top);
            if (s.Ink(text) > 30) {
                GetWindowRect(GetDlgItem(dialog, 101), &bar);
                OffsetRect(&bar, -r.left, -r.top);
                shot = s;
                break;
            }
        }
    };
    Report();
    ASSERT_TRUE(server.WaitSessions(1, 10000));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(caption, "SMTP.");
    EXPECT_EQ(status, "Message 1/1: Sending message...");
    EXPECT_EQ(position, 100); // the whole message went out
    ASSERT_FALSE(shot.Empty()) << "the dialog's text never reached the screen";
    EXPECT_NE(SaveShot(shot, "crash_smtp_progress"), "");
    // The bar is filled: its inside is one colour that is not the dialog's face.
    const RECT inside = TShot::Inside(bar, 3);
    const uint32_t face = shot.Dominant(RECT{0, 0, shot.Width, shot.Height});
    const uint32_t fill = shot.Dominant(inside);
    EXPECT_GT(ColourDistance(fill, face), 60);
    EXPECT_GT(shot.Count(inside, fill), (inside.right - inside.left) * (inside.bottom - inside.top) * 9 / 10);
    // Closed after the last recipient.
    for (DWORD start = GetTickCount(); IsWindow(dialog) && GetTickCount() - start < 5000;) Sleep(10);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(VelkorSmtpProgressWindow(), nullptr);
}

TEST_F(MailReports, FrozenUiThreadGivesOneReportNamingTheBlockingProcedure) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PlainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZintFreezeTest";
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    HWND main = CreateWindowExA(0, "ZintFreezeTest", "Zint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                                nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(main, nullptr);
    HANDLE mainThread = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread,
                    THREAD_SUSPEND_RESUME, FALSE, 0);
    struct TFreeze {
        std::string Class, Message;
        std::vector<std::string> Procedures;
        DWORD SuspendCount = 0;
        DWORD Thread = 0;
    };
    std::vector<TFreeze> freezes;
    VelkorExceptionNotify = [&](TVelkorExceptionRecord& rec, bool& handle) {
        if (rec.ExceptionClass != "EFrozenApplication") {
            ReportText = rec.LogText;
            ++Reports;
            return;
        }
        TFreeze f{rec.ExceptionClass, rec.ExceptionMessage, {}, 0, GetCurrentThreadId()};
        for (const auto& d : *rec.CallStack) f.Procedures.push_back(d.ProcedureName);
        // The main thread stays suspended while its freeze is reported.
        f.SuspendCount = SuspendThread(mainThread);
        ResumeThread(mainThread);
        freezes.push_back(f);
        handle = false; // no dialog, log or mail
    };
    O.SetFreezeTimeout(1);
    O.SetFreezeMessage("Zint stopped answering.");
    O.SetFreezeActive(1);
    EXPECT_TRUE(velkor::FreezeWatchdogRunning());
    // The window answers while the thread handles its messages...
    for (DWORD start = GetTickCount(); GetTickCount() - start < 300; Sleep(10)) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    EXPECT_TRUE(freezes.empty());
    // ...and not while it is blocked: five times the time-out, one report.
    BlockUiThread(5000);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    O.SetFreezeActive(0);
    EXPECT_FALSE(velkor::FreezeWatchdogRunning());
    ASSERT_EQ(freezes.size(), 1u);
    EXPECT_EQ(freezes[0].Message, "Zint stopped answering.");
    EXPECT_NE(freezes[0].Thread, GetCurrentThreadId());
    EXPECT_GE(freezes[0].SuspendCount, 1u);
    EXPECT_NE(std::find(freezes[0].Procedures.begin(), freezes[0].Procedures.end(), "BlockUiThread"),
              freezes[0].Procedures.end())
        << testing::PrintToString(freezes[0].Procedures);
    // Every lock was released: the next fault of this thread is reported as usual.
    Report();
    EXPECT_EQ(Reports, 1);
    DestroyWindow(main);
    CloseHandle(mainThread);
}

TEST_F(MailReports, DestroyedMainWindowCountsAsAnswering) {
    TColourWindow window(RGB(0, 0, 255), RECT{10, 10, 110, 110});
    int freezes = 0;
    VelkorExceptionNotify = [&](TVelkorExceptionRecord&, bool& handle) {
        ++freezes;
        handle = false;
    };
    O.SetFreezeTimeout(1);
    O.SetFreezeActive(1);
    // Once the window gets the watchdog's null messages it is the one watched. Then it
    // goes, and no other is looked for.
    const int before = gNullMessages;
    for (DWORD start = GetTickCount(); gNullMessages == before && GetTickCount() - start < 5000; Sleep(10)) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    ASSERT_GT(gNullMessages, before);
    DestroyWindow(window.Handle);
    TColourWindow other(RGB(0, 255, 0), RECT{200, 10, 300, 110});
    BlockUiThread(2500);
    O.SetFreezeActive(0);
    EXPECT_EQ(freezes, 0);
}

TEST_F(MailReports, FreezeWatchdogFollowsTheOptions) {
    // Off by default; on only while both reporting and the watchdog are on.
    EXPECT_FALSE(velkor::FreezeWatchdogRunning());
    O.SetFreezeActive(1);
    EXPECT_TRUE(velkor::FreezeWatchdogRunning());
    O.SetRunTimeEnabled(0);
    EXPECT_FALSE(velkor::FreezeWatchdogRunning());
    O.SetRunTimeEnabled(1);
    EXPECT_TRUE(velkor::FreezeWatchdogRunning());
    O.SetFreezeActive(0);
    EXPECT_FALSE(velkor::FreezeWatchdogRunning());
}

} // namespace
