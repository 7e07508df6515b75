// Updater.exe <update folder address> <version> <update code>: started by the
// program's "Check Updates" command after the program has agreed to close.
#include <windows.h>

#include <cstdlib>

#include "updater/UUpdate.h"
#include "updater/UUpdater_win.h"

namespace {

std::string ExeFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  return s.substr(0, s.find_last_of('\\') + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TWindowUpdaterUi ui;
  if (__argc != 4 || !IsVersionText(__argv[2])) {
    ui.Tell(MB_ICONWARNING,
            "The updater is started by the \"Check Updates\" button of Project Zint.\n\n"
            "Updater.exe <update folder address> <version> <update code>");
    return 2;
  }
  TUpdateRequest request;
  request.FolderUrl = __argv[1];
  request.Version = __argv[2];
  request.Code = __argv[3];
  request.InstallFolder = ExeFolder();
  switch (RunUpdate(request, ui)) {
    case TUpdateResult::Current:
    case TUpdateResult::Installed: return 0;
    case TUpdateResult::Cancelled: return 1;
    case TUpdateResult::Failed: break;
  }
  return 3;
}
