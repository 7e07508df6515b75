/*
 * Runs a tray icon through a hidden top-level window that receives the shell's mouse callbacks,
 * its own timers and the shell's "TaskbarCreated" broadcast, all dispatched by HandleMessage.
 * Every shell call goes through Notify, which builds the record from the current icon and tip.
 * FShown mirrors whether the shell holds the icon: ApplyVisibility adds or deletes it, and Update
 * only modifies it while it is shown. A message hook on the owner form sends its minimise command
 * to the tray and holds back its first showing under MinimizedOnStart. While the owner is loading,
 * showing waits for Loaded.
 */
#include "skin/lwTrayIcon.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "ui/Forms.h"

namespace {

const char* const TrayWindowClass = "TlwTrayIconWindow";

// The record size of the shell's version-5 notification data, which every shell since
// Windows 2000 takes; newer fields stay unused.
#ifdef NOTIFYICONDATAA_V2_SIZE
constexpr DWORD NotifyDataSize = NOTIFYICONDATAA_V2_SIZE;
#else
constexpr DWORD NotifyDataSize = 488;
#endif

// The class is registered once for every instance; GetClassInfoA finds it already there for the
// second one, and each window reaches its own instance through GWLP_USERDATA.
void RegisterTrayClass(LRESULT(CALLBACK* Proc)(HWND, UINT, WPARAM, LPARAM)) {
  WNDCLASSA C{};
  if (GetClassInfoA(GetModuleHandleA(nullptr), TrayWindowClass, &C)) return;
  C.lpfnWndProc = Proc;
  C.hInstance = GetModuleHandleA(nullptr);
  C.lpszClassName = TrayWindowClass;
  RegisterClassA(&C);
}

}  // namespace

TlwTrayIcon::TlwTrayIcon(TComponent* AOwner)
    : TlwTrayIcon(AOwner, [](DWORD Message, NOTIFYICONDATAA& Data) {
        return Shell_NotifyIconA(Message, &Data);
      }) {}

TlwTrayIcon::TlwTrayIcon(TComponent* AOwner, TShellNotify Notify)
    : TComponent(AOwner), ShellNotify(std::move(Notify)) {
  RegisterTrayClass(&TlwTrayIcon::WindowProc);
  // A hidden top-level window (not a message-only one): the shell's broadcast that the taskbar
  // was recreated only reaches top-level windows.
  FWnd = CreateWindowExA(0, TrayWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
  // WindowProc looks the instance up here, so messages sent while CreateWindowExA is still running
  // find null and go to DefWindowProcA.
  if (FWnd) SetWindowLongPtrA(FWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Stays 0 if registration fails; HandleMessage tests it before comparing, so message 0 is never
  // taken for the broadcast.
  FTaskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  // FHookedForm remembers the form so that the destructor can take the hook off again.
  if (TForm* F = OwnerForm()) {
    FHookedForm = F;
    FHookId = F->AddMessageHook([this](TMessage& M) { return OwnerHook(M); });
  }
  // A loading owner streams properties in first, and Loaded then shows the icon with their final
  // values.
  if (!AOwner || !AOwner->Loading()) ApplyVisibility();
}

TlwTrayIcon::~TlwTrayIcon() {
  // The icon is deleted while FWnd still exists, because Notify does nothing without a window.
  if (FShown) Notify(NIM_DELETE);
  FShown = false;
  if (FHookedForm) FHookedForm->RemoveMessageHook(FHookId);
  if (FWnd) {
    KillTimer(FWnd, ClickTimerId);
    KillTimer(FWnd, AnimateTimerId);
    // Messages sent while the window is being destroyed then reach DefWindowProcA instead of an
    // instance being torn down.
    SetWindowLongPtrA(FWnd, GWLP_USERDATA, 0);
    DestroyWindow(FWnd);
  }
  // Both setters drop their free notifications, so the menu and the list no longer call back into
  // this component.
  SetPopupMenu(nullptr);
  SetIconList(nullptr);
}

TForm* TlwTrayIcon::OwnerForm() const { return dynamic_cast<TForm*>(Owner()); }

void TlwTrayIcon::Loaded() {
  TComponent::Loaded();
  if (MinimizedOnStart && OwnerForm()) {
    FIconVisible = true;
    MinimizeToTray = true;
    FInTray = true;
    FStartHidden = true;
    // A form that is already on screen is hidden now; otherwise FStartHidden lets OwnerHook
    // swallow its first showing.
    if (OwnerForm()->HandleAllocated() && IsWindowVisible(OwnerForm()->Handle())) {
      FStartHidden = false;
      OwnerForm()->Hide();
    }
  }
  ApplyVisibility();
}

void TlwTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  // Losing the list also stops the animation and refreshes the shell, which then shows FIcon or
  // the program's icon.
  if (AComponent == FIconList) {
    FIconList = nullptr;
    FListIcon.Reset();
    FIconIndex = 0;
    SetCycleIcons(false);
    Update();
  }
  if (AComponent == FHookedForm) FHookedForm = nullptr;  // its hooks go with it
}

void TlwTrayIcon::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  FPopupMenu = Value;
  if (Value) FreeNotification(Value);
}

void TlwTrayIcon::SetHint(const std::string& Value) {
  FHint = Value;
  Update();
}

void TlwTrayIcon::SetShowHint(bool Value) {
  FShowHint = Value;
  Update();
}

std::string TlwTrayIcon::TipText() const {
  if (!FShowHint) return {};
  // A 200-character hint yields its first 127; with the zero from Notify's memset, the tip fits
  // the shell's tip field.
  return FHint.substr(0, std::min<size_t>(FHint.size(), 127));
}

void TlwTrayIcon::SetIconVisible(bool Value) {
  FIconVisible = Value;
  ApplyVisibility();
}

void TlwTrayIcon::SetIconList(TImageList* Value) {
  if (FIconList) RemoveFreeNotification(FIconList);
  FIconList = Value;
  FListIcon.Reset();
  if (Value) {
    FreeNotification(Value);
    SetIconIndex(0);
  }
}

void TlwTrayIcon::SetIconIndex(int Value) {
  if (!FIconList || FIconList->Count() == 0) {
    FIconIndex = 0;
    return;
  }
  // With 4 images, 9 becomes 3 and -2 becomes 0; a missing or empty list leaves index 0 and the
  // shown icon untouched.
  FIconIndex = std::clamp(Value, 0, FIconList->Count() - 1);
  FListIcon.Reset(ImageList_GetIcon(FIconList->Handle(), FIconIndex, ILD_NORMAL));
  Update();
}

void TlwTrayIcon::SetCycleIcons(bool Value) {
  FCycleIcons = Value;
  // Without a window only the flag is kept and no timer runs.
  if (!FWnd) return;
  if (Value) {
    SetIconIndex(0);
    SetTimer(FWnd, AnimateTimerId, FAnimateInterval, nullptr);
  } else {
    KillTimer(FWnd, AnimateTimerId);
  }
}

void TlwTrayIcon::SetAnimateTimerInterval(unsigned Value) {
  FAnimateInterval = Value;
  // SetTimer with the same id replaces the running timer, so the new interval takes effect at
  // once.
  if (FCycleIcons && FWnd) SetTimer(FWnd, AnimateTimerId, FAnimateInterval, nullptr);
}

// Shows the image at the current index and then moves on; with 3 images and index 2 it shows image
// 2 and wraps to 0. OnCycle gets the next index while FIconIndex still holds the current one.
void TlwTrayIcon::CycleTick() {
  if (!FIconList || FIconList->Count() == 0) return;
  const int Current = FIconIndex;
  const int Next = Current + 1 >= FIconList->Count() ? 0 : Current + 1;
  FListIcon.Reset(ImageList_GetIcon(FIconList->Handle(), Current, ILD_NORMAL));
  if (OnCycle) OnCycle(this, Next);
  Update();
  FIconIndex = Next;
}

// The order is: the list image, the assigned icon, the program's "MAINICON" resource, then the
// system's application icon.
HICON TlwTrayIcon::CurrentIcon() const {
  if (FListIcon) return FListIcon.Get();
  if (FIcon.Handle()) return FIcon.Handle();
  HICON Own = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
  return Own ? Own : LoadIconA(nullptr, MAKEINTRESOURCEA(32512));  // IDI_APPLICATION
}

bool TlwTrayIcon::Notify(DWORD Message) {
  // False here leaves FShown false in ApplyVisibility, so a component without window or shell call
  // simply has no icon.
  if (!FWnd || !ShellNotify) return false;
  NOTIFYICONDATAA D;
  std::memset(&D, 0, sizeof D);
  D.cbSize = NotifyDataSize;
  D.hWnd = FWnd;
  D.uID = IconId;
  D.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  D.uCallbackMessage = CallbackMessage;
  D.hIcon = CurrentIcon();
  const std::string Tip = TipText();
  std::memcpy(D.szTip, Tip.data(), Tip.size());  // at most 127 bytes and a zero
  return ShellNotify(Message, D) != FALSE;
}

void TlwTrayIcon::Update() {
  // Changes made while hidden need no call; NIM_ADD reads the current icon and tip when the icon
  // is next added.
  if (FShown) Notify(NIM_MODIFY);
}

void TlwTrayIcon::ApplyVisibility() {
  // Loaded calls this again once loading ends.
  if (Owner() && Owner()->Loading()) return;
  if (FIconVisible && !FShown) {
    // A shell that refuses the icon is no error of the program's: it simply has no icon.
    FShown = Notify(NIM_ADD);
  } else if (!FIconVisible && FShown) {
    Notify(NIM_DELETE);
    FShown = false;
  }
}

void TlwTrayIcon::MinimizeToTrayNow() {
  // Also sets MinimizeToTray, so a later minimise command goes to the tray as well.
  MinimizeToTray = true;
  FInTray = true;
  if (TForm* F = OwnerForm()) F->Hide();
  SetIconVisible(true);
  if (OnMinimizeToTray) OnMinimizeToTray(this);
}

void TlwTrayIcon::RestoreFromTray() {
  if (!FInTray) return;
  FInTray = false;
  if (TForm* F = OwnerForm()) {
    // A minimised form is restored first and only then shown and brought to front.
    if (F->HandleAllocated() && IsIconic(F->Handle())) ShowWindow(F->Handle(), SW_RESTORE);
    F->Show();
    F->BringToFront();
  }
  if (!AlwaysShow) SetIconVisible(false);
  if (OnRestoreFromTray) OnRestoreFromTray(this);
}

namespace {
// Posted to the icon's window: the owner form's held-back first showing is over.
constexpr UINT StartHiddenDone = WM_APP + 0x3E10;
}  // namespace

bool TlwTrayIcon::OwnerHook(TMessage& M) {
  // Started in the tray: the form's first showing never reaches the screen (no flash); the
  // form is told it is hidden once that showing is over.
  if (M.Msg == WM_WINDOWPOSCHANGING && FStartHidden) {
    // Clearing the flag in the WINDOWPOS changes the showing in place; returning false still lets
    // the form handle the message.
    auto* P = reinterpret_cast<WINDOWPOS*>(M.LParam);
    if (P->flags & SWP_SHOWWINDOW) {
      P->flags &= ~SWP_SHOWWINDOW;
      FStartHidden = false;
      // Posted rather than handled here, so Hide runs only after the form's showing has finished.
      PostMessageA(FWnd, StartHiddenDone, 0, 0);
    }
    return false;
  }
  // The platform's minimise command goes to the tray while that is asked for.
  if (M.Msg == WM_SYSCOMMAND && (M.WParam & 0xFFF0) == SC_MINIMIZE && MinimizeToTray) {
    MinimizeToTrayNow();
    // Answering the command stops the form from minimising as well as going to the tray.
    M.Result = 0;
    return true;
  }
  return false;
}

LRESULT CALLBACK TlwTrayIcon::WindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  auto* Self = reinterpret_cast<TlwTrayIcon*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  if (!Self) return DefWindowProcA(Wnd, Msg, W, L);
  // No exception may leave the window procedure for the system; the application's handler gets it
  // instead.
  try {
    return Self->HandleMessage(Msg, W, L);
  } catch (...) {
    if (Application) Application->HandleException(Self);
    return 0;
  }
}

LRESULT TlwTrayIcon::HandleMessage(UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == CallbackMessage) {
    // The shell puts the icon's id in W and the mouse message in L; a disabled component ignores
    // them.
    if (Enabled && W == IconId) IconMessage(static_cast<UINT>(L));
    return 0;
  }
  if (FTaskbarCreated && Msg == FTaskbarCreated) {
    // The shell lost every icon with its taskbar: put ours back.
    FShown = false;
    ApplyVisibility();
    return 0;
  }
  switch (Msg) {
    case StartHiddenDone:
      // A restore that came first has cleared FInTray, and the form then stays shown.
      if (FInTray)
        if (TForm* F = OwnerForm()) F->Hide();
      return 0;
    case WM_TIMER:
      if (W == ClickTimerId) {
        // The click timer is one-shot: killed on its first tick before the tracker hears of it.
        KillTimer(FWnd, ClickTimerId);
        ApplyClicks(FClicks.TimerExpired());
      } else if (W == AnimateTimerId) {
        CycleTick();
      }
      return 0;
    // The window must never hold up closing or the end of the session.
    case WM_CLOSE:
    case WM_QUIT:
    case WM_DESTROY:
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return DefWindowProcA(FWnd, Msg, W, L);
  }
}

void TlwTrayIcon::IconMessage(UINT Mouse) {
  // The shell's callback carries no point, so the cursor position stands in for it.
  POINT P{};
  GetCursorPos(&P);
  const TShiftState Shift = KeyboardShiftState() & (ssShift | ssCtrl | ssAlt);
  switch (Mouse) {
    case WM_MOUSEMOVE:
      if (OnMouseMove) OnMouseMove(this, Shift, P.x, P.y);
      break;
    case WM_LBUTTONDOWN:
      ApplyClicks(FClicks.LeftDown());
      if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, P.x, P.y);
      // The click tracker hears of the press before the events run, and the menu opens last.
      if (PopupByLeftButton) OpenPopupMenu();
      break;
    case WM_LBUTTONUP:
      ApplyClicks(FClicks.LeftUp());
      if (OnMouseUp) OnMouseUp(this, mbLeft, Shift, P.x, P.y);
      break;
    case WM_LBUTTONDBLCLK:
      ApplyClicks(FClicks.LeftDblClick());
      break;
    case WM_RBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(this, mbRight, Shift, P.x, P.y);
      // OpenPopupMenu itself checks for a menu with AutoPopup, so the right button needs no check
      // here.
      OpenPopupMenu();
      break;
    case WM_RBUTTONUP:
      if (OnMouseUp) OnMouseUp(this, mbRight, Shift, P.x, P.y);
      break;
    case WM_MBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(this, mbMiddle, Shift, P.x, P.y);
      break;
    case WM_MBUTTONUP:
      if (OnMouseUp) OnMouseUp(this, mbMiddle, Shift, P.x, P.y);
      break;
    default: break;
  }
}

void TlwTrayIcon::ApplyClicks(const TlwTrayClicks::TResult& R) {
  // Stopping before starting means a restarted timer counts the full double-click time again.
  if (R.StopTimer) KillTimer(FWnd, ClickTimerId);
  if (R.StartTimer) SetTimer(FWnd, ClickTimerId, GetDoubleClickTime(), nullptr);
  if (R.Click && OnClick) OnClick(this);
  if (R.DblClick) {
    if (OnDblClick) OnDblClick(this);
    if (FInTray) {
      RestoreFromTray();
    } else if (FPopupMenu && FPopupMenu->AutoPopup && !PopupByLeftButton) {
      RunDefaultMenuItem();
    }
  }
}

void TlwTrayIcon::RunDefaultMenuItem() {
  // Only the menu's top-level items are searched; the first one that is default, enabled and
  // visible runs. The caller has checked FPopupMenu.
  for (int i = 0; i < FPopupMenu->Count(); ++i) {
    TMenuItem* Item = FPopupMenu->Items(i);
    if (Item->Default && Item->Enabled && Item->Visible) {
      Item->Click();
      return;
    }
  }
}

void TlwTrayIcon::OpenPopupMenu() {
  if (!FPopupMenu || !FPopupMenu->AutoPopup) return;
  POINT P{};
  // Taken before ProcessMessages, so the menu opens where the click was, not where the cursor has
  // moved since.
  GetCursorPos(&P);
  if (Application) Application->ProcessMessages();
  if (!FPopupMenu) return;  // the pending messages may have taken it away
  // The shell's menu rule: the menu's window must be in front, or the menu does not close
  // when the user clicks elsewhere.
  TForm* F = OwnerForm();
  if (F && F->HandleAllocated() && IsWindowVisible(F->Handle())) SetForegroundWindow(F->Handle());
  else SetForegroundWindow(FWnd);
  FPopupMenu->PopupComponent = this;
  // The only place the menu opens: the platform's menu through TPopupMenu::Popup for now; a
  // skinned pop-up menu overrides Popup and is drawn here without a change.
  if (MenuRunner) MenuRunner(*FPopupMenu, P.x, P.y);
  else FPopupMenu->Popup(P.x, P.y);
  // Posting an empty message once the menu has returned is the other half of the same shell rule
  // for notification-area menus.
  if (F && F->HandleAllocated()) PostMessageA(F->Handle(), WM_NULL, 0, 0);
}
