// Program entry: the application object, then the one main window, then the loop.
#include <windows.h>

#include <cstdlib>

#include "app/FMain.h"
#include "crash/VelkorLog_win.h"
#include "skin/lwSkinData_win.h"
#include "skin/lwWinDynCalls.h"
#include "ui/Forms.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The crash reporter comes first so that it sees every fault from here on.
  VelkorLogStart();
  Application->Initialize();
  // The layered-window and multi-monitor functions, where the system has them.
  lwInitDynCalls();
  // Skin changes reach every form, and every form is skinned as it is created.
  lwInstallSkinMessageSink();
  Application->CreateForm(frmMain);
  // The start-up benchmark measures the time to the first painted main window: the
  // window and every control on it painted, then the process ends at once (its shutdown
  // is not part of starting).
  if (std::getenv("ZINT_EXIT_AFTER_FIRST_PAINT")) {
    Application->OnMessage = [](MSG& Msg, bool& Handled) {
      if (Msg.message == WM_PAINT && frmMain && Msg.hwnd == frmMain->Handle()) {
        RedrawWindow(Msg.hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        Handled = true;
        ExitProcess(0);
      }
    };
  }
  Application->Run();
  VelkorLogStop();
  return 0;
}
