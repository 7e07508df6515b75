// The updater's steps: read the update folder's manifest, download and check the
// setup program, wait for the installed program to end, install silently and start
// the updated program. The window side (messages, progress) is behind TUpdaterUi so
// that tests drive the same steps with a scripted user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Receives downloaded bytes; false stops the download (the user cancelled).
using THttpSink = std::function<bool(const void* Data, std::size_t Size)>;
// Reports progress of a download: bytes so far and the expected total (0 unknown).
using THttpProgress = std::function<void(std::uint64_t Done, std::uint64_t Total)>;

// GET through the platform's HTTP client, redirects followed. Fails unless the answer
// is 200, when more than MaxBytes arrive, and when a connection or a read stalls
// beyond the client's time limits.
bool HttpGet(const std::string& Url, std::uint64_t MaxBytes, const THttpSink& Sink, const THttpProgress& Progress,
             std::string& Error);

class TUpdaterUi {
 public:
  virtual ~TUpdaterUi() = default;
  // A final word to the user (MB_ICONINFORMATION, MB_ICONWARNING or MB_ICONERROR).
  virtual void Tell(unsigned Icon, const std::string& Text) = 0;
  // The program is still running: true to look again, false to give up.
  virtual bool AskRetry(const std::string& Text) = 0;
  // Runs Work (a download) while showing its progress; Work's Cancelled() turns true
  // when the user cancels. Returns what Work returned.
  struct TWork {
    std::function<bool(const THttpProgress& Progress, const std::function<bool()>& Cancelled)> Run;
    std::string Caption;
  };
  virtual bool RunWithProgress(const TWork& Work) = 0;
};

struct TUpdateRequest {
  std::string FolderUrl;      // the update folder's address
  std::string Version;        // the running program's version
  std::string Code;           // the program's update code
  std::string InstallFolder;  // where ProjectZint.exe lives, with a trailing backslash
  std::string TempRoot;       // a folder for the download ("" is the user's temporary folder)
  unsigned ExitWaitMs = 30000;       // how long the program may take to end, per try
  unsigned SetupWaitMs = 10 * 60000; // how long the setup program may run
};

enum class TUpdateResult { Current, Installed, Failed, Cancelled };

TUpdateResult RunUpdate(const TUpdateRequest& Request, TUpdaterUi& Ui);

// The message box and progress window a user sees.
class TWindowUpdaterUi : public TUpdaterUi {
 public:
  void Tell(unsigned Icon, const std::string& Text) override;
  bool AskRetry(const std::string& Text) override;
  bool RunWithProgress(const TWork& Work) override;
};

inline constexpr const char* UpdaterCaption = "Project Zint Updater";
