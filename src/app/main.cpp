// Program entry: the application object, then the one main window, then the loop.
#include <windows.h>

#include <cstdlib>

#include "app/FMain.h"
#include "ui/Forms.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Application->Initialize();
  Application->CreateForm(frmMain);
  // The start-up benchmark measures the time to the first painted main window.
  if (std::getenv("ZINT_EXIT_AFTER_FIRST_PAINT")) {
    Application->OnMessage = [](MSG& Msg, bool&) {
      if (Msg.message == WM_PAINT && frmMain && Msg.hwnd == frmMain->Handle())
        PostMessageA(Msg.hwnd, WM_CLOSE, 0, 0);
    };
  }
  Application->Run();
  return 0;
}
