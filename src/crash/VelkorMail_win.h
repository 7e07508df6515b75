// Mailing a report: through the user's mail program (Simple MAPI, else a "mailto:"
// command), through an SMTP server, or straight to each recipient's mail exchanger;
// the screenshot that goes with it; the progress dialog. Win32 only.
#pragma once

#include "crash/VelkorTypes.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- MX lookup ----

// The mail exchanger of the address's domain, asked of the system's DNS servers (then a
// public one); throws EVelkorSocketError "Cannot resolve the "<domain>" MX record.".
std::string VelkorMxLookup(const std::string& address, uint32_t timeoutMs = 30000);
// The servers asked instead of the system's (tests point it at a local responder); an
// empty list goes back to the system's.
void VelkorSetDnsServers(const std::vector<std::string>& servers, uint16_t port = 53);

// ---- screenshot ----

// The screen as it was when a report began, the mouse pointer drawn in.
class TVelkorScreenImage {
public:
    TVelkorScreenImage();
    ~TVelkorScreenImage();
    TVelkorScreenImage(const TVelkorScreenImage&) = delete;
    TVelkorScreenImage& operator=(const TVelkorScreenImage&) = delete;
    bool Valid() const { return FBitmap != nullptr; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Writes it as an 8-bit palette PNG; false when it cannot.
    bool SavePng(const std::string& fileName) const;

private:
    HBITMAP FBitmap = nullptr;
    int FWidth = 0, FHeight = 0;
};

// ---- sending ----

struct TVelkorMailJob {
    const TVelkorModuleOptions* Options = nullptr;
    std::string Body;                     // MailMessage and, in the body, the report
    std::vector<std::string> Attachments; // full paths; missing or empty files are left out
    std::string MailText;                 // the report (for the "mailto:" body)
    uint32_t ExceptionAddress = 0;        // for library errors
};

// By SMTP (SendMode 2) or to the exchangers (3), with the progress dialog when the
// options ask for it and `window` says the program has windows. False when no recipient
// took the mail; each failure is a library error eeEmailSMTPError.
bool VelkorSendSmtp(const TVelkorMailJob& job, bool window);
// Through Simple MAPI of the default mail program; false with the reason in `error`.
bool VelkorSendMapi(const TVelkorMailJob& job, std::string& error);
// Through the "mailto:" command of the system; false with the reason in `error`.
bool VelkorSendMailto(const TVelkorMailJob& job, std::string& error);

// The progress dialog of SMTP mailing on a thread of its own ("SMTP" template).
class TSMTPThread {
public:
    // Starts the thread and waits (bounded) until its dialog has the focus.
    explicit TSMTPThread(const TVelkorModuleOptions& options);
    // Closes the dialog (if still open) and waits for the thread.
    ~TSMTPThread();
    TSMTPThread(const TSMTPThread&) = delete;
    TSMTPThread& operator=(const TSMTPThread&) = delete;
    HWND Dialog() const { return FDialog; }
    void SetStatus(const std::string& text);
    void SetProgress(int percent);
    void Close();

private:
    HANDLE FThread = nullptr;
    HANDLE FUp = nullptr;
    HWND FDialog = nullptr;
    void* FData = nullptr; // what the dialog's thread works with
};

// The dialog closes on this message.
constexpr UINT WM_VELKOR_SMTP_CLOSE = WM_USER + 1234;

// Seen by tests: the progress dialog while it is up (null otherwise).
HWND VelkorSmtpProgressWindow();
