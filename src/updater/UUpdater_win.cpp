/*
 * Runs one update from start to end: fetches and parses the manifest, stops if its version is not
 * newer, downloads the setup program into a fresh temporary folder while writing and hashing it,
 * checks its size and digest, waits for the installed program to exit, runs setup silently and
 * restarts the program. Each step reports through a TUpdaterUi and ends in a TUpdateResult.
 * TWindowUpdaterUi runs the download on a worker thread while the calling thread pumps a progress
 * window; they share posted messages, an atomic cancel flag and a result read after join.
 */
#include "updater/UUpdater_win.h"

#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <wininet.h>

#include <atomic>
#include <thread>

#include "updater/UUpdate.h"

namespace {

const char* const kNothingChanged = "\n\nNothing was changed.";

struct TNetHandle {
  HINTERNET H;
  ~TNetHandle() {
    if (H) InternetCloseHandle(H);
  }
};

// CreateFile fails with INVALID_HANDLE_VALUE and other calls with null; both are skipped.
struct THandle {
  HANDLE H;
  ~THandle() {
    if (H && H != INVALID_HANDLE_VALUE) CloseHandle(H);
  }
};

std::string NetErrorText(DWORD Code) {
  switch (Code) {
    case ERROR_INTERNET_TIMEOUT: return "the server did not answer in time";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return "the server's name is unknown";
    case ERROR_INTERNET_CANNOT_CONNECT: return "no connection to the server";
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET: return "the connection was broken";
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME: return "the update address is not valid";
    default: return "network error " + std::to_string(Code);
  }
}

// Stops at 3 characters, so "C:\" keeps its backslash while "C:\Zint\" becomes "C:\Zint".
std::string WithoutBackslash(std::string Folder) {
  while (Folder.size() > 3 && Folder.back() == '\\') Folder.pop_back();
  return Folder;
}

bool SamePath(const std::string& A, const std::string& B) { return lstrcmpiA(A.c_str(), B.c_str()) == 0; }

// Waits up to Ms for every process running Program (a full path) to end. A process
// whose path cannot be read is not taken for ours.
bool WaitForProgramExit(const std::string& Program, unsigned Ms) {
  // The snapshot holds bare file names, so the name filters first and the full path read from the
  // process decides.
  const std::string name = Program.substr(Program.find_last_of('\\') + 1);
  const DWORD start = GetTickCount();
  for (;;) {
    HANDLE running = nullptr;
    THandle snap{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    // Stops at the first matching process still running; any other copy is found by a later
    // snapshot after it ends.
    for (BOOL ok = Process32First(snap.H, &e); ok && !running; ok = Process32Next(snap.H, &e)) {
      // Skips this process, so an updater run from the same file does not wait on itself.
      if (lstrcmpiA(e.szExeFile, name.c_str()) != 0 || e.th32ProcessID == GetCurrentProcessId()) continue;
      HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, e.th32ProcessID);
      if (!h) continue;
      char path[MAX_PATH] = {};
      if (GetModuleFileNameExA(h, nullptr, path, MAX_PATH) && SamePath(path, Program) &&
          WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
        running = h;
      } else {
        CloseHandle(h);
      }
    }
    if (!running) return true;
    THandle process{running};
    // Unsigned subtraction survives a GetTickCount wrap; each wait gets only what is left of Ms,
    // and Ms of 0 fails at once while a copy runs.
    const DWORD spent = GetTickCount() - start;
    if (spent >= Ms || WaitForSingleObject(running, Ms - spent) != WAIT_OBJECT_0) return false;
  }
}

// The download's own folder under the temporary folder, removed with what it holds
// however the update ends.
class TDownloadFolder {
 public:
  explicit TDownloadFolder(std::string Root) {
    if (Root.empty()) {
      char temp[MAX_PATH] = {};
      if (!GetTempPathA(MAX_PATH, temp)) return;
      Root = temp;
    }
    if (Root.back() != '\\') Root += '\\';
    // CreateDirectoryA fails for an existing folder, so a name is taken only when this call made
    // it; after 100 tries FFolder stays empty.
    for (int attempt = 0; attempt < 100 && FFolder.empty(); ++attempt) {
      std::string f = Root + "ProjectZintUpdate-" + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(GetTickCount() + attempt) + "\\";
      if (CreateDirectoryA(f.c_str(), nullptr)) FFolder = f;
    }
  }
  // Deletes only the file handed out by Take; RemoveDirectoryA then succeeds only if nothing else
  // is left inside.
  ~TDownloadFolder() {
    if (FFolder.empty()) return;
    if (!FFile.empty()) DeleteFileA(FFile.c_str());
    RemoveDirectoryA(FFolder.c_str());
  }
  const std::string& Folder() const { return FFolder; }
  std::string Take(const std::string& Name) { return FFile = FFolder + Name; }

 private:
  std::string FFolder, FFile;
};

}  // namespace

bool HttpGet(const std::string& Url, std::uint64_t MaxBytes, const THttpSink& Sink, const THttpProgress& Progress,
             std::string& Error) {
  TNetHandle session{InternetOpenA(UpdaterCaption, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  if (!session.H) {
    Error = NetErrorText(GetLastError());
    return false;
  }
  // Every wait of the client is bounded: connecting, sending and each read.
  DWORD connectMs = 15000, transferMs = 30000;
  InternetSetOptionA(session.H, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof connectMs);
  InternetSetOptionA(session.H, INTERNET_OPTION_SEND_TIMEOUT, &transferMs, sizeof transferMs);
  InternetSetOptionA(session.H, INTERNET_OPTION_RECEIVE_TIMEOUT, &transferMs, sizeof transferMs);
  // Bypasses the local cache both ways, so a stored copy of the manifest is not read instead.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                      INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_KEEP_CONNECTION;
  TNetHandle request{InternetOpenUrlA(session.H, Url.c_str(), nullptr, 0, flags, 0)};
  if (!request.H) {
    Error = NetErrorText(GetLastError());
    return false;
  }
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(request.H, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    Error = "the server's answer could not be read";
    return false;
  }
  if (status != 200) {
    Error = status == 404 ? "the server does not have " + Url.substr(Url.find_last_of('/') + 1)
                          : "the server answered with status " + std::to_string(status);
    return false;
  }
  DWORD total = 0;
  size = sizeof total;
  // A missing Content-Length leaves total at 0, which disables the early size check and the
  // truncation check below.
  if (!HttpQueryInfoA(request.H, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &total, &size, nullptr))
    total = 0;
  if (total > MaxBytes) {
    Error = "the file is larger than expected";
    return false;
  }
  std::uint64_t done = 0;
  // Static per thread rather than on the stack; Sink must use the bytes before the next read
  // overwrites them.
  static thread_local char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request.H, buffer, sizeof buffer, &got)) {
      Error = NetErrorText(GetLastError());
      return false;
    }
    if (got == 0) break;
    done += got;
    // The running count is checked too, since a server may send no length or more than it
    // announced.
    if (done > MaxBytes) {
      Error = "the file is larger than expected";
      return false;
    }
    if (!Sink(buffer, got)) {
      // A failing Sink may set Error itself; only a silent stop gets the generic text.
      if (Error.empty()) Error = "the download was stopped";
      return false;
    }
    if (Progress) Progress(done, total);
  }
  if (total && done != total) {
    Error = "the connection ended after " + std::to_string(done) + " of " + std::to_string(total) + " bytes";
    return false;
  }
  return true;
}

TUpdateResult RunUpdate(const TUpdateRequest& R, TUpdaterUi& Ui) {
  const std::string manifestUrl = UpdateFileAddress(R.FolderUrl, UpdateManifestName);
  std::string text, error;
  if (!HttpGet(manifestUrl, MaxManifestBytes,
               [&](const void* P, std::size_t N) {
                 text.append(static_cast<const char*>(P), N);
                 return true;
               },
               {}, error)) {
    Ui.Tell(MB_ICONWARNING, "Project Zint could not check for updates: " + error + "." + kNothingChanged);
    return TUpdateResult::Failed;
  }
  TUpdateManifest m;
  if (!ParseUpdateManifest(text, m, error)) {
    Ui.Tell(MB_ICONWARNING, "The update information at " + manifestUrl + " is damaged: " + error + "." +
                                kNothingChanged);
    return TUpdateResult::Failed;
  }
  // A manifest version equal to or below the running one ends as Current; "1.10" against "1.9"
  // counts as older.
  if (CompareVersions(m.Version, R.Version) <= 0) {
    Ui.Tell(MB_ICONINFORMATION, "Project Zint is up to date: version " + R.Version + " is the latest.");
    return TUpdateResult::Current;
  }

  TDownloadFolder folder(R.TempRoot);
  if (folder.Folder().empty()) {
    Ui.Tell(MB_ICONWARNING, std::string("No temporary folder could be made for the download.") + kNothingChanged);
    return TUpdateResult::Failed;
  }
  const std::string setup = folder.Take(m.Setup);
  std::uint64_t got = 0;
  TSha256 sha;
  error.clear();
  bool cancelled = false;
  {
    // CREATE_NEW with no sharing: the file must be new and nothing else opens it meanwhile. The
    // enclosing block closes it before the checks and before it is run.
    THandle file{CreateFileA(setup.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.H == INVALID_HANDLE_VALUE) {
      Ui.Tell(MB_ICONWARNING, "The download could not be saved in " + folder.Folder() + "." + kNothingChanged);
      return TUpdateResult::Failed;
    }
    TUpdaterUi::TWork work;
    work.Caption = "Downloading Project Zint " + m.Version + "...";
    // Run may execute on another thread; got, sha, error and cancelled are read only after
    // RunWithProgress returns.
    work.Run = [&](const THttpProgress& Progress, const std::function<bool()>& Cancelled) {
      return HttpGet(UpdateFileAddress(R.FolderUrl, m.Setup), m.Size,
                     [&](const void* P, std::size_t N) {
                       // Cancellation is polled once per received block, so it takes effect at the
                       // next block or read timeout.
                       if (Cancelled()) {
                         cancelled = true;
                         return false;
                       }
                       DWORD written = 0;
                       if (!WriteFile(file.H, P, DWORD(N), &written, nullptr) || written != N) {
                         error = "the download could not be written to " + folder.Folder();
                         return false;
                       }
                       // Only bytes actually written are hashed, so the digest covers the file on
                       // disk.
                       sha.Update(P, N);
                       got += N;
                       return true;
                     },
                     [&](std::uint64_t Done, std::uint64_t) { Progress(Done, m.Size); }, error);
    };
    const bool ok = Ui.RunWithProgress(work);
    // Checked before ok because a cancel also makes HttpGet fail; this way it returns Cancelled
    // with no warning.
    if (cancelled) return TUpdateResult::Cancelled;
    if (!ok) {
      Ui.Tell(MB_ICONWARNING, "The update could not be downloaded: " + error + "." + kNothingChanged);
      return TUpdateResult::Failed;
    }
  }
  // HttpGet refuses more than m.Size bytes, so this catches a short download when no length was
  // sent.
  if (got != m.Size) {
    Ui.Tell(MB_ICONWARNING, "The downloaded setup program is damaged: it has " + std::to_string(got) +
                                " bytes instead of " + std::to_string(m.Size) + "." + kNothingChanged);
    return TUpdateResult::Failed;
  }
  if (sha.Final() != m.Sha256) {
    Ui.Tell(MB_ICONWARNING,
            std::string("The downloaded setup program is damaged: its checksum does not match.") + kNothingChanged);
    return TUpdateResult::Failed;
  }

  // Joined without a separator, so InstallFolder must end in a backslash.
  const std::string program = R.InstallFolder + "ProjectZint.exe";
  while (!WaitForProgramExit(program, R.ExitWaitMs)) {
    if (!Ui.AskRetry("Project Zint is still running. Close it, then choose Retry to install version " +
                     m.Version + "."))
      return TUpdateResult::Cancelled;
  }

  // NSIS takes the folder as the last argument, unquoted even when it holds blanks.
  std::string command = "\"" + setup + "\" /S /D=" + WithoutBackslash(R.InstallFolder);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // The buffer is writable because CreateProcessA may change it; setup starts in the download
  // folder.
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.Folder().c_str(), &si, &pi)) {
    Ui.Tell(MB_ICONWARNING, "The setup program could not be started (error " + std::to_string(GetLastError()) + ")." +
                                kNothingChanged);
    return TUpdateResult::Failed;
  }
  THandle process{pi.hProcess}, thread{pi.hThread};
  // On timeout the setup program is left running and the update reports Failed.
  if (WaitForSingleObject(pi.hProcess, R.SetupWaitMs) != WAIT_OBJECT_0) {
    Ui.Tell(MB_ICONWARNING, "The setup program did not finish in time. Start it again later from \"Check Updates\".");
    return TUpdateResult::Failed;
  }
  DWORD exitCode = 1;
  GetExitCodeProcess(pi.hProcess, &exitCode);
  if (exitCode != 0) {
    char code[16];
    // Codes with the top bit set show as 8 hex digits, others in decimal, e.g. 2 as "2".
    wsprintfA(code, exitCode >= 0x80000000u ? "0x%08lX" : "%lu", exitCode);
    Ui.Tell(MB_ICONWARNING, "The setup program of version " + m.Version + " failed (exit code " + code +
                                "). Your data files were not touched.");
    return TUpdateResult::Failed;
  }

  STARTUPINFOA psi{};
  psi.cb = sizeof psi;
  PROCESS_INFORMATION ppi{};
  std::string start = "\"" + program + "\"";
  if (!CreateProcessA(nullptr, &start[0], nullptr, nullptr, FALSE, 0, nullptr, R.InstallFolder.c_str(), &psi, &ppi)) {
    Ui.Tell(MB_ICONWARNING, "Version " + m.Version + " is installed, but Project Zint could not be started.");
    // Failing to start the new program still leaves the update Installed.
    return TUpdateResult::Installed;
  }
  CloseHandle(ppi.hThread);
  CloseHandle(ppi.hProcess);
  return TUpdateResult::Installed;
}

void TWindowUpdaterUi::Tell(unsigned Icon, const std::string& Text) {
  MessageBoxA(nullptr, Text.c_str(), UpdaterCaption, MB_OK | MB_SETFOREGROUND | Icon);
}

bool TWindowUpdaterUi::AskRetry(const std::string& Text) {
  return MessageBoxA(nullptr, Text.c_str(), UpdaterCaption, MB_RETRYCANCEL | MB_ICONWARNING | MB_SETFOREGROUND) ==
         IDRETRY;
}

namespace {

constexpr UINT WM_PROGRESS = WM_APP + 1;  // wParam: kilobytes done, lParam: kilobytes in all
constexpr UINT WM_FINISHED = WM_APP + 2;
constexpr int kCancelId = IDCANCEL;

// Only Cancelled is read by the worker, so only it is atomic; Finished and the control handles
// stay on the UI thread.
struct TProgressWindow {
  std::atomic<bool> Cancelled{false};
  bool Finished = false;
  HWND Bar = nullptr, Cancel = nullptr, Status = nullptr;
};

std::string Megabytes(LPARAM Kilobytes) {
  char text[32];
  // One decimal, truncated: 1536 KB gives 1 and 512*10/1024 = 5, so "1.5 MB".
  wsprintfA(text, "%lu.%lu MB", DWORD(Kilobytes / 1024), DWORD(Kilobytes % 1024 * 10 / 1024));
  return text;
}

LRESULT CALLBACK ProgressProc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
  auto* p = reinterpret_cast<TProgressWindow*>(GetWindowLongPtrA(W, GWLP_USERDATA));
  switch (Msg) {
    case WM_PROGRESS:
      // The bar runs from 0 to 1000: 512 of 2048 KB sets 250, and an unknown total of 0 sets 0.
      SendMessageA(p->Bar, PBM_SETPOS, LP ? WPARAM(WP * 1000 / LP) : 0, 0);
      SetWindowTextA(p->Status, (Megabytes(WP) + " of " + Megabytes(LP)).c_str());
      return 0;
    case WM_FINISHED:
      p->Finished = true;
      return 0;
    case WM_COMMAND:
      if (LOWORD(WP) != kCancelId) break;
      [[fallthrough]];
    // Handling WM_CLOSE keeps DefWindowProc from destroying the window while the worker runs; the
    // close box and Cancel both just set the flag.
    case WM_CLOSE:
      // The download notices at its next block; the window stays until it has.
      p->Cancelled = true;
      SetWindowTextA(p->Cancel, "Cancelling...");
      EnableWindow(p->Cancel, FALSE);
      return 0;
  }
  return DefWindowProcA(W, Msg, WP, LP);
}

}  // namespace

bool TWindowUpdaterUi::RunWithProgress(const TWork& Work) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ProgressProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = "ZintUpdaterProgress";
  RegisterClassA(&wc);  // a second registration fails harmlessly

  TProgressWindow state;
  RECT r{0, 0, 380, 112};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  AdjustWindowRect(&r, style, FALSE);
  const int w = r.right - r.left, h = r.bottom - r.top;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  HWND window = CreateWindowExA(WS_EX_DLGMODALFRAME, wc.lpszClassName, UpdaterCaption, style,
                                work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2,
                                w, h, nullptr, nullptr, instance, nullptr);
  // Without a window the work still runs, on this thread, with no progress and no way to cancel.
  if (!window) return Work.Run([](std::uint64_t, std::uint64_t) {}, [] { return false; });
  SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(&state));
  HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
  HWND label = CreateWindowExA(0, "STATIC", Work.Caption.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 14, 348, 16,
                               window, nullptr, instance, nullptr);
  state.Bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 16, 38, 348, 18, window, nullptr,
                              instance, nullptr);
  SendMessageA(state.Bar, PBM_SETRANGE32, 0, 1000);
  state.Status = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 16, 78, 250, 16, window, nullptr,
                                 instance, nullptr);
  state.Cancel = CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 289, 72,
                                 75, 25, window, HMENU(kCancelId), instance, nullptr);
  for (HWND c : {label, state.Status, state.Cancel}) SendMessageA(c, WM_SETFONT, WPARAM(font), TRUE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);

  bool result = false;
  std::thread worker([&] {
    result = Work.Run(
        [&](std::uint64_t Done, std::uint64_t Total) {
          // Total is raised to Done so the bar never passes its end; both go as kilobytes.
          const std::uint64_t total = Total < Done ? Done : Total;
          PostMessageA(window, WM_PROGRESS, WPARAM(Done / 1024), LPARAM(total / 1024));
        },
        [&] { return state.Cancelled.load(); });
    // Posted after Run returns, so the loop ends only once result is final.
    PostMessageA(window, WM_FINISHED, 0, 0);
  });
  MSG msg;
  // The loop also ends when GetMessageA returns 0 or -1; join still waits for the worker.
  while (!state.Finished && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Gives the window dialog keys: Tab moves focus and Escape arrives as an IDCANCEL command, so
    // it cancels too.
    if (!IsDialogMessageA(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  worker.join();
  DestroyWindow(window);
  return result;
}
