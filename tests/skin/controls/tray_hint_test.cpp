// The tray icon driven through its own window (the shell's callback messages and its timers,
// sent by the test, so no real notification area or clock is needed) and the skinned hint
// window's size, look and place.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "skin/SkinTestUtil.h"
#include "skin/lwSkinHint.h"
#include "skin/lwTrayIcon.h"
#include "support/TestHooks.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"

namespace {

// What the shell was asked: the message and a copy of the record.
struct ShellLog {
  // One request as the shell saw it; Data is copied into the log when the callback runs, so later
  // edits the icon makes to its own record leave logged entries unchanged.
  struct Call {
    DWORD Message;
    NOTIFYICONDATAA Data;
  };
  std::vector<Call> Calls;
  // What the fake shell answers: false makes every request fail, which is how the refused-icon
  // test simulates a missing notification area.
  bool Accept = true;
  // The returned callback captures this, so the ShellLog must outlive any icon it is handed to;
  // each call is logged first and then answered from Accept as it is at that moment.
  TlwTrayIcon::TShellNotify Notify() {
    return [this](DWORD M, NOTIFYICONDATAA& D) {
      Calls.push_back({M, D});
      return Accept ? TRUE : FALSE;
    };
  }
  // One letter per logged call: A for add, M for modify, D for delete and ? for anything else. For
  // example, creating an icon, setting its hint twice and hiding it reads "AMMD".
  std::string Messages() const {
    std::string S;
    for (const Call& C : Calls) S += C.Message == NIM_ADD ? "A" : C.Message == NIM_MODIFY ? "M" : C.Message == NIM_DELETE ? "D" : "?";
    return S;
  }
};

// Each icon is owned by a shown 200 x 120 form. TearDown frees that form and resets TestHooks, so
// recorded messages do not carry over into the next test.
struct Tray : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    form = new TForm(Application);
    form->SetBounds(10, 10, 200, 120);
    form->Show();
  }
  void TearDown() override {
    form->Free();
    TestHooks::Reset();
  }
  // The shell telling the icon about a mouse action.
  static void Shell(TlwTrayIcon* T, UINT Mouse) {
    SendMessageA(T->Handle(), TlwTrayIcon::CallbackMessage, TlwTrayIcon::IconId, Mouse);
  }
  // Fires the click timer by hand. This stands in for the double-click time running out, so no
  // real clock is involved.
  static void ClickTimeOver(TlwTrayIcon* T) {
    SendMessageA(T->Handle(), WM_TIMER, TlwTrayIcon::ClickTimerId, 0);
  }
  TForm* form = nullptr;
  ShellLog shell;
};

TEST_F(Tray, AddsModifiesAndRemovesTheIcon) {
  auto* T = new TlwTrayIcon(form, shell.Notify());
  // The constructor adds the icon at once, so exactly one add is logged before any other call.
  ASSERT_EQ("A", shell.Messages());
  EXPECT_TRUE(T->Shown());
  const NOTIFYICONDATAA& D = shell.Calls[0].Data;
  EXPECT_EQ(488u, D.cbSize);
  EXPECT_EQ(T->Handle(), D.hWnd);
  EXPECT_EQ(1u, D.uID);
  // The first add names only the message, icon and tip fields; the tip is empty because no hint
  // has been set yet.
  EXPECT_EQ(UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP), D.uFlags);
  EXPECT_EQ(2048u, D.uCallbackMessage);
  EXPECT_NE(nullptr, D.hIcon);  // the program's icon while none is set
  EXPECT_STREQ("", D.szTip);

  // A 200-character hint is cut to 127 characters in the record, and because the icon is shown the
  // change goes out as a modify.
  T->SetHint(std::string(200, 'x'));
  ASSERT_EQ("AM", shell.Messages());
  EXPECT_EQ(std::string(127, 'x'), shell.Calls.back().Data.szTip);
  // Turning ShowHint off sends another modify, this time with an empty tip.
  T->SetShowHint(false);
  EXPECT_STREQ("", shell.Calls.back().Data.szTip);

  T->SetIconVisible(false);
  EXPECT_EQ("AMMD", shell.Messages());
  EXPECT_FALSE(T->Shown());
  // While hidden, the hint change sends no modify and freeing the icon sends no second delete, so
  // the log stays "AMMD".
  T->SetHint("hidden");  // nothing to modify while it is not shown
  T->Free();
  EXPECT_EQ("AMMD", shell.Messages());
}

TEST_F(Tray, RefusedIconIsQuietAndComesBackWithTheTaskbar) {
  shell.Accept = false;
  auto* T = new TlwTrayIcon(form, shell.Notify());
  EXPECT_FALSE(T->Shown());
  T->SetHint("no area");  // no modify for an icon the shell does not hold
  EXPECT_EQ("A", shell.Messages());
  // A refused add is quiet: TestHooks records no message for it.
  EXPECT_TRUE(TestHooks::Messages().empty());

  // The shell starts (again) and announces its taskbar: the icon is added.
  shell.Accept = true;
  // The registered "TaskbarCreated" message makes a shown icon add itself again; here the earlier
  // refused add is retried and now accepted.
  SendMessageA(T->Handle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_EQ("AA", shell.Messages());
  EXPECT_TRUE(T->Shown());
  // A restarted shell has lost every icon: a shown one is added again, a hidden one is not.
  SendMessageA(T->Handle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_EQ("AAA", shell.Messages());
  // Hiding sends the D. The following TaskbarCreated adds nothing for a hidden icon, so the log
  // ends "AAAD".
  T->SetIconVisible(false);
  SendMessageA(T->Handle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_EQ("AAAD", shell.Messages());
  T->Free();
}

TEST_F(Tray, CallbackMessagesBecomeEvents) {
  auto* T = new TlwTrayIcon(form, shell.Notify());
  std::string Log;
  T->OnClick = [&](TObject*) { Log += "click "; };
  T->OnDblClick = [&](TObject*) { Log += "dbl "; };
  T->OnMouseDown = [&](TObject*, TMouseButton B, TShiftState, int, int) { Log += "down" + std::to_string(B) + " "; };
  T->OnMouseUp = [&](TObject*, TMouseButton B, TShiftState, int, int) { Log += "up" + std::to_string(B) + " "; };
  T->OnMouseMove = [&](TObject*, TShiftState, int, int) { Log += "move "; };
  int Menus = 0;
  // Replaces the real popup so menu openings can be counted; by the time it runs, the menu's
  // PopupComponent must already be the icon.
  T->MenuRunner = [&](TPopupMenu& M, int, int) {
    ++Menus;
    EXPECT_EQ(T, M.PopupComponent);
  };
  auto* Menu = new TPopupMenu(form);
  T->SetPopupMenu(Menu);

  // One scenario: shell messages sent in order, where 0 means the click timer runs out, together
  // with the expected event string and menu count.
  struct Case {
    const char* What;
    std::vector<UINT> Messages;  // 0: the click timer runs out
    const char* Events;
    int Menus;
  };
  // Traced from the cases below: a down/up pair alone gives no click. The click fires only on the
  // timer tick, even while the button is still held. A double click reports dbl and no click.
  // Buttons log as 0 left, 1 right and 2 middle.
  const std::vector<Case> Cases = {
      {"move", {WM_MOUSEMOVE}, "move ", 0},
      {"single click: no click before the double-click time", {WM_LBUTTONDOWN, WM_LBUTTONUP}, "down0 up0 ", 0},
      {"single click after the time", {WM_LBUTTONDOWN, WM_LBUTTONUP, 0}, "down0 up0 click ", 0},
      {"held past the time", {WM_LBUTTONDOWN, 0, WM_LBUTTONUP}, "down0 click up0 ", 0},
      {"double click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, 0}, "down0 up0 dbl up0 ", 0},
      {"right button opens the menu", {WM_RBUTTONDOWN, WM_RBUTTONUP}, "down1 up1 ", 1},
      {"middle button", {WM_MBUTTONDOWN, WM_MBUTTONUP}, "down2 up2 ", 0},
  };
  // Log and Menus are reset for each case, so each expectation sees only the events of its own
  // messages.
  for (const Case& C : Cases) {
    Log.clear();
    Menus = 0;
    for (UINT M : C.Messages) {
      if (M) Shell(T, M);
      else ClickTimeOver(T);
    }
    EXPECT_EQ(C.Events, Log) << C.What;
    EXPECT_EQ(C.Menus, Menus) << C.What;
  }

  // Left button menus; a disabled icon does nothing.
  T->PopupByLeftButton = true;
  // With PopupByLeftButton set, a full left click followed by the timer opens the menu exactly
  // once.
  Menus = 0;
  Shell(T, WM_LBUTTONDOWN);
  Shell(T, WM_LBUTTONUP);
  ClickTimeOver(T);
  EXPECT_EQ(1, Menus);
  // A disabled icon turns moves, clicks, double clicks and the timer into no event at all.
  T->Enabled = false;
  Log.clear();
  for (UINT M : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK}) Shell(T, M);
  ClickTimeOver(T);
  EXPECT_EQ("", Log);
  T->Free();
}

TEST_F(Tray, DoubleClickRunsTheMenusDefaultItem) {
  auto* T = new TlwTrayIcon(form, shell.Notify());
  auto* Menu = new TPopupMenu(form);
  std::string Ran;
  for (const char* Caption : {"Open", "Exit"}) {
    auto* I = new TMenuItem(Menu);
    I->Caption = Caption;
    // Only "Exit" is the default item, so the double click below must run Exit and not Open.
    I->Default = std::string(Caption) == "Exit";
    // Ran is captured by reference so the test sees the result; Caption is captured by value and
    // points at a string literal, so it stays valid after the loop.
    I->OnClick = [&Ran, Caption](TObject*) { Ran += Caption; };
    Menu->Add(I);
  }
  T->SetPopupMenu(Menu);
  Shell(T, WM_LBUTTONDOWN);
  Shell(T, WM_LBUTTONDBLCLK);
  EXPECT_EQ("Exit", Ran);
  // Not when the left button opens the menu itself, nor without the menu.
  T->PopupByLeftButton = true;
  // A do-nothing runner keeps a real menu from opening while the left button is set to pop it up.
  T->MenuRunner = [](TPopupMenu&, int, int) {};
  Shell(T, WM_LBUTTONDBLCLK);
  EXPECT_EQ("Exit", Ran);
  // Freeing the menu clears the icon's reference to it, which the next line checks; the
  // right-button message then has no menu to open.
  Menu->Free();
  EXPECT_EQ(nullptr, T->PopupMenu());
  Shell(T, WM_RBUTTONDOWN);  // no menu: nothing to open
  T->Free();
}

TEST_F(Tray, MinimiseToTrayAndRestore) {
  auto* T = new TlwTrayIcon(form, shell.Notify());
  T->SetIconVisible(false);
  // The earlier add and delete for the hidden icon are cleared, so the expectations below count
  // only the trip to the tray and back.
  shell.Calls.clear();
  std::string Log;
  T->OnMinimizeToTray = [&](TObject*) { Log += "min "; };
  T->OnRestoreFromTray = [&](TObject*) { Log += "restore "; };

  // The icon is added even though IconVisible is false, the form is hidden and OnMinimizeToTray
  // fires.
  T->MinimizeToTrayNow();
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  EXPECT_TRUE(T->InTray());
  EXPECT_EQ("A", shell.Messages());
  // A double click on the icon brings the form back and takes the icon away.
  Shell(T, WM_LBUTTONDOWN);
  Shell(T, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_FALSE(T->InTray());
  EXPECT_EQ("AD", shell.Messages());
  EXPECT_EQ("min restore ", Log);

  // The platform's minimise command goes to the tray while asked for; the icon may stay.
  T->AlwaysShow = true;
  // With AlwaysShow set, the icon stays after the restore (Shown is true), unlike the double-click
  // restore above, which deleted it.
  SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  T->RestoreFromTray();
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_FALSE(IsIconic(form->Handle()));
  EXPECT_TRUE(T->Shown());
  T->Free();
  // Freeing a shown icon always ends the log with a delete.
  EXPECT_EQ('D', shell.Messages().back());
}

TEST_F(Tray, MinimizedOnStartNeverShowsTheForm) {
  auto* Start = new TForm(Application);  // still loading: its window description runs
  Start->SetBounds(50, 50, 200, 100);
  auto* T = new TlwTrayIcon(Start, shell.Notify());
  T->SetIconVisible(false);  // as the description leaves it; started in the tray regardless
  T->MinimizedOnStart = true;
  EXPECT_EQ("", shell.Messages());  // nothing before loading is done
  int Shown = 0;
  // Counts every position change that shows the window; the hook returns false for each message.
  Start->AddMessageHook([&](TMessage& M) {
    if (M.Msg == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(M.LParam)->flags & SWP_SHOWWINDOW)) ++Shown;
    return false;
  });
  Start->Show();
  // Messages queued by Show are handled before the checks, so a show arriving later would still be
  // counted.
  Application->ProcessMessages();
  EXPECT_EQ(0, Shown);
  EXPECT_FALSE(IsWindowVisible(Start->Handle()));
  EXPECT_TRUE(T->InTray());
  EXPECT_EQ("A", shell.Messages());
  Shell(T, WM_LBUTTONDOWN);
  Shell(T, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(Start->Handle()));
  Start->Free();
}

TEST_F(Tray, AnimatesThroughTheIconList) {
  auto* T = new TlwTrayIcon(form, shell.Notify());
  auto* List = new TImageList(form);
  for (int i = 0; i < 3; ++i) {
    TIcon I;
    // Copies of three stock icons, so the list holds three separate icons the icon can cycle
    // through.
    I.SetHandle(CopyIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(32512 + i))));
    List->AddIcon(I);
  }
  ASSERT_EQ(3, List->Count());
  T->SetIconList(List);
  EXPECT_EQ(0, T->IconIndex());
  // An index past the end is clamped to the last icon: with three icons, 7 becomes 2.
  T->SetIconIndex(7);
  EXPECT_EQ(2, T->IconIndex());  // the last one
  std::vector<int> Next;
  T->OnCycle = [&](TObject*, int I) { Next.push_back(I); };
  // Switching cycling on resets the index to 0. Each animate tick then advances it by one and
  // wraps (0 to 1, 2, 0, 1), firing OnCycle with the new index and sending one modify per tick.
  T->SetCycleIcons(true);
  EXPECT_EQ(0, T->IconIndex());
  shell.Calls.clear();
  for (int i = 0; i < 4; ++i) SendMessageA(T->Handle(), WM_TIMER, TlwTrayIcon::AnimateTimerId, 0);
  EXPECT_EQ((std::vector<int>{1, 2, 0, 1}), Next);
  EXPECT_EQ("MMMM", shell.Messages());
  EXPECT_NE(shell.Calls[0].Data.hIcon, shell.Calls[1].Data.hIcon);
  T->SetCycleIcons(false);
  // Freeing the list resets the index to 0, and without a list any index that is set stays 0.
  List->Free();
  EXPECT_EQ(0, T->IconIndex());
  T->SetIconIndex(3);  // no list: stays 0
  EXPECT_EQ(0, T->IconIndex());
  T->Free();
}

TEST_F(Tray, NeverHoldsUpClosingOrTheSessionEnd) {
  auto* T = new TlwTrayIcon(form, shell.Notify());
  // WM_CLOSE is answered with 0 and the window survives; WM_QUERYENDSESSION returns TRUE, so the
  // icon never blocks the session from ending.
  EXPECT_EQ(0, SendMessageA(T->Handle(), WM_CLOSE, 0, 0));
  EXPECT_TRUE(IsWindow(T->Handle()));
  EXPECT_EQ(TRUE, SendMessageA(T->Handle(), WM_QUERYENDSESSION, 0, 0));
  T->Free();
}

// ---------------------------------------------------------------------------------------------
// Hint window

// A 40 x 30 hint picture: a 4-pixel frame in one colour around a client in another; the mask
// cuts the top-left corner pixel.
constexpr uint32_t HintFrame = 0x2060A0, HintClient = 0xF0E0C0;
// WithPicture sets windowpictureindex to 0 or -1. The corner points at 8 and the client rectangle
// 4..36 x 4..26 sit inside the 4-pixel frame. fontcolor=255 is a COLORREF with red in its low
// byte, so it shows up as 0xFF0000 in painted pixels.
std::vector<uint8_t> HintSkin(bool WithPicture) {
  TlwPixelBuffer P;
  P.Width = 40, P.Height = 30, P.BitCount = 24;
  P.Pixels.assign(size_t(P.Width) * P.Height, HintClient);
  for (int Y = 0; Y < P.Height; ++Y)
    for (int X = 0; X < P.Width; ++X)
      if (X < 4 || Y < 4 || X >= 36 || Y >= 26) P.Pixels[size_t(Y) * P.Width + X] = HintFrame;
  skintest::ArchiveSpec S;
  S.Slots = {nullptr, nullptr, nullptr};
  S.Active = {P};
  S.Text = "[VERSION]\r\nskinname=hint\r\n[PICTURES]\r\nactivepicturescount=1\r\n0=a.bmp\r\n"
           "[FORMINFO]\r\n[HINTWINDOW]\r\nwindowpictureindex=" + std::string(WithPicture ? "0" : "-1") +
           "\r\nlefttoppoint=8,8\r\nrighttoppoint=32,8\r\nleftbottompoint=8,22\r\n"
           "rightbottompoint=32,22\r\nclientrect=4,4,36,26\r\nfontname=Arial\r\nfontheight=14\r\n"
           "fontcolor=255\r\n[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=0\r\n";
  return skintest::Archive(S);
}

struct Hint : ::testing::Test {
  void SetUp() override { Application->Initialize(); }
  // The window as it paints itself, read back from a bitmap.
  static std::vector<uint32_t> Paint(TlwSkinHintWindow& W, int& Width, int& Height) {
    RECT R;
    GetWindowRect(W.Handle(), &R);
    Width = R.right - R.left, Height = R.bottom - R.top;
    BITMAPINFO BI{};
    BI.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* Bits = nullptr;
    HDC DC = CreateCompatibleDC(nullptr);
    HBITMAP B = CreateDIBSection(DC, &BI, DIB_RGB_COLORS, &Bits, nullptr, 0);
    HGDIOBJ Old = SelectObject(DC, B);
    W.PaintTo(DC);
    // Makes sure all pending drawing has reached Bits before they are copied out.
    GdiFlush();
    std::vector<uint32_t> Px(static_cast<uint32_t*>(Bits), static_cast<uint32_t*>(Bits) + Width * Height);
    // Puts the old bitmap back before deleting the DIB, because a bitmap still selected into a DC
    // should not be deleted.
    SelectObject(DC, Old);
    DeleteObject(B);
    DeleteDC(DC);
    for (uint32_t& P : Px) P &= 0xFFFFFF;
    return Px;
  }
  // A COLORREF keeps red in its low byte; this reorders it to the DIB's 0xRRGGBB so system colours
  // can be compared directly with painted pixels.
  static uint32_t Rgb(COLORREF C) { return (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C); }
};

TEST_F(Hint, WithoutAHintPictureLooksLikeTheTooltip) {
  // Both without a skin and with a skin whose hint record has no picture (-1), the window stays
  // unskinned and uses the system tooltip colours.
  for (bool WithSkin : {false, true}) {
    TlwSkinData SD(nullptr);
    if (WithSkin) {
      const auto A = HintSkin(false);
      SD.ApplyArchive(A.data(), A.size());
    }
    TlwSkinHint H(nullptr);
    H.SetSkinData(&SD);
    H.ShowHint({100, 100}, "Opens the project");
    TlwSkinHintWindow& W = H.Window();
    ASSERT_TRUE(W.Showing());
    EXPECT_FALSE(W.Skinned());
    int Width = 0, Height = 0;
    const auto Px = Paint(W, Width, Height);
    const TlwHintFrame F = W.CalcHintFrame("Opens the project");
    EXPECT_EQ(F.Width, Width);
    EXPECT_GT(Width, 4 + 40);
    EXPECT_EQ(Rgb(GetSysColor(COLOR_INFOBK)), Px[size_t(Width) * (Height / 2) + Width - 2]) << WithSkin;
    int Ink = 0, Fill = 0;
    for (uint32_t P : Px) {
      Ink += P == Rgb(GetSysColor(COLOR_INFOTEXT));
      Fill += P == Rgb(GetSysColor(COLOR_INFOBK));
    }
    EXPECT_GT(Fill, int(Px.size()) / 2) << "the tooltip background";
    EXPECT_EQ(Rgb(GetSysColor(COLOR_INFOBK)), Px[0]) << "no border of its own";
    EXPECT_GT(Ink, 20) << "the text is drawn";
    H.HideHint();
    EXPECT_FALSE(W.Showing());
  }
}

TEST_F(Hint, SkinnedHintWrapsThePictureAroundTheText) {
  TlwSkinData SD(nullptr);
  const auto A = HintSkin(true);
  SD.ApplyArchive(A.data(), A.size());
  TlwSkinHint H(nullptr);
  H.SetSkinData(&SD);
  bool Asked = false;
  // The handler may rewrite the text before the hint is shown; the appended " now" appears in
  // Text().
  H.OnShowHint = [&](std::string& Text, bool&) {
    Asked = true;
    Text += " now";
  };
  H.ShowHint({50, 50}, "A much longer hint text than the picture");
  TlwSkinHintWindow& W = H.Window();
  EXPECT_TRUE(Asked);
  EXPECT_EQ("A much longer hint text than the picture now", W.Text());
  ASSERT_TRUE(W.Skinned());
  int Width = 0, Height = 0;
  const auto Px = Paint(W, Width, Height);
  // Text longer than the 40 x 30 picture stretches it, while its frame stays at the edges.
  EXPECT_GT(Width, 40);
  EXPECT_GE(Height, 30);
  const auto At = [&](int X, int Y) { return Px[size_t(Y) * Width + X]; };
  EXPECT_EQ(HintFrame, At(1, 1));
  EXPECT_EQ(HintFrame, At(Width - 2, Height - 2));
  // The pixel in the middle of the top row, beyond the picture's own width, is still frame colour.
  EXPECT_EQ(HintFrame, At(Width / 2, 1));  // the top edge follows the width
  int Red = 0;
  for (uint32_t P : Px) Red += P == 0xFF0000;
  EXPECT_GT(Red, 20) << "text in the record's font colour";
  // The default font instead of the skin's keeps the record's colour.
  H.UseSkinFont = false;
  H.DefaultFont.SetHeight(-30);
  const TlwHintFrame Big = W.CalcHintFrame("A much longer hint text than the picture now");
  EXPECT_GT(Big.Height, Height);
  H.ShowHint({50, 50}, "Large");
  int BigW = 0, BigH = 0;
  int BigRed = 0;
  for (uint32_t P : Paint(W, BigW, BigH)) BigRed += P == 0xFF0000;
  EXPECT_GT(BigRed, 20);
  H.UseSkinFont = true;
  // Short text: the picture's own size.
  H.ShowHint({50, 50}, "a");
  // A one-letter text does not shrink the frame below the picture's 40-pixel width.
  EXPECT_EQ(40, H.Window().CalcHintFrame("a").Width);
  // Hidden, not shown, when the handler says no.
  H.OnShowHint = [](std::string&, bool& CanShow) { CanShow = false; };
  H.ShowHint({50, 50}, "b");
  EXPECT_FALSE(H.Window().Showing());
}

TEST_F(Hint, PlacedAwayFromTheEdgesOfTheWorkArea) {
  TlwSkinHint H(nullptr);
  TlwSkinHintWindow& W = H.Window();
  // A fixed 400 x 300 work area, so placement does not depend on the real monitor.
  W.WorkArea = [](TPoint) { return TRect{0, 0, 400, 300}; };
  const TlwHintFrame F = W.CalcHintFrame("Edge of the screen");
  // At (10,10) the hint fits and sits exactly at the point. At (390,10) it would cross the right
  // edge at 400, so it moves left to 390 - width - 2; the bottom edge is handled the same way.
  struct Case {
    TPoint At;
    int X, Y;
  } Cases[] = {{{10, 10}, 10, 10},
               {{390, 10}, 390 - F.Width - 2, 10},
               {{10, 295}, 10, 295 - F.Height - 2},
               {{399, 299}, 399 - F.Width - 2, 299 - F.Height - 2}};
  for (const Case& C : Cases) {
    H.ShowHint(C.At, "Edge of the screen");
    RECT R;
    GetWindowRect(W.Handle(), &R);
    EXPECT_EQ(C.X, R.left) << C.At.X << "," << C.At.Y;
    EXPECT_EQ(C.Y, R.top) << C.At.X << "," << C.At.Y;
    // Shown without taking the focus.
    EXPECT_NE(W.Handle(), GetActiveWindow());
    // The hint window is topmost and never becomes the active window.
    EXPECT_TRUE(GetWindowLongA(W.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  }
}

TEST_F(Hint, ActiveHintServesTheApplicationsHintWindow) {
  auto* Main = new TForm(Application);
  TForm* OldMain = Application->MainForm();
  Application->SetMainForm(Main);
  TlwSkinData SD(nullptr);
  const auto A = HintSkin(true);
  SD.ApplyArchive(A.data(), A.size());
  auto* H = new TlwSkinHint(Main);
  H->SetSkinData(&SD);
  // Activation makes this hint serve the application's hint window, so the next show is skinned.
  H->SetActive(true);
  H->ShowHint({20, 20}, "skinned");
  EXPECT_TRUE(H->Window().Skinned());
  H->AlphaBlend = true;
  H->AlphaBlendValue = 120;
  H->ShowHint({20, 20}, "translucent");
  EXPECT_TRUE(GetWindowLongA(H->Window().Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  using GetAlpha = BOOL(WINAPI*)(HWND, COLORREF*, BYTE*, DWORD*);
  // The alpha of 120 is checked only where user32 exports GetLayeredWindowAttributes, which is
  // looked up at run time.
  if (auto Get = reinterpret_cast<GetAlpha>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetLayeredWindowAttributes")))) {
    BYTE Alpha = 0;
    DWORD Flags = 0;
    EXPECT_TRUE(Get(H->Window().Handle(), nullptr, &Alpha, &Flags));
    EXPECT_EQ(120, Alpha);
  }
  // Turning blending off removes the layered style on the next show.
  H->AlphaBlend = false;
  H->ShowHint({20, 20}, "opaque");
  EXPECT_FALSE(GetWindowLongA(H->Window().Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  H->HideHint();
  H->SetActive(false);
  H->Free();
  // Restores the previous main form so later tests find it unchanged.
  Application->SetMainForm(OldMain);
  Main->Free();
}

TEST_F(Hint, HintsOverControlsFollowThePointerAndTheClock) {
  auto* F = new TForm(Application);
  F->SetBounds(0, 0, 300, 200);
  auto* Panel = new TCustomControl(F);
  Panel->SetParent(F);
  Panel->SetBounds(0, 0, 200, 100);
  Panel->Hint = "Projects|Every project of the planner";
  Panel->ShowHint = true;
  auto* Picture = new TImage(F);  // no window of its own, no hint: its parent's shows
  Picture->SetParent(Panel);
  Picture->SetBounds(10, 10, 40, 40);
  auto* Plain = new TCustomControl(F);
  Plain->SetParent(F);
  Plain->SetBounds(0, 120, 100, 40);
  Plain->Hint = "not shown";  // ShowHint is off
  F->Show();

  auto* H = new TlwSkinHint(F);
  H->SetActive(true);
  // A control without a hint of its own yields its parent's hint; a control whose ShowHint is off
  // yields none.
  EXPECT_EQ(Panel, TlwSkinHint::HintTarget(Picture));
  EXPECT_EQ(nullptr, TlwSkinHint::HintTarget(Plain));

  // The pointer arrives at time 1000: the hint is not shown at 1400, is shown at 1500 and is
  // hidden again by 4000.
  H->PointerOver(Picture, {30, 30}, 1000);
  EXPECT_EQ(Panel, H->HintControl());
  H->HintTick(1400);
  EXPECT_FALSE(H->Window().Showing());
  H->HintTick(1500);
  ASSERT_TRUE(H->Window().Showing());
  // Of the hint "Projects|Every project…", only the part before the bar is shown.
  EXPECT_EQ("Projects", H->Window().Text());  // the short part
  RECT R;
  GetWindowRect(H->Window().Handle(), &R);
  // The window sits at the pointer's x of 30 and 20 below its y of 30.
  EXPECT_EQ(30, R.left);
  EXPECT_EQ(50, R.top);  // below the pointer
  H->HintTick(4000);
  EXPECT_FALSE(H->Window().Showing());

  // The loop's messages move the target: onto a control without a hint, back, then a key.
  MSG M{};
  // A mouse move routed through ProcessMessage onto Plain clears the target, since Plain shows no
  // hint.
  M.hwnd = Plain->Handle();
  M.message = WM_MOUSEMOVE;
  Application->ProcessMessage(M);
  EXPECT_EQ(nullptr, H->HintControl());
  M.hwnd = Panel->Handle();
  // Point (20,20) in Panel lies inside the picture (10..50), so the target becomes Panel and a
  // tick is scheduled.
  M.lParam = MAKELPARAM(20, 20);  // over the picture
  Application->ProcessMessage(M);
  EXPECT_EQ(Panel, H->HintControl());
  EXPECT_TRUE(H->Timing().NextTick() != 0);
  // A key press cancels the waiting hint, and NextTick drops to 0.
  M.message = WM_KEYDOWN;
  M.wParam = VK_SHIFT;
  Application->ProcessMessage(M);
  EXPECT_EQ(0u, H->Timing().NextTick());

  // The control goes while its hint waits: nothing left pointing at it.
  H->PointerOver(Plain, {5, 125}, 5000);
  // Panel's hint is waiting when Panel is freed; HintControl must be cleared, so the tick at 9000
  // shows nothing.
  H->PointerOver(Panel, {5, 5}, 6000);
  Panel->Free();
  EXPECT_EQ(nullptr, H->HintControl());
  H->HintTick(9000);
  EXPECT_FALSE(H->Window().Showing());
  // A second active hint takes the loop over; the first letting go leaves it alone.
  auto* Second = new TlwSkinHint(F);
  Second->SetActive(true);
  // Once Second is active, H letting go leaves HintHook in place; only Second's release clears it.
  H->SetActive(false);
  EXPECT_TRUE(Application->HintHook);
  Second->SetActive(false);
  EXPECT_FALSE(Application->HintHook);
  F->Free();
}

}  // namespace
