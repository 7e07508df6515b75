// The combo box's drop-down list in a popup window of its own.
#include <algorithm>

#include "skin/controls/lwSkinComboBox.h"
#include "skin/lwEffects_win.h"
#include "skin/lwWinDynCalls.h"
#include "ui/Forms.h"

// ---- popup list ----

TlwPopupListBox::TlwPopupListBox(TComponent* AOwner) : TlwSkinListBox(AOwner) { FVisible = false; }

void TlwPopupListBox::CreateParams(TCreateParams& P) {
  TlwSkinListBox::CreateParams(P);
  P.Style = WS_POPUP | WS_CLIPCHILDREN | (FEnabled ? 0 : WS_DISABLED);
  // Above every other window, as the platform's own drop-downs are: an owned popup is not
  // always raised over its owner where the window system does the stacking (Wine).
  P.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  P.ClassStyle = lwPopupClassStyle();
  // Owned by its combo's form: it stays above that form and goes with it.
  P.WndParent = nullptr;
  if (auto* C = dynamic_cast<TControl*>(Owner()))
    if (TForm* F = C->GetParentForm()) P.WndParent = F->Handle();
}

void TlwPopupListBox::WndProc(TMessage& M) {
  if (M.Msg == WM_MOUSEACTIVATE) {
    // A click on the list must leave the focus with the combo.
    M.Result = MA_NOACTIVATE;
    return;
  }
  TlwSkinListBox::WndProc(M);
}

void TlwPopupListBox::ApplyTranslucency() {
  auto* Combo = dynamic_cast<TlwSkinComboBox*>(Owner());
  if (!Combo || !lwPopupTranslucencyAllowed() || !lwDynCalls().SetLayeredWindowAttributes) return;
  const LONG Ex = GetWindowLongA(FHandle, GWL_EXSTYLE);
  if (!Combo->AlphaBlend) {
    if (Ex & WS_EX_LAYERED) SetWindowLongA(FHandle, GWL_EXSTYLE, Ex & ~WS_EX_LAYERED);
    FAppliedAlpha = -1;
    return;
  }
  if (!(Ex & WS_EX_LAYERED)) SetWindowLongA(FHandle, GWL_EXSTYLE, Ex | WS_EX_LAYERED);
  const int Value = std::clamp(Combo->AlphaBlendValue, 0, 255);
  if (Value != FAppliedAlpha) {
    lwSetWindowAlpha(FHandle, BYTE(Combo->AlphaBlendAnimation ? 0 : Value));
    FAppliedAlpha = Value;
  }
}

void TlwPopupListBox::ShowAt(TPoint At) {
  HandleNeeded();
  ApplyTranslucency();
  FVisible = true;
  SetWindowPos(FHandle, HWND_TOPMOST, At.X, At.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  auto* Combo = dynamic_cast<TlwSkinComboBox*>(Owner());
  if (Combo && Combo->AlphaBlend && Combo->AlphaBlendAnimation &&
      (GetWindowLongA(FHandle, GWL_EXSTYLE) & WS_EX_LAYERED)) {
    if (Application) Application->ProcessMessages();
    const int Value = std::clamp(Combo->AlphaBlendValue, 0, 255);
    for (int A = 0; A < Value; A += 2) lwSetWindowAlpha(FHandle, BYTE(A));
    lwSetWindowAlpha(FHandle, BYTE(Value));
  }
}

void TlwPopupListBox::HidePopup() {
  FVisible = false;
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TlwPopupListBox::SetVisible(bool V) {
  if (V) ShowAt({FLeft, FTop});
  else HidePopup();
}
