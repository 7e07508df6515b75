// The steps of one report, run on the report thread while the faulting thread waits:
// options of the faulting module, filters, call stack, report text, handlers, log.
#include "crash/VelkorLogInternal_win.h"

#include "crash/VelkorCollect_win.h"
#include "crash/VelkorDialog_win.h"
#include "crash/VelkorMail_win.h"
#include "crash/VelkorMime.h"
#include "crash/VelkorSafeRead_win.h"
#include "ui/SafeFile.h"

#include <algorithm>

namespace velkor {

// Holds the number of the last step ReportSteps reached, set through Checkpoint; the steps run 1,
// 2, 4, 5, 6, 7, 8, then 10 only when a mail is due, then 9. Being atomic, it can be read from
// another thread without a data race.
std::atomic<int> gCheckpoint{0};

namespace {

// Strips spaces, tabs, CR and LF from both ends. An empty or all-blank string gives an empty
// result, since b is npos exactly when e is.
std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Class names match after trimming and without regard to case, e.g. "  TFoo " and "tfoo" are the
// same class.
bool SameClass(const std::string& a, const std::string& b) {
    std::string x = Trimmed(a), y = Trimmed(b);
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) { return tolower(p) == tolower(q); });
}

// Calls the handlers of every component (last registered first), then the global one.
template <class Get, class Call>
void EachHandler(Get get, Call call) {
    // Walks the components in reverse so the last registered runs first. get returns a reference
    // to the component's handler slot, and only a slot that holds a handler is called.
    auto comps = Components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it)
        if (auto& h = get(**it)) call(h);
}

// cont starts true, so with no handlers every action goes ahead. Handlers run in the faulting
// thread through CallInThread and may set cont to false to veto. The global handler runs last and
// sees what the components left in cont.
bool CallAction(TReport& r, TVelkorExceptionRecord& rec, int action) {
    bool cont = true;
    if (!HasHandlers()) return cont;
    CallInThread(r.ThreadId, [&] {
        EachHandler([](TVelkorLogComponent& c) -> TVelkorActionNotify& { return c.OnActionNotify; },
                    [&](TVelkorActionNotify& h) { h(rec, action, cont); });
        if (VelkorActionNotify) VelkorActionNotify(rec, action, cont);
    });
    return cont;
}

// retry starts false and turns true only when a handler asks to repeat the failed action. Callers
// loop while this returns true.
bool CallActionError(TReport& r, TVelkorExceptionRecord& rec, int action) {
    bool retry = false;
    if (!HasHandlers()) return retry;
    CallInThread(r.ThreadId, [&] {
        EachHandler([](TVelkorLogComponent& c) -> TVelkorActionErrorNotify& { return c.OnActionErrorNotify; },
                    [&](TVelkorActionErrorNotify& h) { h(rec, action, retry); });
        if (VelkorActionErrorNotify) VelkorActionErrorNotify(rec, action, retry);
    });
    return retry;
}

// `whole` receives the log's whole text as it was saved.
void SaveLog(TReport& r, TVelkorExceptionRecord& rec, const std::string& text, bool duplicate, std::string& whole) {
    // Options come from the scope that ReportSteps opened with TCurrentOptionsScope, so SaveLog
    // must run inside that scope.
    TVelkorModuleOptions& o = *CurrentReportOptions();
    // The veto is asked once, before the loop. When it is vetoed, the report is still added in
    // memory so whole is filled, but nothing is written.
    bool allowed = CallAction(r, rec, atSavingLog);
    // Each pass reads the log file from disk again, so a retry starts from the file as it is now.
    for (;;) {
        std::string error;
        bool ok = true;
        try {
            TLogFile log(o.LogFileName());
            // A duplicate leaves the file untouched and whole empty.
            if (!duplicate) {
                log.Add(text, o.MaxLogEntries());
                whole = log.WholeText();
                if (allowed) ok = log.Save(error);
            }
        } catch (const std::exception& x) {
            ok = false;
            error = x.what();
        }
        if (ok) break;
        SetLibraryError(eeLogError, "Log", error.empty() ? nullptr : &error, r.Address);
        // The loop repeats only while a handler asks for a retry. atSavedLog is still sent after a
        // failure or a duplicate.
        if (!CallActionError(r, rec, atSavedLog)) break;
    }
    CallAction(r, rec, atSavedLog);
}

// Starts the program again with its own command line in a new process group, in gStartFolder when
// that is set. Both handles are closed at once because the new process is never waited for.
void Restart() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA may write into its command-line buffer, so a writable copy is passed.
    std::string cmd = GetCommandLineA();
    if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS,
                       nullptr, gStartFolder.empty() ? nullptr : gStartFolder.c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

// The module whose options rule the report: the faulting code's, when it carries debug
// data, else the library's own, else the executable's.
TVelkorModuleInfo* ReportingModule(uint32_t address) {
    TVelkorModuleInfo* m = gModules->ByAddress(address);
    if (!m || !m->HasDebugData) m = gModules->ByHandle(TVelkorModulesList::LibraryModule());
    // The executable's record is returned whether or not it has debug data; the result is null
    // only when no such record exists.
    if (!m || !m->HasDebugData) m = gModules->ByHandle(GetModuleHandleA(nullptr));
    return m;
}

// Whether a filter names the exception's class; its message (if any) is shown.
bool Filtered(const TReport& r, const TVelkorModuleOptions& options) {
    // Every filter class is compared with every ancestor name, so a filter on a base class also
    // catches derived classes. The first matching filter decides.
    if (!options.FiltersActive()) return false;
    const auto& classes = options.FilterClasses();
    for (size_t i = 0; i < classes.size(); ++i) {
        bool hit = std::any_of(r.Ancestors.begin(), r.Ancestors.end(),
                               [&](const std::string& a) { return SameClass(a, classes[i]); });
        if (!hit) continue;
        // Messages pair with classes by index. A missing or empty message filters silently.
        std::string msg = i < options.FilterMessages().size() ? options.FilterMessages()[i] : std::string();
        if (!msg.empty()) {
            TWaitingForUser waiting;
            MessageBoxA(nullptr, msg.c_str(), options.GetText(0).c_str(),
                        MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_TASKMODAL);
        }
        return true;
    }
    return false;
}

// Whether `target` starts the routine `address` lies in, as far as names tell.
bool SameRoutine(uint32_t target, uint32_t address) {
    // A target above the address cannot start the routine the address lies in.
    if (target > address) return false;
    TVelkorDebugInfo t, a;
    gModules->Resolve(target, t);
    gModules->Resolve(address, a);
    // Only a target resolved with Kind 2 or more counts. Module pointers are compared, not file
    // names.
    return t.Kind >= 2 && t.Module && t.Module == a.Module && t.UnitName == a.UnitName &&
           t.ClassName == a.ClassName && t.ProcedureName == a.ProcedureName;
}

void AppendScan(TVelkorStackList& stack, TVelkorMemory& memory, uint32_t start, uint32_t end, uint32_t frame,
                uint32_t innermost) {
    // The check runs once per candidate, so progress is reported during a long scan as well.
    auto same = [](uint32_t target, uint32_t address) {
        ReportProgress();
        return SameRoutine(target, address);
    };
    for (uint32_t a : VelkorValidStack(memory, start, end, frame, innermost, same)) {
        stack.emplace_back();
        gModules->Resolve(a, stack.back());
        ReportProgress();
    }
}

// The faulting thread's stack (the copy taken at a throw), then where the thread was started.
TVelkorStackList CallStack(const TReport& r) {
    // The first entry is the fault address itself, resolved before any scan.
    TVelkorStackList stack;
    if (r.Address) {
        stack.emplace_back();
        gModules->Resolve(r.Address, stack.back());
    }
    // The copy taken at a throw is preferred to the live stack. Otherwise live memory from Esp up
    // to StackTop is read through TVelkorSafeMemory.
    if (r.Raise && !r.Raise->Stack.empty()) {
        TCopiedStack memory(r.Raise->Esp, r.Raise->Stack);
        AppendScan(stack, memory, r.Raise->Esp, r.Raise->Esp + uint32_t(r.Raise->Stack.size()), r.Raise->Ebp,
                   r.Address);
    } else if (r.Esp && r.StackTop > r.Esp) {
        TVelkorSafeMemory memory;
        AppendScan(stack, memory, r.Esp, r.StackTop, r.Ebp, r.Address);
    }
    uint32_t esp = 0, ebp = 0;
    std::vector<uint8_t> bytes;
    // The thread's creation stack is scanned last, with no innermost address, so its frames follow
    // the faulting ones.
    if (CreationStackOf(r.ThreadId, esp, ebp, bytes)) {
        TCopiedStack memory(esp, bytes);
        AppendScan(stack, memory, esp, esp + uint32_t(bytes.size()), ebp, 0);
    }
    // When the scan found the fault address again as its first frame, the head entry is dropped so
    // the address is listed once.
    if (stack.size() >= 2 && stack[0].Address == stack[1].Address) stack.erase(stack.begin());
    // After ReportSteps moved a return address back, the head may reappear deeper in the list; the
    // head is then dropped, and the deeper entry stays.
    if (r.ReturnAddress && !stack.empty()) {
        uint32_t a = stack[0].Address;
        if (std::any_of(stack.begin() + 1, stack.end(), [a](const TVelkorDebugInfo& d) { return d.Address == a; }))
            stack.erase(stack.begin());
    }
    return stack;
}

// "C:\App\a.dll" gives "a.dll"; a name without a separator is returned unchanged.
std::string FileNameOnly(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// Everything the report text shows.
void FillInfo(TReport& r, const TVelkorStackList& stack) {
    TVelkorReportInfo& info = r.Info;
    info.StartDate = gStartDate;
    info.ExceptionAddress = r.Address;
    if (TVelkorModuleInfo* em = gModules->ByAddress(r.Address)) info.ExceptionModule = FileNameOnly(em->FileName);
    info.HasObject = r.HasObject;
    // The object counts as valid only when a class name was found.
    info.ValidObject = !r.ClassName.empty();
    info.ExceptionType = r.ClassName;
    info.ExceptionMessage = r.Message;
    VelkorCollectSystem(info, *gModules);
    for (const auto& d : stack) {
        TVelkorReportStackRow row;
        row.Kind = d.Kind;
        row.Address = d.Address;
        if (d.Module) row.Module = FileNameOnly(d.Module->FileName);
        row.Unit = d.UnitName;
        row.Class = d.ClassName;
        row.Procedure = d.ProcedureName;
        row.Line = d.Line;
        info.Stack.push_back(row);
    }
    info.Registers = r.Registers;
    // The stack of a C++ exception has been reused by its handlers since it was thrown:
    // the dump shows the copy taken at the throw.
    if (r.Raise && !r.Raise->Stack.empty()) {
        TCopiedStack memory(r.Raise->Esp, r.Raise->Stack);
        VelkorCollectDump(info, r.Esp, r.Address, &memory);
    } else {
        VelkorCollectDump(info, r.Esp, r.Address);
    }
}

// Bit 1 of LogFlags turns the check on. Each call reads the log file afresh.
bool IsDuplicate(const TVelkorModuleOptions& options, const TVelkorReportInfo& info) {
    if (!(options.LogFlags() & 1)) return false;
    TLogFile log(options.LogFileName());
    return VelkorIsDuplicate(log.Reports(), info);
}

// The exception-notify handlers, in the faulting thread; false when one cancelled.
bool NotifyHandlers(const TReport& r, TVelkorExceptionRecord& rec) {
    // handle starts true, so a report goes ahead unless a handler clears it.
    bool handle = true;
    if (!HasHandlers()) return handle;
    CallInThread(r.ThreadId, [&] {
        EachHandler([](TVelkorLogComponent& c) -> TVelkorExceptionNotify& { return c.OnExceptionNotify; },
                    [&](TVelkorExceptionNotify& h) { h(rec, handle); });
        if (VelkorExceptionNotify) VelkorExceptionNotify(rec, handle);
    });
    return handle;
}

// The report as the program's kind shows it: a dialog, the console or a web page.
void Present(TReport& r, TVelkorExceptionRecord& rec, const TVelkorModuleOptions& options, const TVelkorAppInfo& app,
             const std::string& message, bool sendShown) {
    std::string error;
    // Console and web programs get their own output and return here, so none of r's dialog choices
    // are set for them.
    switch (app.Kind) {
    case TVelkorAppKind::Console:
        if (!VelkorConsolePresent(options, rec.LogText)) SetLibraryError(eeShowError, "Console", nullptr, r.Address);
        return;
    case TVelkorAppKind::Cgi:
    case TVelkorAppKind::WinCgi:
        if (!VelkorWebPresent(app, options, rec.LogText, error)) SetLibraryError(eeShowError, error, nullptr, r.Address);
        return;
    case TVelkorAppKind::Window:
        break;
    }
    TVelkorDialogData d;
    d.Options = &options;
    d.Message = message;
    d.General = VelkorGeneralPart(r.Info, options);
    d.Processor = VelkorProcessorPart(r.Info, options);
    d.Stack = r.Info.Stack;
    d.Modules = r.Info.Modules;
    d.SendShown = sendShown;
    d.ScreenshotShown = sendShown && options.AttachScreenshot();
    d.Send = options.SendMode() != 0;
    d.Screenshot = options.AttachScreenshot() != 0;
    // gReportCount already counts this report, so with TerminateAfter 2 the button first appears
    // on the third report.
    d.TerminateShown = options.TerminateButtonShown() && gReportCount > options.TerminateAfter();
    // The foreground window is saved before the dialog so it can be given back afterwards.
    HWND foreground = GetForegroundWindow();
    MessageBeep(MB_ICONHAND);
    TWaitingForUser waiting;
    for (;;) {
        // Cleared on each pass, so a request to end that a handler refused does not carry into the
        // next showing.
        d.Terminate = false;
        if (!VelkorShowExceptionDialog(d)) {
            MessageBoxA(nullptr, message.c_str(), options.GetText(2).c_str(),
                        MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
            std::string why = "Cannot show the DialogBox window.";
            SetLibraryError(eeShowError, "GUI", &why, r.Address);
            break;
        }
        // A handler may refuse the request to end; then the dialog comes back.
        if (d.Terminate && HasHandlers() && !CallAction(r, rec, atTerminate)) continue;
        break;
    }
    // A frozen program's window belongs to the suspended thread: asking it to come to the
    // front could wait on that thread.
    if (foreground && !r.Frozen) SetForegroundWindow(foreground);
    // After a failed dialog these keep the starting values set above, e.g. Send is true whenever
    // SendMode is not zero.
    r.Terminate = d.Terminate;
    r.Copy = d.Copy;
    r.Send = d.Send;
    r.Screenshot = d.Screenshot;
}

// Keeps the trailing separator: "C:\Logs\app.vlf" gives "C:\Logs\"; a bare name gives an empty
// string. MailReport strips the folder by this length.
std::string FolderOf(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// A folder of its own under the temporary folder for the files a mail carries: their
// names are fixed ("Screenshot.png", the log's name), and two programs may report at once.
class TMailFolder {
public:
    TMailFolder() {
        char temp[MAX_PATH] = {}, name[MAX_PATH] = {};
        // GetTempFileNameA with 0 creates an empty file under a unique name. Deleting it and
        // making a folder of that name keeps the name unique. On any failure FPath stays empty.
        if (!GetTempPathA(MAX_PATH, temp) || !GetTempFileNameA(temp, "vkm", 0, name)) return;
        DeleteFileA(name);
        if (CreateDirectoryA(name, nullptr)) FPath = std::string(name) + "\\";
    }
    ~TMailFolder() {
        if (FPath.empty()) return;
        // Only files handed out by File are deleted. RemoveDirectoryA fails when anything else is
        // left in the folder.
        for (const auto& f : FFiles) DeleteFileA(f.c_str());
        RemoveDirectoryA(FPath.c_str());
    }
    TMailFolder(const TMailFolder&) = delete;
    TMailFolder& operator=(const TMailFolder&) = delete;
    // The path of a file in the folder, deleted with it; empty without a folder.
    std::string File(const std::string& name) {
        if (FPath.empty()) return {};
        FFiles.push_back(FPath + name);
        return FFiles.back();
    }

private:
    std::string FPath;
    std::vector<std::string> FFiles;
};

// Mails the report by the options' way; a failure may be retried by a handler.
void MailReport(TReport& r, TVelkorExceptionRecord& rec, const TVelkorModuleOptions& o, bool window,
                const std::string& mailText, const std::string& screenshot, TMailFolder& folder) {
    // Without any recipient, nothing is sent, and the error is filed under MAPI or SMTP by the
    // send mode.
    if (VelkorSplitRecipients(o.MailTo()).empty()) {
        std::string why = "No recipient in MailTo.";
        SetLibraryError(o.SendMode() == smMailClient ? eeEmailMAPIError : eeEmailSMTPError,
                        o.SendMode() == smMailClient ? "MAPI" : "SMTP", &why, r.Address);
        return;
    }
    std::string logCopy;
    // When the log is not put in the body, the mail text goes into an attachment named like the
    // log file, or "Report.vlf" when that name is empty. A failed write leaves the attachment path
    // empty.
    if (!o.LogInMailBody()) {
        std::string name = o.LogFileName().substr(FolderOf(o.LogFileName()).size());
        logCopy = folder.File(name.empty() ? "Report.vlf" : name);
        try {
            if (!logCopy.empty()) SaveFileReplacing(logCopy, mailText);
        } catch (...) {
            logCopy.clear();
        }
    }
    // A veto here skips sending and also atSentMail.
    if (!CallAction(r, rec, atSendingMail)) return;
    // The job is rebuilt on every pass, so a handler's retry sends with the options as they are
    // now.
    for (;;) {
        TVelkorMailJob job;
        job.Options = &o;
        job.Body = o.MailMessage();
        if (o.LogInMailBody()) job.Body += "\r\n\r\n\r\n" + mailText;
        job.Attachments = {logCopy, screenshot};
        job.MailText = mailText;
        job.ExceptionAddress = r.Address;
        bool sent = false;
        ReportProgress();
        // The SMTP modes send directly. Any other mode tries MAPI, then falls back to a mailto
        // through the shell, and records an error for each failure.
        if (o.SendMode() == smSmtpServer || o.SendMode() == smSmtpDirect) {
            sent = VelkorSendSmtp(job, window);
        } else {
            std::string error;
            sent = VelkorSendMapi(job, error);
            if (!sent) {
                SetLibraryError(eeEmailMAPIError, "MAPI", &error, r.Address);
                sent = VelkorSendMailto(job, error);
                if (!sent) SetLibraryError(eeEmailShellError, "Shell", &error, r.Address);
            }
        }
        ReportProgress();
        if (sent || !CallActionError(r, rec, atSentMail)) break;
    }
    CallAction(r, rec, atSentMail);
}

void Checkpoint(int n) {
    gCheckpoint = n;
    ReportProgress();
}

} // namespace

void ReportSteps(TReport& r) {
    Checkpoint(1);
    r.Info.ReportDate = VelkorNow();
    // A return address is moved back 5 bytes so it lies before the return point, e.g. 0x00401A25
    // becomes 0x00401A20. An address below 5 is left as it is, so it cannot wrap.
    if (r.ReturnAddress && r.Address >= 5) r.Address -= 5;

    Checkpoint(2);
    gModules->DropStale();
    // Once per report and before anything is resolved: a refresh drops records of
    // unloaded modules, and resolved call-stack entries point at records.
    gModules->Refresh();
    TVelkorModuleInfo* m = ReportingModule(r.Address);
    // Options start from defaults named after the module. They are replaced by the module's own
    // options when it carries some.
    TVelkorModuleOptionsEx options(m ? m->FileName : std::string(), 0);
    if (m && m->Options) options.Assign(m->Options.get());
    if (m) options.SetModuleFileName(m->FileName);
    // Keeps these options current, for CurrentReportOptions and SaveLog, until ReportSteps
    // returns.
    TCurrentOptionsScope current(options);

    Checkpoint(4);
    // A filtered exception ends the report with Result 0: no stack, log, dialog or mail.
    if (Filtered(r, options)) {
        r.Result = 0;
        return;
    }

    Checkpoint(5);
    TVelkorStackList stack = CallStack(r);

    Checkpoint(6);
    FillInfo(r, stack);
    TVelkorExceptionRecord rec;
    rec.ExceptionObject = r.Cpp;
    rec.ExceptionClass = r.ClassName;
    rec.ExceptionMessage = r.Message;
    rec.ExceptionAddress = r.Address;
    rec.ThreadID = r.ThreadId;
    rec.LogText = VelkorReportText(r.Info, options);
    rec.ModulesList = gModules;
    rec.CallStack = &stack;
    rec.CurrentModuleOptions = &options;
    bool duplicate = IsDuplicate(options, r.Info);
    // The screen as it is now, before any dialog of the report covers it.
    std::unique_ptr<TVelkorScreenImage> screen;
    // The screenshot is taken only when sending is on, a screenshot is wanted and the report is
    // new. A failed capture leaves screen null and is not reported.
    if (options.SendMode() != 0 && options.AttachScreenshot() && !duplicate) {
        try {
            screen = std::make_unique<TVelkorScreenImage>();
        } catch (...) {
        }
    }
    if (HasHandlers()) {
        // A handler that cancels ends the report with Result 1, before anything is shown or saved.
        if (!NotifyHandlers(r, rec)) {
            r.Result = 1;
            return;
        }
        // Checked again because handlers got a pointer to these options and may have changed them.
        duplicate = IsDuplicate(options, r.Info);
    }

    Checkpoint(7);
    // Counted before the dialog, so TerminateAfter is compared with a count that includes this
    // report.
    ++gReportCount;
    TVelkorAppInfo app = VelkorApplicationKind();
    std::string message = VelkorDialogMessage(r.Message);
    bool sendShown = options.SendMode() != 0 && !duplicate;
    // Without a dialog, only web programs show anything: the message itself rather than the whole
    // report.
    if (options.ShowDialog()) {
        if (CallAction(r, rec, atShowingDialog)) {
            Present(r, rec, options, app, message, sendShown);
            CallAction(r, rec, atShownDialog);
        }
    } else if (app.Kind == TVelkorAppKind::Cgi || app.Kind == TVelkorAppKind::WinCgi) {
        std::string error;
        if (!VelkorWebPresent(app, options, message, error)) SetLibraryError(eeShowError, error, nullptr, r.Address);
    }

    Checkpoint(8);
    std::string description;
    // A description is asked only of window programs, with bit 2 of LogFlags set, for a new report
    // that will be sent or saved.
    if ((options.LogFlags() & 2) && app.Kind == TVelkorAppKind::Window && !duplicate &&
        (options.SendMode() != 0 || options.SaveLog())) {
        TWaitingForUser waiting;
        description = VelkorAskDescription(options);
    }
    if (!description.empty())
        rec.LogText += "\r\n" + options.GetText(59) + ":\r\n" + std::string(40, '-') + "\r\n" + description;
    const bool window = app.Kind == TVelkorAppKind::Window;
    // With a dialog, mailing needs the user's Send choice; without one it follows SendMode alone.
    const bool mailDue = options.SendMode() != 0 && !duplicate && (!options.ShowDialog() || r.Send);
    TMailFolder mailFolder;
    std::string screenshot;
    if (mailDue && options.AttachScreenshot() && (!options.ShowDialog() || r.Screenshot) && screen) {
        screenshot = mailFolder.File("Screenshot.png");
        if (!screenshot.empty() && !screen->SavePng(screenshot)) screenshot.clear();
    }
    // The image is released once it has been written to the PNG file, or when it was not needed.
    screen.reset();
    std::string wholeLog;
    // SaveLog also fills wholeLog. It stays empty when saving is off or the report is a duplicate,
    // and then only this report is mailed.
    if (options.SaveLog()) SaveLog(r, rec, rec.LogText, duplicate, wholeLog);
    if (r.Copy && !VelkorCopyToClipboard(rec.LogText)) SetLibraryError(eeShowError, "Clipboard", nullptr, r.Address);
    if (mailDue) {
        Checkpoint(10);
        MailReport(r, rec, options, window,
                   options.SendWholeLog() && !wholeLog.empty() ? wholeLog : rec.LogText, screenshot, mailFolder);
    }

    Checkpoint(9);
    r.Result = 0;
    // Result is already 0. A restart, when TerminateRestarts is 1, is launched first, then the
    // process ends with exit code 1.
    if (r.Terminate) {
        if (options.TerminateRestarts() == 1) Restart();
        TerminateProcess(GetCurrentProcess(), 1);
    }
}

} // namespace velkor
