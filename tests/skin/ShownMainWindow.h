// The program's main window, shown and active, as the frame's tests use it: its skin is
// every window's, the message box's too. The data files beside the test are removed first,
// so the window starts empty.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "app/FMain.h"
#include "skin/lwLumenweaveForm.h"
#include "skin/lwSkinData_win.h"
#include "store/UUtils.h"

// Brings Wnd to the front and handles messages until it is the active window (at most 20 s).
inline void WaitActive(HWND Wnd) {
  SetForegroundWindow(Wnd);
  const DWORD Start = GetTickCount();
  while (GetActiveWindow() != Wnd && GetTickCount() - Start < 20000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Application->ProcessMessages();
  }
  Application->ProcessMessages();
}

class TShownMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    lwInstallSkinMessageSink();
    for (const char* n : {"categories.dat", "projects.dat", "Hours.dat"}) DeleteFileA((ExeFolder() + n).c_str());
    form = new TfrmMain(Application);
    Application->SetMainForm(form);
    form->Show();
    WaitActive(form->Handle());
  }
  void TearDown() override {
    delete form;
    form = nullptr;
  }
  TlwLumenweaveForm& F() { return *form->lwLumenweaveForm1; }
  TfrmMain* form = nullptr;
};
