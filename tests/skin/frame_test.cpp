// The skinned window frame on the program's own windows, in process under Wine: where the
// client area sits, what each point of the frame does, the window states, the dialogs'
// buttons, the size limits, re-skinning, and pictures of every framed window checked for what
// they show.
#include <gtest/gtest.h>

#include "ShownMainWindow.h"
#include <windows.h>
#include <windowsx.h>

#include <memory>
#include <string>
#include <vector>

#include "SkinTestUtil.h"
#include "app/FMain.h"
#include "dialogs/FCategory.h"
#include "dialogs/FHour.h"
#include "dialogs/FNewProject.h"
#include "dialogs/FTask.h"
#include "skin/controls/Screenshot.h"
#include "skin/lwEffects_win.h"
#include "skin/lwLumenweaveForm.h"
#include "skin/lwSkinData_win.h"
#include "store/UUtils.h"

namespace {

POINT ClientOrigin(HWND Wnd) {
  RECT W;
  GetWindowRect(Wnd, &W);
  POINT P{0, 0};
  ClientToScreen(Wnd, &P);
  return {P.x - W.left, P.y - W.top};
}

SIZE ClientSize(HWND Wnd) {
  RECT C;
  GetClientRect(Wnd, &C);
  return {C.right, C.bottom};
}

RECT WindowBounds(HWND Wnd) {
  RECT W;
  GetWindowRect(Wnd, &W);
  return W;
}

// The system's answer for a window-relative point.
LRESULT Hit(HWND Wnd, int X, int Y) {
  const RECT W = WindowBounds(Wnd);
  return SendMessageA(Wnd, WM_NCHITTEST, 0, MAKELPARAM(W.left + X, W.top + Y));
}

LPARAM ScreenPoint(HWND Wnd, int X, int Y) {
  const RECT W = WindowBounds(Wnd);
  return MAKELPARAM(W.left + X, W.top + Y);
}

TRect Centre(const TRect& R, int Size = 2) {
  const int X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
  return Rect(X - Size, Y - Size, X + Size, Y + Size);
}

RECT ToRECT(const TRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }

// A second skin, clearly unlike the built-in one: a dark 120 x 100 frame with a 12-pixel
// border and a 30-pixel caption, white caption text.
std::vector<uint8_t> DarkSkin() {
  static TlwPixelBuffer Frame = [] {
    TlwPixelBuffer P;
    P.Width = 120, P.Height = 100, P.BitCount = 24;
    P.Pixels.assign(size_t(P.Width) * P.Height, 0x202830);
    for (int X = 0; X < P.Width; ++X) P.Pixels[size_t(X)] = 0xE04040;  // a red top line
    return P;
  }();
  skintest::ArchiveSpec S;
  S.Slots = {&Frame, nullptr, nullptr};
  S.Text =
      "[VERSION]\r\nver=1\r\nskinname=Dark\r\n"
      "[PICTURES]\r\npicture=frame.bmp\r\ninactivepicture=\r\nmask=\r\nactivepicturescount=0\r\n"
      "[FORMINFO]\r\nlefttoppoint=20,40\r\nrighttoppoint=100,40\r\nleftbottompoint=20,60\r\n"
      "rightbottompoint=100,60\r\nclientrect=12,30,108,88\r\ncaptionrect=4,4,116,26\r\n"
      "borderwidth=4\r\n"
      "[SKINOBJECTS]\r\ncount=1\r\n0=caption:caption\r\n"
      "[caption]\r\nskinrectinapicture=0\r\nskinrect=4,4,116,26\r\nactiveskinrect=4,4,116,26\r\n"
      "fontname=Arial\r\nfontheight=16\r\nfontcolor=12632256\r\nactivefontcolor=16777215\r\n"
      "alignment=tacenter\r\ntextrect=2,0,110,22\r\n"
      "[SKINCONTROLS]\r\ncount=0\r\n";
  return skintest::Archive(S);
}

class Frame : public TShownMainWindow {
 protected:
  HWND Wnd() { return form->Handle(); }
  // One of each edit dialog, owned by the main window.
  std::vector<std::unique_ptr<TEditDialog>> EveryDialog() {
    std::vector<std::unique_ptr<TEditDialog>> D;
    D.push_back(std::make_unique<TfrmCategory>(form));
    D.push_back(std::make_unique<TfrmCreateProject>(form));
    D.push_back(std::make_unique<TfrmTask>(form));
    D.push_back(std::make_unique<TfrmHour>(form));
    return D;
  }
};

TEST_F(Frame, MainWindowClientSitsAtTheSkinsOffsetAndKeepsItsSize) {
  ASSERT_TRUE(F().Skinned());
  const POINT O = ClientOrigin(Wnd());
  EXPECT_EQ(O.x, 8);
  EXPECT_EQ(O.y, 25);
  const SIZE S = ClientSize(Wnd());
  EXPECT_EQ(S.cx, 772);
  EXPECT_EQ(S.cy, 566);
  EXPECT_EQ(form->ClientWidth(), 772);
  const RECT W = WindowBounds(Wnd());
  EXPECT_EQ(W.right - W.left, 788);
  EXPECT_EQ(W.bottom - W.top, 599);
  // No platform caption is left.
  EXPECT_EQ(GetWindowLongA(Wnd(), GWL_STYLE) & WS_CAPTION, 0);
}

TEST_F(Frame, HitTestAnswersEveryPartOfTheFrame) {
  const TlwActiveSkinObject* Close = F().FindCommand(cmClose);
  const TlwActiveSkinObject* Menu = F().FindCommand(cmSysMenu);
  ASSERT_TRUE(Close && Menu);
  const TRect C = Centre(Close->ObjectRect, 0), M = Centre(Menu->ObjectRect, 0);
  const struct {
    const char* What;
    int X, Y;
    LRESULT Code;
  } Cases[] = {
      {"caption", 300, 12, HTCAPTION},      {"client", 400, 300, HTCLIENT},
      {"top-left", 1, 1, HTTOPLEFT},        {"top-right", 786, 2, HTTOPRIGHT},
      {"bottom-left", 2, 597, HTBOTTOMLEFT}, {"bottom-right", 786, 597, HTBOTTOMRIGHT},
      {"top", 400, 1, HTTOP},               {"bottom", 400, 597, HTBOTTOM},
      {"left", 1, 300, HTLEFT},             {"right", 786, 300, HTRIGHT},
      {"close button", C.Left, C.Top, HTOBJECT}, {"menu button", M.Left, M.Top, HTOBJECT},
  };
  for (const auto& K : Cases) EXPECT_EQ(Hit(Wnd(), K.X, K.Y), K.Code) << K.What;
}

TEST_F(Frame, CaptionDoubleClickMaximisesAndRestores) {
  const RECT Before = WindowBounds(Wnd());
  SendMessageA(Wnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(Wnd(), 300, 12));
  EXPECT_EQ(F().WindowState(), 2);
  const TRect Area = lwWindowWorkArea(Wnd());
  const RECT Max = WindowBounds(Wnd());
  EXPECT_GE(Max.left, Area.Left);
  EXPECT_LE(Max.left, Area.Left + 1);
  EXPECT_LE(Max.right, Area.Right);
  EXPECT_GE(Max.right, Area.Right - 1);
  EXPECT_GE(Max.bottom, Area.Bottom - 1);
  // Neither moved nor sized while maximised.
  EXPECT_NE(Hit(Wnd(), 1, 300), HTLEFT);
  SetWindowPos(Wnd(), nullptr, Max.left + 50, Max.top + 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(WindowBounds(Wnd()).left, Max.left);
  // The maximise button runs the same toggle and its system menu offers restoring.
  EXPECT_EQ(F().SystemMenuItems(), (std::vector<std::string>{"LWF_MINITEM", "LWF_RESTORE", "-", "LWF_CLOSE"}));
  SendMessageA(Wnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(Wnd(), 300, 12));
  EXPECT_EQ(F().WindowState(), 0);
  const RECT After = WindowBounds(Wnd());
  EXPECT_EQ(After.left, Before.left);
  EXPECT_EQ(After.top, Before.top);
  EXPECT_EQ(After.right, Before.right);
  EXPECT_EQ(After.bottom, Before.bottom);
  EXPECT_EQ(ClientSize(Wnd()).cx, 772);
}

TEST_F(Frame, ClickOnTheMaximiseButtonRunsItsCommand) {
  const TlwActiveSkinObject* Max = F().FindCommand(cmMaximize);
  ASSERT_TRUE(Max && Max->Visible);
  const TRect C = Centre(Max->ObjectRect, 0);
  SendMessageA(Wnd(), WM_NCMOUSEMOVE, HTOBJECT, ScreenPoint(Wnd(), C.Left, C.Top));
  SendMessageA(Wnd(), WM_NCLBUTTONDOWN, HTOBJECT, ScreenPoint(Wnd(), C.Left, C.Top));
  EXPECT_EQ(GetCapture(), Wnd());
  POINT P{C.Left, C.Top};
  const POINT O = ClientOrigin(Wnd());
  SendMessageA(Wnd(), WM_LBUTTONUP, 0, MAKELPARAM(P.x - O.x, P.y - O.y));
  EXPECT_EQ(F().WindowState(), 2);
  EXPECT_NE(GetCapture(), Wnd());
  // Released away from the button, nothing runs.
  const TlwActiveSkinObject* Again = F().FindCommand(cmMaximize);
  const TRect C2 = Centre(Again->ObjectRect, 0);
  SendMessageA(Wnd(), WM_NCMOUSEMOVE, HTOBJECT, ScreenPoint(Wnd(), C2.Left, C2.Top));
  SendMessageA(Wnd(), WM_NCLBUTTONDOWN, HTOBJECT, ScreenPoint(Wnd(), C2.Left, C2.Top));
  const POINT O2 = ClientOrigin(Wnd());
  SendMessageA(Wnd(), WM_LBUTTONUP, 0, MAKELPARAM(300 - O2.x, 300 - O2.y));
  EXPECT_EQ(F().WindowState(), 2);
}

TEST_F(Frame, SystemMenuOpensFromItsButtonAndTheCaption) {
  std::vector<std::vector<std::string>> Shown;
  std::string Answer = "LWF_MAXITEM";
  F().SystemMenuAnswerer = [&](const std::vector<std::string>& Items) {
    Shown.push_back(Items);
    return Answer;
  };
  // A right click on the caption opens it at the pointer; the item chosen runs.
  SendMessageA(Wnd(), WM_NCRBUTTONDOWN, HTCAPTION, ScreenPoint(Wnd(), 300, 12));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], (std::vector<std::string>{"LWF_MINITEM", "LWF_MAXITEM", "-", "LWF_CLOSE"}));
  EXPECT_EQ(F().WindowState(), 2);
  // Its button opens it the moment it is pressed; restoring from it gives the bounds back.
  Answer = "LWF_RESTORE";
  const TlwActiveSkinObject* Menu = F().FindCommand(cmSysMenu);
  ASSERT_TRUE(Menu);
  const TRect C = Centre(Menu->ObjectRect, 0);
  SendMessageA(Wnd(), WM_NCMOUSEMOVE, HTOBJECT, ScreenPoint(Wnd(), C.Left, C.Top));
  SendMessageA(Wnd(), WM_NCLBUTTONDOWN, HTOBJECT, ScreenPoint(Wnd(), C.Left, C.Top));
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[1], (std::vector<std::string>{"LWF_MINITEM", "LWF_RESTORE", "-", "LWF_CLOSE"}));
  EXPECT_EQ(F().WindowState(), 0);
  EXPECT_EQ(ClientSize(Wnd()).cx, 772);
  EXPECT_NE(GetCapture(), Wnd());
}

TEST_F(Frame, ResizingBelowTheMinimumHolds) {
  SetWindowPos(Wnd(), nullptr, 0, 0, 100, 20, SWP_NOMOVE | SWP_NOZORDER);
  const RECT W = WindowBounds(Wnd());
  EXPECT_EQ(W.right - W.left, 260);  // the frame picture's width
  EXPECT_EQ(W.bottom - W.top, 33);   // the frame without its client area
  MINMAXINFO MM{};
  SendMessageA(Wnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&MM));
  EXPECT_EQ(MM.ptMinTrackSize.x, 260);
  EXPECT_EQ(MM.ptMinTrackSize.y, 33);
  // A form's own, larger minimum wins.
  F().MinWidth = 500;
  SetWindowPos(Wnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(WindowBounds(Wnd()).right - WindowBounds(Wnd()).left, 500);
}

TEST_F(Frame, DialogsShowOnlyTheButtonsTheirIconsGive) {
  auto Dialogs = EveryDialog();
  for (auto& D : Dialogs) {
    SCOPED_TRACE(D->Name);
    D->Show();
    TlwLumenweaveForm& DF = *D->lwLumenweaveForm1;
    ASSERT_TRUE(DF.Skinned());
    const POINT O = ClientOrigin(D->Handle());
    EXPECT_EQ(O.x, 8);
    EXPECT_EQ(O.y, 25);
    for (TlwStdCommand C : {cmClose, cmSysMenu}) {
      const TlwActiveSkinObject* B = DF.FindCommand(C);
      ASSERT_TRUE(B);
      EXPECT_TRUE(B->Visible && B->Enabled && !B->ObjectRect.IsEmpty()) << C;
    }
    for (TlwStdCommand C : {cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray}) {
      const TlwActiveSkinObject* B = DF.FindCommand(C);
      if (B) EXPECT_FALSE(B->Visible || B->Enabled) << C;
    }
    EXPECT_EQ(DF.SystemMenuItems(), std::vector<std::string>{"LWF_CLOSE"});
    // A fixed dialog without roll-up: neither sized nor changed by a caption double click.
    EXPECT_EQ(Hit(D->Handle(), 1, 40), HTOBJECT);
    const RECT Before = WindowBounds(D->Handle());
    SendMessageA(D->Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(D->Handle(), 60, 12));
    const RECT After = WindowBounds(D->Handle());
    EXPECT_EQ(After.bottom - After.top, Before.bottom - Before.top);
    EXPECT_EQ(After.right - After.left, Before.right - Before.left);
    EXPECT_EQ(DF.WindowState(), 0);
    D->Hide();
  }
}

TEST_F(Frame, SecondSkinReskinsTheMainWindowAndAnOpenDialog) {
  std::unique_ptr<TfrmCategory> D(new TfrmCategory(form));
  D->Show();
  const SIZE DialogClient = ClientSize(D->Handle());
  const std::vector<uint8_t> Dark = DarkSkin();
  form->lwSkinData1->ApplyArchive(Dark.data(), Dark.size());
  ASSERT_FALSE(form->lwSkinData1->IsEmpty());
  for (HWND W : {Wnd(), D->Handle()}) {
    const POINT O = ClientOrigin(W);
    EXPECT_EQ(O.x, 12);
    EXPECT_EQ(O.y, 30);
  }
  EXPECT_EQ(ClientSize(Wnd()).cx, 772);
  EXPECT_EQ(ClientSize(Wnd()).cy, 566);
  EXPECT_EQ(ClientSize(D->Handle()).cx, DialogClient.cx);
  EXPECT_EQ(ClientSize(D->Handle()).cy, DialogClient.cy);
  // The dark frame is what the window shows now.
  const TShot Shot = CaptureWindow(Wnd());
  ASSERT_FALSE(Shot.Empty());
  SaveShot(Shot, "frame-second-skin");
  EXPECT_LT(ColourDistance(Shot.Dominant(RECT{30, 5, 200, 28}), 0x202830), 16);
  EXPECT_GT(Shot.Ink(RECT{200, 5, 600, 28}), 30);  // the caption text
  EXPECT_LT(ColourDistance(Shot.At(400, 0), 0xE04040), 16);
  // And the program's own skin comes back.
  form->lwSkinData1->ApplyStoredSkin(*form->lwCompressedStoredSkin1);
  EXPECT_EQ(ClientOrigin(D->Handle()).y, 25);
  EXPECT_EQ(ClientOrigin(Wnd()).x, 8);
}

TEST_F(Frame, UnusableOrMissingSkinGivesTheBuiltinFrame) {
  // Corner points that leave no top band: the skin's frame cannot be laid out.
  std::vector<uint8_t> Bad = DarkSkin();
  std::string Text(Bad.begin(), Bad.end());
  const std::string From = "righttoppoint=100,40", To = "righttoppoint=20,40 ";
  const size_t At = Text.find(From);
  ASSERT_NE(At, std::string::npos);
  std::copy(To.begin(), To.end(), Bad.begin() + At);
  form->lwSkinData1->ApplyArchive(Bad.data(), Bad.size());
  ASSERT_FALSE(form->lwSkinData1->IsEmpty());
  EXPECT_FALSE(F().Skinned());
  const POINT O = ClientOrigin(Wnd());
  EXPECT_EQ(O.x, 3);
  EXPECT_EQ(O.y, 22);
  EXPECT_EQ(ClientSize(Wnd()).cx, 772);
  EXPECT_EQ(Hit(Wnd(), 300, 10), HTCAPTION);
  EXPECT_EQ(Hit(Wnd(), 0, 300), HTLEFT);
  EXPECT_EQ(Hit(Wnd(), 400, 300), HTCLIENT);
  // Double click still maximises.
  SendMessageA(Wnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(Wnd(), 300, 10));
  EXPECT_EQ(F().WindowState(), 2);
  SendMessageA(Wnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenPoint(Wnd(), 300, 10));
  EXPECT_EQ(F().WindowState(), 0);
  const TShot Shot = CaptureWindow(Wnd());
  ASSERT_FALSE(Shot.Empty());
  SaveShot(Shot, "frame-builtin");
  EXPECT_GT(Shot.Ink(RECT{25, 4, 300, 21}), 30);  // the caption text on the caption band
  // A frame component on a form without any skin data at all behaves the same.
  form->lwSkinData1->ApplyStoredSkin(*form->lwCompressedStoredSkin1);
  EXPECT_TRUE(F().Skinned());
}

TEST_F(Frame, HostileObjectsAreDrawnSafely) {
  // Objects with rectangles far outside or upside down, text areas and fonts beyond reason and
  // buttons whose picture is missing: the frame still paints and hit-tests.
  std::vector<uint8_t> Skin = DarkSkin();
  std::string Text(Skin.begin(), Skin.end());
  const size_t At = Text.find("[SKINOBJECTS]");
  ASSERT_NE(At, std::string::npos);
  const std::string Hostile =
      "[SKINOBJECTS]\r\ncount=3\r\n0=caption:caption\r\n1=closebutton:stdbutton\r\n"
      "2=odd:userobject\r\n"
      "[caption]\r\nskinrectinapicture=0\r\nskinrect=-2000000000,4,2000000000,26\r\n"
      "activeskinrect=50,90,4,2\r\nfontheight=2000000000\r\ntextrect=-5,-5,99999999,99999999\r\n"
      "[closebutton]\r\nskinrectinapicture=1\r\nactivepictureindex=7\r\nskinrect=0,0,100000,100000\r\n"
      "command=cmclose\r\n"
      "[odd]\r\nskinrectinapicture=0\r\nskinrect=110,95,5,3\r\nactiveskinrect=0,0,1000,1000\r\n"
      "[SKINCONTROLS]\r\ncount=0\r\n";
  std::vector<uint8_t> Bad(Skin.begin(), Skin.begin() + long(At));
  Bad.insert(Bad.end(), Hostile.begin(), Hostile.end());
  form->lwSkinData1->ApplyArchive(Bad.data(), Bad.size());
  ASSERT_FALSE(form->lwSkinData1->IsEmpty());
  EXPECT_TRUE(F().Skinned());
  EXPECT_EQ(ClientOrigin(Wnd()).y, 30);
  for (int X : {0, 5, 100, 400, 787})
    for (int Y : {0, 5, 15, 300, 598}) Hit(Wnd(), X, Y);
  SendMessageA(Wnd(), WM_NCMOUSEMOVE, HTOBJECT, ScreenPoint(Wnd(), 780, 10));
  const TShot Shot = CaptureWindow(Wnd());
  ASSERT_FALSE(Shot.Empty());
  EXPECT_EQ(ClientSize(Wnd()).cx, 772);
  form->lwSkinData1->ApplyStoredSkin(*form->lwCompressedStoredSkin1);
}

TEST_F(Frame, FrameNeedsAFormAsOwner) {
  TComponent Owner(nullptr);
  EXPECT_THROW(TlwLumenweaveForm{&Owner}, EInvalidOperation);
}

// ---------------------------------------------------------------------------------------------
// Pictures

// The caption band of a framed window: its text drawn, in the colour expected.
void ExpectCaption(const TShot& Shot, const TlwLumenweaveForm& F, uint32_t Ink) {
  const TlwActiveSkinObject* C = F.Caption();
  ASSERT_TRUE(C);
  const RECT R = ToRECT(C->ObjectRect);
  EXPECT_GT(Shot.Ink(R), 30);
  EXPECT_GT(Shot.Count(R, Ink, 40), 10);
}

TEST_F(Frame, PicturesOfTheMainWindow) {
  const TShot Active = CaptureWindow(Wnd());
  ASSERT_FALSE(Active.Empty());
  SaveShot(Active, "frame-main-active");
  ExpectCaption(Active, F(), 0x28231F);
  EXPECT_LT(ColourDistance(Active.At(400, 1), 0x2F6FDE), 16);  // the accent along the top
  // The buttons are drawn where they are placed, on the frame's face.
  for (TlwStdCommand Cmd : {cmClose, cmMaximize, cmMinimize}) {
    const TlwActiveSkinObject* B = F().FindCommand(Cmd);
    ASSERT_TRUE(B);
    EXPECT_GT(Active.Ink(ToRECT(B->ObjectRect)), 5) << Cmd;
  }
  // Under the pointer the close button turns red.
  {
    const TlwActiveSkinObject* Close = F().FindCommand(cmClose);
    const TRect C = Centre(Close->ObjectRect, 0);
    const LPARAM At = ScreenPoint(Wnd(), C.Left, C.Top);
    SetCursorPos(GET_X_LPARAM(At), GET_Y_LPARAM(At));  // the hover follows the real pointer
    SendMessageA(Wnd(), WM_NCMOUSEMOVE, HTOBJECT, At);
    EXPECT_TRUE(Close->Hovered);
    EXPECT_LT(Close->Morph, 1.0);  // the skin asks for a morph: it blends over a few steps
    const TShot Hover = CaptureWindow(Wnd());
    ASSERT_FALSE(Hover.Empty());
    EXPECT_EQ(Close->Morph, 1.0);
    SaveShot(Hover, "frame-main-close-hover");
    EXPECT_GT(Hover.Count(ToRECT(Close->ObjectRect), 0xE5484D, 16), 200);
    EXPECT_EQ(Active.Count(ToRECT(Close->ObjectRect), 0xE5484D, 16), 0);
    SetCursorPos(0, 0);
  }
  // The corners are cut round: the window's corner pixel is not part of it.
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(Wnd(), Rgn), ERROR);
  EXPECT_FALSE(PtInRegion(Rgn, 0, 0));
  EXPECT_TRUE(PtInRegion(Rgn, 10, 10));
  DeleteObject(Rgn);

  // Inactive: another window takes the focus.
  std::unique_ptr<TfrmCategory> D(new TfrmCategory(form));
  D->Show();
  D->SetBounds(0, 0, D->Width(), D->Height());  // beside the main window, not over it
  WaitActive(D->Handle());
  const TShot Inactive = CaptureWindow(Wnd());
  ASSERT_FALSE(Inactive.Empty());
  SaveShot(Inactive, "frame-main-inactive");
  ExpectCaption(Inactive, F(), 0x9D938C);
  EXPECT_LT(ColourDistance(Inactive.At(400, 1), 0xB4BAC2), 16);  // gone grey in the background
  D.reset();
  WaitActive(Wnd());

  F().SetWindowState(2);
  const TShot Max = CaptureWindow(Wnd());
  ASSERT_FALSE(Max.Empty());
  SaveShot(Max, "frame-main-maximised");
  const TRect Area = lwWindowWorkArea(Wnd());
  EXPECT_GE(Max.Width, Area.Width() - 2);
  ExpectCaption(Max, F(), 0x28231F);
  F().SetWindowState(0);

  F().SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp);
  F().RollUp(true);
  EXPECT_TRUE(F().RolledUp());
  const TShot Rolled = CaptureWindow(Wnd());
  ASSERT_FALSE(Rolled.Empty());
  SaveShot(Rolled, "frame-main-rolled-up");
  EXPECT_EQ(Rolled.Height, 33);
  EXPECT_EQ(Hit(Wnd(), 300, 12), HTCAPTION);
  ExpectCaption(Rolled, F(), 0x28231F);
  F().RollUp(false);
  EXPECT_EQ(ClientSize(Wnd()).cy, 566);
}

TEST_F(Frame, PicturesOfTheDialogsAndTheMessageBox) {
  auto Dialogs = EveryDialog();
  for (auto& D : Dialogs) {
    SCOPED_TRACE(D->Name);
    D->Show();
    WaitActive(D->Handle());
    const TShot Shot = CaptureWindow(D->Handle());
    ASSERT_FALSE(Shot.Empty());
    SaveShot(Shot, "frame-" + D->Name);
    ExpectCaption(Shot, *D->lwLumenweaveForm1, 0x28231F);
    const TlwActiveSkinObject* Close = D->lwLumenweaveForm1->FindCommand(cmClose);
    ASSERT_TRUE(Close);
    EXPECT_GT(Shot.Ink(ToRECT(Close->ObjectRect)), 5);
    D->Hide();
  }
  // The message box: pictured while it is up, then answered.
  bool Seen = false;
  Application->ModalAnswerer = [&Seen](TForm& Box) {
    WaitActive(Box.Handle());
    const TShot Shot = CaptureWindow(Box.Handle());
    EXPECT_FALSE(Shot.Empty());
    if (Shot.Empty()) return int(mrOk);
    SaveShot(Shot, "frame-message-box");
    EXPECT_EQ(ClientOrigin(Box.Handle()).y, 25);
    auto* MF = dynamic_cast<TlwMessageForm*>(&Box);
    EXPECT_TRUE(MF && MF->Frame);
    if (MF && MF->Frame) ExpectCaption(Shot, *MF->Frame, 0x28231F);
    Seen = true;
    return int(mrOk);
  };
  EXPECT_EQ(form->msgMain->MessageDlg("Please enter a project name.", mtInformation, mbOK), mrOk);
  Application->ModalAnswerer = nullptr;
  EXPECT_TRUE(Seen);
}

}  // namespace
