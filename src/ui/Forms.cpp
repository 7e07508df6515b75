/*
 * Implements top-level forms. It works out window styles from the border style, the border icons
 * or a custom frame, does client-size arithmetic with or without a window, places a form on its
 * first show, and handles showing, hiding, closing and a nested message loop for modal use. A form
 * stays in the loading state from its constructor until FinishCreate or its first
 * SetVisible(true), and it registers with Application. Changing the style rewrites the live
 * window's styles and then restores the earlier client size. Close passes through OnCloseQuery and
 * OnClose to a modal result, termination of the application, hiding or a deferred Release.
 */
#include "ui/Forms.h"

#include <algorithm>

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  FWidth = 320;
  FHeight = 240;
  // CW_USEDEFAULT marks a position that has not been set; PlaceOnFirstShow replaces it on the
  // first show.
  FLeft = CW_USEDEFAULT;
  FTop = CW_USEDEFAULT;
  if (Application) Application->RegisterForm(this);
  // The window description runs while loading; FinishCreate ends it.
  BeginLoading();
}

TForm::~TForm() {
  // Runs OnDestroy here unless it has already run; FDestroyDone makes a second call do nothing.
  BeforeDestruction();
  if (Application) {
    Application->UnregisterForm(this);
    if (Application->MainForm() == this) Application->SetMainForm(nullptr);
  }
}

void TForm::BeforeDestruction() {
  if (FDestroyDone) return;
  FDestroyDone = true;
  TWinControl::BeforeDestruction();
  if (OnDestroy) {
    // An exception from OnDestroy goes to the application and does not escape, because this also
    // runs from the destructor.
    try {
      OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
}

void TForm::FinishCreate() {
  // Loading is ended only if the form is still in it; the application's create hooks run before
  // OnCreate.
  if (Loading()) EndLoading();
  Realign();
  if (Application) Application->FormCreated(*this);
  if (OnCreate) OnCreate(this);
}

DWORD TForm::WindowStyle() const {
  DWORD s = WS_CLIPCHILDREN;
  if (FCustomFrame) {
    // A popup, so that the system adds no caption of its own; a sizeable one keeps the
    // thick frame the system's sizing loop looks for, and minimise stays possible.
    s |= WS_POPUP | WS_MINIMIZEBOX;
    if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) s |= WS_THICKFRAME;
    return s;
  }
  switch (FBorderStyle) {
    case bsNone: s |= WS_POPUP; break;
    case bsSingle: case bsToolWindow: s |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: case bsSizeToolWin: s |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog: s |= WS_CAPTION | WS_DLGFRAME | WS_POPUP; break;
  }
  // The minimise and maximise boxes need the system menu, and they are left off dialogs and tool
  // windows.
  if (FBorderStyle != bsNone && (FBorderIcons & biSystemMenu)) {
    s |= WS_SYSMENU;
    if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
      if (FBorderIcons & biMinimize) s |= WS_MINIMIZEBOX;
      if (FBorderIcons & biMaximize) s |= WS_MAXIMIZEBOX;
    }
  }
  return s;
}

DWORD TForm::WindowExStyle() const {
  DWORD s = WS_EX_CONTROLPARENT;
  if (FBorderStyle == bsDialog && !FCustomFrame) s |= WS_EX_DLGMODALFRAME;
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) s |= WS_EX_TOOLWINDOW;
  return s;
}

void TForm::FrameDelta(int& DW, int& DH) const {
  if (FCustomFrame) {
    DW = FCustomInsets.Left + FCustomInsets.Right;
    DH = FCustomInsets.Top + FCustomInsets.Bottom;
    return;
  }
  // Measures the frame by growing a 100x100 client rectangle: if the system returns
  // {-8,-31,108,108}, then DW = 16 and DH = 39.
  RECT r{0, 0, 100, 100};
  AdjustWindowRectEx(&r, WindowStyle(), FALSE, WindowExStyle());
  DW = (r.right - r.left) - 100;
  DH = (r.bottom - r.top) - 100;
}

void TForm::CreateParams(TCreateParams& P) {
  P.Caption = FCaption;
  P.Style = WindowStyle();
  P.ExStyle = WindowExStyle();
  P.X = FLeft;
  P.Y = FTop;
  P.Width = FWidth;
  P.Height = FHeight;
  // The main form gets no owner window. Any other form is owned by the active form if that form
  // has a window, otherwise by the main form if it has one, otherwise by no window.
  TForm* main = Application ? Application->MainForm() : nullptr;
  // Secondary forms are owned by the active form (or the main form) so they stay above it.
  HWND owner = nullptr;
  if (main != this) {
    TForm* active = Application ? Application->ActiveForm() : nullptr;
    if (active && active != this && active->HandleAllocated()) owner = active->Handle();
    else if (main && main->HandleAllocated()) owner = main->Handle();
  }
  P.WndParent = owner;
}

int TForm::ClientWidth() const {
  // GetClientRect starts at 0,0, so right and bottom are the client size; without a window the
  // size is estimated from the frame and clamped at 0.
  if (FHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    return r.right;
  }
  int dw, dh;
  FrameDelta(dw, dh);
  return std::max(0, FWidth - dw);
}

int TForm::ClientHeight() const {
  if (FHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    return r.bottom;
  }
  int dw, dh;
  FrameDelta(dw, dh);
  return std::max(0, FHeight - dh);
}

void TForm::SetClientWidth(int V) {
  int dw, dh;
  FrameDelta(dw, dh);
  // With a window, the frame is measured as window width minus client width, which is what the
  // window really uses.
  if (FHandle) {
    RECT w, c;
    GetWindowRect(FHandle, &w);
    GetClientRect(FHandle, &c);
    dw = (w.right - w.left) - c.right;
  }
  SetBoundsInternal(FLeft, FTop, V + dw, FHeight);
}

void TForm::SetClientHeight(int V) {
  int dw, dh;
  FrameDelta(dw, dh);
  if (FHandle) {
    RECT w, c;
    GetWindowRect(FHandle, &w);
    GetClientRect(FHandle, &c);
    dh = (w.bottom - w.top) - c.bottom;
  }
  SetBoundsInternal(FLeft, FTop, FWidth, V + dh);
}

void TForm::BoundsChanged(const TRect& Old) {
  if (FHandle) {
    SetWindowPos(FHandle, nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Only a change of size lays the children out again; a move alone does not.
  if (Old.Width() != FWidth || Old.Height() != FHeight) Realign();
}

void TForm::SetBorderStyle(TFormBorderStyle V) {
  if (V == FBorderStyle) return;
  // The client size is read under the old style, so that it can be applied again with the new
  // frame.
  int cw = ClientWidth(), ch = ClientHeight();
  FBorderStyle = V;
  if (FHandle) {
    // WS_VISIBLE is added back because writing GWL_STYLE replaces every bit; SWP_FRAMECHANGED
    // makes the system recalculate the frame.
    SetWindowLongA(FHandle, GWL_STYLE, static_cast<LONG>(WindowStyle() | (FVisible ? WS_VISIBLE : 0)));
    SetWindowLongA(FHandle, GWL_EXSTYLE, static_cast<LONG>(WindowExStyle()));
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // Keep the client area: the window description sets the client size.
  SetClientWidth(cw);
  SetClientHeight(ch);
}

void TForm::SetCustomFrame(bool On, const TRect& Insets) {
  const bool Same = On == FCustomFrame && Insets.Left == FCustomInsets.Left &&
                    Insets.Top == FCustomInsets.Top && Insets.Right == FCustomInsets.Right &&
                    Insets.Bottom == FCustomInsets.Bottom;
  if (Same) return;
  int cw = ClientWidth(), ch = ClientHeight();
  FCustomFrame = On;
  FCustomInsets = Insets;
  if (FHandle) {
    // From the old style only the visible, minimised, maximised and disabled bits survive, and
    // from the old extended style only WS_EX_LAYERED.
    const DWORD keep = static_cast<DWORD>(GetWindowLongA(FHandle, GWL_STYLE)) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    SetWindowLongA(FHandle, GWL_STYLE, static_cast<LONG>(WindowStyle() | keep));
    SetWindowLongA(FHandle, GWL_EXSTYLE, static_cast<LONG>(WindowExStyle() | (GetWindowLongA(FHandle, GWL_EXSTYLE) & WS_EX_LAYERED)));
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // Without a window the sums above stand for the frame; with one the frame's own message
  // handling gives the client area, so the size is set from the new insets.
  int dw = FCustomFrame ? Insets.Left + Insets.Right : 0, dh = FCustomFrame ? Insets.Top + Insets.Bottom : 0;
  // Example: a 300x200 client with insets of left 4, top 30, right 4 and bottom 4 gives a 308x234
  // window.
  if (!FCustomFrame) FrameDelta(dw, dh);
  SetBoundsInternal(FLeft, FTop, cw + dw, ch + dh);
}

void TForm::SetBorderIcons(TBorderIcons V) {
  FBorderIcons = V;
  if (FHandle) {
    SetWindowLongA(FHandle, GWL_STYLE, static_cast<LONG>(WindowStyle() | (FVisible ? WS_VISIBLE : 0)));
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void TForm::TextChanged() {
  if (FHandle) SetWindowTextA(FHandle, FCaption.c_str());
}

void TForm::PlaceOnFirstShow() {
  if (FShownOnce) return;
  FShownOnce = true;
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  TPosition pos = Position;
  TForm* main = Application ? Application->MainForm() : nullptr;
  // Centring on the main form falls back to the screen when there is no main form, when this form
  // is the main form, or when the main form is hidden.
  if ((pos == poMainFormCenter || pos == poOwnerFormCenter) && (!main || main == this || !main->Visible()))
    pos = poScreenCenter;
  if (pos == poScreenCenter) {
    // Example: with a 1920x1040 work area at 0,0, a 320x240 form is placed at 800, 400.
    SetBoundsInternal(area.left + (area.right - area.left - FWidth) / 2,
                      area.top + (area.bottom - area.top - FHeight) / 2, FWidth, FHeight);
  } else if (pos == poMainFormCenter || pos == poOwnerFormCenter) {
    SetBoundsInternal(main->Left() + (main->Width() - FWidth) / 2,
                      main->Top() + (main->Height() - FHeight) / 2, FWidth, FHeight);
  } else if (FLeft == CW_USEDEFAULT || FTop == CW_USEDEFAULT) {
    // A form still at CW_USEDEFAULT is put 40 pixels in from the work area's top-left corner.
    SetBoundsInternal(area.left + 40, area.top + 40, FWidth, FHeight);
  }
}

void TForm::SetVisible(bool V) {
  if (V) {
    // A form whose constructor did not call FinishCreate is finished here.
    if (Loading()) {
      EndLoading();
      Realign();
    }
    PlaceOnFirstShow();
    HandleNeeded();
    if (FRealignPending) Realign();
    // A form that is already visible only has its window shown again: focus is not moved and
    // OnShow does not fire.
    if (FVisible) {
      ShowWindow(FHandle, SW_SHOW);
      return;
    }
    FVisible = true;
    ShowWindow(FHandle, WindowState == wsMaximized ? SW_SHOWMAXIMIZED
                        : WindowState == wsMinimized ? SW_SHOWMINIMIZED : SW_SHOWNORMAL);
    // Focus the active control, or else the first tab stop, as a dialog would.
    if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
    else SelectNext(nullptr, true);
    if (OnShow) OnShow(this);
  } else {
    if (!FVisible) return;
    FVisible = false;
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
    if (OnHide) OnHide(this);
  }
}

void TForm::BringToFront() {
  if (FHandle) SetForegroundWindow(FHandle);
}

namespace {
// Tells every control in the tree, depth first and including non-windowed ones, which control now
// has focus.
void BroadcastFocus(TWinControl* Parent, TWinControl* Focus) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    c->FocusChanged(Focus);
    if (auto* w = dynamic_cast<TWinControl*>(c)) BroadcastFocus(w, Focus);
  }
}
}  // namespace

void TForm::SetActiveControl(TWinControl* C) {
  if (C == FActiveControl) return;
  // The free notification on the active control lets Notification clear the pointer when that
  // control is destroyed.
  if (FActiveControl) RemoveFreeNotification(FActiveControl);
  FActiveControl = C;
  if (C) FreeNotification(C);
  if (!Destroying()) BroadcastFocus(this, C);
}

void TForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveControl) FActiveControl = nullptr;
}

namespace {
struct DisabledWindows {
  HWND Keep;
  std::vector<HWND> List;
};

// EnumThreadWindows callback. It disables every other visible, enabled top-level window of the
// thread and records it, so that only those windows are enabled again later; returning TRUE
// continues the enumeration.
BOOL CALLBACK DisableOne(HWND Wnd, LPARAM L) {
  auto* d = reinterpret_cast<DisabledWindows*>(L);
  if (Wnd != d->Keep && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) {
    d->List.push_back(Wnd);
    EnableWindow(Wnd, FALSE);
  }
  return TRUE;
}
}  // namespace

int TForm::ShowModal() {
  // A second ShowModal on the same form while one is running is refused.
  if (FInModal) throw EInvalidOperation("Cannot make a visible window modal");
  FModalResult = mrNone;
  FInModal = true;
  // ModalEnd's destructor runs on every exit, including the answerer path and exceptions: it
  // enables the recorded windows again, hides the form and clears FInModal.
  struct ModalEnd {
    TForm* F;
    DisabledWindows D;
    ~ModalEnd() {
      // Enable the others before hiding, so the system activates the owner.
      for (HWND w : D.List)
        if (IsWindow(w)) EnableWindow(w, TRUE);
      F->Hide();
      F->FInModal = false;
    }
  } end{this, {}};
  HandleNeeded();
  end.D.Keep = FHandle;
  // With a ModalAnswerer set, no windows are disabled and no loop runs; the result falls back to
  // the form's ModalResult and then to mrCancel.
  if (Application && Application->ModalAnswerer) {
    Show();
    const TApplication::TModalAnswerer answerer = Application->ModalAnswerer;
    int r = answerer(*this);
    if (r == mrNone) r = FModalResult;
    if (r == mrNone) r = mrCancel;  // the scripted user gave up
    FModalResult = r;
    return r;
  }
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&end.D));
  Show();
  SetActiveWindow(FHandle);
  // Each pass handles one message. Anything that sets ModalResult ends the loop, and Terminate
  // ends it with mrCancel.
  while (FModalResult == mrNone) {
    Application->HandleMessage();
    if (Application->Terminated()) {
      FModalResult = mrCancel;
      break;
    }
  }
  return FModalResult;
}

bool TForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TForm::Close() {
  if (!CloseQuery()) return;
  // A modal form is never hidden or freed here. Unless OnClose chooses caNone, it gets mrCancel,
  // but only if no result is set yet; ShowModal's cleanup then hides it.
  if (FInModal) {
    TCloseAction a = caHide;
    if (OnClose) OnClose(this, a);
    if (a != caNone && FModalResult == mrNone) FModalResult = mrCancel;
    return;
  }
  TCloseAction a = caHide;
  if (OnClose) OnClose(this, a);
  if (a == caNone) return;
  // The main form hides and ends the application whatever action other than caNone OnClose chose.
  if (Application && Application->MainForm() == this) {
    Hide();
    Application->Terminate();
    return;
  }
  if (a == caMinimize) {
    if (FHandle) ShowWindow(FHandle, SW_MINIMIZE);
  } else if (a == caFree) {
    Hide();
    Release();
  } else {
    Hide();
  }
}

void TForm::Release() {
  // Freeing waits for a posted message so the current handler can return first; a form without a
  // window posts nothing.
  if (FHandle) PostMessageA(FHandle, CM_RELEASE, 0, 0);
}

bool TForm::DialogKey(WORD Key, TShiftState Shift) {
  // Tab and Shift+Tab move focus on from the active control, unless Ctrl or Alt is held.
  if (Key == VK_TAB && !(Shift & (ssCtrl | ssAlt))) {
    SelectNext(FActiveControl, !(Shift & ssShift));
    return true;
  }
  return TWinControl::DialogKey(Key, Shift);
}

void TForm::WndProc(TMessage& M) {
  switch (M.Msg) {
    // Closing goes through Close, and the message is not passed on to the base handler.
    case WM_CLOSE:
      Close();
      return;
    case WM_ACTIVATE:
      if (LOWORD(M.WParam) != WA_INACTIVE) {
        if (OnActivate) OnActivate(this);
        // On activation, focus goes back to the active control, and in that case the base handler
        // is skipped.
        if (FActiveControl && FActiveControl->CanFocus() && FActiveControl->HandleAllocated()) {
          ::SetFocus(FActiveControl->Handle());
          return;
        }
      } else if (OnDeactivate) {
        OnDeactivate(this);
      }
      break;
    case CM_RELEASE:
      // Destroys the form for Release, after the message that called Release has been handled.
      Free();
      return;
    case CM_CANCELMODE:
      // The focused control may hold a drop-down open: it closes unless the press was its own.
      if (FActiveControl && FActiveControl != reinterpret_cast<TControl*>(M.LParam))
        FActiveControl->Perform(CM_CANCELMODE, M.WParam, M.LParam);
      return;
    default:
      break;
  }
  TWinControl::WndProc(M);
}
