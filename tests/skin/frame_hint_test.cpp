// Hints and the tray on the program's main window: a skinned hint over a toolbar button and over
// a caption button (pictures for a person to look at, checked here too), and the frame's tray
// button.
#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <string>

#include "ShownMainWindow.h"
#include "app/FMain.h"
#include "skin/controls/Screenshot.h"
#include "skin/lwLumenweaveForm.h"
#include "skin/lwSkinData_win.h"
#include "skin/lwSkinHint.h"
#include "skin/lwTrayIcon.h"
#include "store/UUtils.h"

namespace {

RECT InShot(const TShot& Shot, HWND Wnd) {
  RECT R;
  GetWindowRect(Wnd, &R);
  OffsetRect(&R, -Shot.Screen.left, -Shot.Screen.top);
  return R;
}

class FrameHint : public TShownMainWindow {
 protected:
  void SetUp() override {
    TShownMainWindow::SetUp();
    hint = new TlwSkinHint(form);
    hint->SetSkinData(form->lwSkinData1);
    hint->SetActive(true);
  }
  TlwSkinHint* hint = nullptr;
};

TEST_F(FrameHint, SkinnedHintOverAToolbarButton) {
  TControl* Button = form->btnSave;
  Button->Hint = "Save the projects|Writes every project to disk";
  Button->ShowHint = true;
  const TPoint C = Button->ClientToScreen({Button->Width() / 2, Button->Height() / 2});
  hint->PointerOver(Button, C, 10000);
  hint->HintTick(10000 + hint->Timing().Pause);
  TlwSkinHintWindow& W = hint->Window();
  ASSERT_TRUE(W.Showing());
  EXPECT_TRUE(W.Skinned());
  EXPECT_EQ("Save the projects", W.Text());
  const TShot Shot = CaptureWindow(form->Handle());
  ASSERT_FALSE(Shot.Empty());
  SaveShot(Shot, "hint-toolbar-button");
  // The hint lies below the pointer, over the window, drawn from the skin's hint picture with
  // its text in white.
  const RECT H = InShot(Shot, W.Handle());
  EXPECT_EQ(C.Y + 20 - Shot.Screen.top, H.top);
  EXPECT_GT(Shot.Count(TShot::Inside(H, 3), 0xFFFFFF, 40), 20);
  EXPECT_NE(Shot.Dominant(TShot::Inside(H, 3)), Shot.Dominant(Shot.Of(Button->Parent())));
}

TEST_F(FrameHint, ObjectHintOverACaptionButton) {
  ASSERT_TRUE(F().Skinned());
  F().ShowObjectHint = true;
  F().SetSkinHint(hint);
  const TlwActiveSkinObject* Close = F().FindCommand(cmClose);
  ASSERT_TRUE(Close);
  EXPECT_EQ("Close", F().ObjectHint(*Close));
  F().UseDefaultObjectHint = false;
  EXPECT_EQ(Close->Entry->Hint, F().ObjectHint(*Close));
  F().UseDefaultObjectHint = true;

  const TRect& R = Close->ObjectRect;
  const TPoint At{form->Left() + (R.Left + R.Right) / 2, form->Top() + (R.Top + R.Bottom) / 2};
  SetCursorPos(At.X, At.Y);  // the hover follows the real pointer
  SendMessageA(form->Handle(), WM_NCMOUSEMOVE, HTOBJECT, MAKELPARAM(At.X, At.Y));
  ASSERT_TRUE(Close->Hovered);
  TlwSkinHintWindow& W = hint->Window();
  ASSERT_TRUE(W.Showing());
  EXPECT_EQ("Close", W.Text());
  RECT H;
  GetWindowRect(W.Handle(), &H);
  EXPECT_EQ(form->Top() + R.Bottom + 2, H.top);  // just below the button
  EXPECT_EQ(form->Left() + R.Right, H.right);  // ending with it, over the window
  const TShot Shot = CaptureWindow(form->Handle());
  ASSERT_FALSE(Shot.Empty());
  SaveShot(Shot, "hint-caption-button");
  EXPECT_GT(Shot.Count(TShot::Inside(InShot(Shot, W.Handle()), 3), 0xFFFFFF, 40), 10);

  // Pressing on the frame closes the hint, as it closes menus.
  SendMessageA(form->Handle(), WM_NCLBUTTONDOWN, HTOBJECT, MAKELPARAM(At.X, At.Y));
  SendMessageA(form->Handle(), WM_NCLBUTTONUP, HTOBJECT, MAKELPARAM(0, 0));
  EXPECT_FALSE(W.Showing());
  SetCursorPos(0, 0);
}

TEST_F(FrameHint, TrayButtonAndMinimiseGoToTheTray) {
  int Added = 0, Removed = 0;
  auto* Tray = new TlwTrayIcon(form, [&](DWORD M, NOTIFYICONDATAA&) {
    Added += M == NIM_ADD;
    Removed += M == NIM_DELETE;
    return TRUE;
  });
  Tray->SetIconVisible(false);
  Added = Removed = 0;
  std::string Log;
  F().OnMinimizeToTray = [&](TObject*) { Log += "min "; };
  F().OnRestoreFromTray = [&](TObject*) { Log += "restore "; };
  F().RunCommand(cmMinimizeToTray);  // no tray icon: nothing happens
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  F().SetTrayIcon(Tray);
  F().RestoreFromTray();  // not in the tray: nothing to restore
  EXPECT_EQ("", Log);
  F().RunCommand(cmMinimizeToTray);
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(1, Added);
  F().RestoreFromTray();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(1, Removed);
  // The minimise button goes to the tray with AlwaysMinimizeToTray; the icon stays with
  // AlwaysShowInTray.
  F().AlwaysMinimizeToTray = true;
  F().AlwaysShowInTray = true;
  F().RunCommand(cmMinimize);
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  F().RestoreFromTray();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(1, Removed);
  EXPECT_EQ("min restore min restore ", Log);
  Tray->Free();
  EXPECT_EQ(nullptr, F().TrayIcon());
}

}  // namespace
