// The report dialogs: the exception dialog (compact, and expanded with four pages), the
// request for the user's description, and the console and web presentations. They run
// on the report thread. Win32 only.
#pragma once

#include "crash/VelkorReport.h"
#include "crash/VelkorTypes.h"

#include <string>
#include <vector>

// What the exception dialog shows and what the user chose in it.
struct TVelkorDialogData {
    const TVelkorModuleOptions* Options = nullptr;
    std::string Message;           // the dialog message
    std::string General, Processor; // parts of the report text
    std::vector<TVelkorReportStackRow> Stack;
    std::vector<TVelkorReportModuleRow> Modules;
    bool SendShown = false, ScreenshotShown = false;
    bool TerminateShown = false;
    // In: presets; out: the boxes as the user left them.
    bool Send = false, Screenshot = false, Copy = false;
    // Out
    bool Terminate = false;
    bool Painted = false;
};

// Runs the dialog modally. False when it could not appear (never painted).
bool VelkorShowExceptionDialog(TVelkorDialogData& data);

// Runs the request dialog; the trimmed text (line breaks kept) the user entered.
std::string VelkorAskDescription(const TVelkorModuleOptions& options);

// The SMTP progress dialog, run modally on the calling thread (a thread of its own) until
// it gets WM_USER + 1234. `Dialog` is its window while it is up; `Up` (an event) is set
// once it has the focus or runs its message loop.
struct TVelkorSmtpDialogState {
    void* Dialog = nullptr; // HWND
    void* Up = nullptr;     // HANDLE
};
void VelkorRunSmtpDialog(const TVelkorModuleOptions& options, TVelkorSmtpDialogState& state);

// The profile file of the dialog's geometry (no folder: the system's Windows folder).
extern const char* const VelkorDialogProfile;

// How the program presents: a window program gets the dialog.
enum class TVelkorAppKind { Window, Console, Cgi, WinCgi };
struct TVelkorAppInfo {
    TVelkorAppKind Kind = TVelkorAppKind::Window;
    std::string WinCgiOutput; // the output file of a WinCGI program
};
TVelkorAppInfo VelkorApplicationKind();

// Text 3, an empty line and the report on the standard output.
bool VelkorConsolePresent(const TVelkorModuleOptions& options, const std::string& report);
// The report (or message) as an HTML page for CGI and WinCGI programs; false with the
// step word in `error` when it cannot be written.
bool VelkorWebPresent(const TVelkorAppInfo& app, const TVelkorModuleOptions& options, const std::string& body,
                      std::string& error);

// Puts the text on the clipboard as plain text.
bool VelkorCopyToClipboard(const std::string& text);
