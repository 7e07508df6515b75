// Skinned combo box with its popup list and, in edit style, an inner edit.
#include "skin/controls/lwSkinComboBox.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "skin/controls/lwSkinBoxCtrls.h"
#include "skin/lwEffects_win.h"
#include "ui/Forms.h"

namespace {

// Case-insensitive prefix test. The size check comes first so that _strnicmp never compares past
// the end of Text. An empty Prefix would match any text, but FindPrefix never passes one.
bool StartsWithNoCase(const std::string& Text, const std::string& Prefix) {
  return Prefix.size() <= Text.size() && _strnicmp(Text.c_str(), Prefix.c_str(), Prefix.size()) == 0;
}

}  // namespace

// ---- inner edit ----

class TlwComboInnerEdit : public TlwSkinEdit {
 public:
  // The edit keeps a raw pointer to its combo and sends keys, wheel, clicks and focus loss there.
  // The combo must therefore outlive it, which holds because the combo frees the edit in SetStyle.
  TlwComboInnerEdit(TComponent* AOwner, TlwSkinComboBox* Combo) : TlwSkinEdit(AOwner), FCombo(Combo) {
    SkinDataName.clear();  // the combo draws the frame around it
  }
  void WndProc(TMessage& M) override;
  // The combo sizes the edit, gives it its font and draws the frame around it.
  void ApplySkin() override {
    // Resets SkinIndex and only repaints instead of binding a skin. LayOutEdit in the combo
    // supplies the font and bounds after each skin change.
    SkinIndex = -1;
    Invalidate();
  }

 protected:
  void CreateParams(TCreateParams& P) override {
    TlwSkinEdit::CreateParams(P);
    P.Style &= ~WS_BORDER;
    // The style is read only when the window is created, so SetHideSelection has to recreate the
    // edit's handle for a change to take effect.
    if (!FCombo->HideSelection()) P.Style |= ES_NOHIDESEL;
  }

 private:
  TlwSkinComboBox* FCombo;
};

void TlwComboInnerEdit::WndProc(TMessage& M) {
  TlwSkinComboBox& C = *FCombo;
  switch (M.Msg) {
    // Returning 0 leaves the client area equal to the whole window, and swallowing WM_NCPAINT
    // keeps anything from being drawn over the combo's frame.
    case WM_NCCALCSIZE:  // no frame of its own: the whole window is text
      M.Result = 0;
      return;
    case WM_NCPAINT:
      M.Result = 0;
      return;
    case WM_GETDLGCODE:
      TlwSkinEdit::WndProc(M);
      // The edit's own code is asked first and arrows are added to its answer. DLGC_WANTALLKEYS is
      // added only while the list is open and the key is Enter or Escape, so that the form's
      // default and cancel buttons do not fire then.
      M.Result |= DLGC_WANTARROWS | (C.WantsDialogKey(M.WParam) ? DLGC_WANTALLKEYS : 0);
      return;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
      TShiftState Shift = KeyboardShiftState();
      // Bit 29 of lParam is the context code, which is set when Alt is held with the key.
      if (M.Msg == WM_SYSKEYDOWN && (M.LParam & (1 << 29))) Shift |= ssAlt;
      const WORD Key = WORD(M.WParam);
      bool Taken = true;
      // Plain Up or Down commits the neighbouring item at once, text and events included. The edit
      // then selects all of it so that typing replaces it.
      if ((Key == VK_UP || Key == VK_DOWN) && !(Shift & ssAlt)) {
        C.Step(Key == VK_UP ? -1 : 1, true);
        SelectAll();
      } else if (Key == VK_PRIOR || Key == VK_NEXT) {
        // Page keys move only the open list's selection, by a page: with FDropDownCount 8,
        // PageDown steps +7 and PageUp steps -9. With the list closed, Taken stays true, so the
        // key is swallowed and does nothing.
        if (C.FDroppedDown) C.Step(Key == VK_PRIOR ? -(C.FDropDownCount + 1) : C.FDropDownCount - 1, false);
      } else if ((Key == VK_UP || Key == VK_DOWN) || Key == VK_RETURN || Key == VK_ESCAPE) {
        // Alt with an arrow, Enter and Escape go through ComboKey. When it declines, for example
        // Enter with the list closed, the key falls through to the edit.
        Taken = C.ComboKey(Key, Shift);
      } else {
        Taken = false;
      }
      if (Taken) {
        M.Result = 0;
        return;
      }
      break;
    }
    case WM_KEYUP:
      // The edit handles the key first, so its text and EditChanged are up to date before
      // EditKeyUp completes from FText.
      TlwSkinEdit::WndProc(M);
      C.EditKeyUp(WORD(M.WParam));
      return;
    case WM_CHAR:
      // Enter and Escape only close the list; the edit would beep at them.
      if (M.WParam == VK_RETURN || M.WParam == VK_ESCAPE) {
        M.Result = 0;
        return;
      }
      break;
    case WM_MOUSEWHEEL:
      // The wheel always steps the combo from the edit. The combo's own WndProc reacts to the
      // wheel only in fixed style.
      C.Wheel(GET_WHEEL_DELTA_WPARAM(M.WParam));
      M.Result = 0;
      return;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      // A click inside the edit closes an open list without accepting it, then goes on to the edit
      // as usual.
      C.CloseUp(false);
      break;
    case WM_KILLFOCUS:
      C.CloseUp(false);
      break;
    case CM_CANCELMODE:
      // Passed to the combo, which uses IsOwnPart to decide whether the list stays open.
      C.Perform(CM_CANCELMODE, M.WParam, M.LParam);
      return;
    default:
      break;
  }
  // Every message not consumed above reaches the normal edit handling.
  TlwSkinEdit::WndProc(M);
}

// ---- combo box ----

TlwSkinComboBox::TlwSkinComboBox(TComponent* AOwner) : TlwSkinCustomControl(AOwner) {
  SkinDataName = "combobox";
  FWidth = 120;
  FHeight = 20;
  FTabStop = true;
  FClickEvents = false;
  FColor = clWindow;
  FFont.SetName("Arial");
  FFont.SetHeight(14);
  FFont.SetColor(clWindowText);
  // The list belongs to the combo as its owner. Items(), ItemIndex() and the popup all live in it,
  // and the combo keeps no copy of them.
  FListBox = new TlwPopupListBox(this);
  // The list keeps its own reaction to item changes; the text follows after it.
  FListItemsChange = FListBox->Items().OnChange;
  // The previous handler is chained and not replaced. The destructor puts FListItemsChange back.
  FListBox->Items().OnChange = [this] {
    if (FListItemsChange) FListItemsChange();
    ItemsChanged();
  };
  // Every message of the inner list window passes through ListInnerMessage first. The returned id
  // is kept so the destructor can remove the hook.
  FListHook = FListBox->ListBox()->AddMessageHook([this](TMessage& M) { return ListInnerMessage(M); });
  FScrollTimer = new TTimer(this);
  FScrollTimer->SetEnabled(false);
  // Disabled until the pointer is held above or below the open list. Each tick moves the selection
  // one row.
  FScrollTimer->SetInterval(25);
  FScrollTimer->OnTimer = [this](TObject*) { ScrollTick(); };
}

// Undoes every link the constructor made into the list (timer, message hook, items handler), so
// nothing calls into a destroyed combo. Mouse capture is released only if this window holds it.
TlwSkinComboBox::~TlwSkinComboBox() {
  FScrollTimer->SetEnabled(false);
  FListBox->ListBox()->RemoveMessageHook(FListHook);
  FListBox->Items().OnChange = FListItemsChange;
  if (FHandle && GetCapture() == FHandle) ReleaseCapture();
}

TlwSkinEdit* TlwSkinComboBox::Edit() const { return FEdit; }

void TlwSkinComboBox::HandleCreated() {
  TlwSkinCustomControl::HandleCreated();
  // The edit can be laid out only once the combo's window exists.
  LayOutEdit();
}

void TlwSkinComboBox::ForwardListBoxProperties() {
  // Handed to the list now: what it can take today.
  FListBox->SetEnabled(FEnabled);
  // Stored here until the list takes them (completed when the list offers its setters):
  // ListBoxUseSkinFont -> UseSkinFont, ListBoxUseSkinItemHeight -> UseSkinItemHeight,
  // ListBoxDefaultFont -> DefaultFont, ListBoxCaption -> Caption, ListBoxCaptionMode ->
  // CaptionMode, ListBoxDefaultCaptionFont -> DefaultCaptionFont, ListBoxCaptionAlignment ->
  // Alignment, Sorted, Images, ImageIndex, HorizontalExtent, OnListBoxDrawItem -> OnDrawItem.
}

// ---- items, index and text ----

void TlwSkinComboBox::SetItemIndex(int V) {
  // An index outside the items becomes -1; with 3 items, 5 gives -1. Fixed style then clears the
  // text, while edit style keeps whatever was typed. A valid index in edit style also selects all
  // of the edit's text.
  if (V < -1 || V >= Items().Count()) V = -1;
  FListBox->SetItemIndex(V);
  if (V >= 0) SetTextInternal(Items()[V], FStyle == lwcbEditStyle);
  else if (FStyle == lwcbFixedStyle) SetTextInternal("");
  Invalidate();
  if (!Loading() && OnClick) OnClick(this);
}

void TlwSkinComboBox::SetText(const std::string& V) {
  // Fixed style can show only an item, so unmatched text clears both selection and text, and a
  // match shows the item's own spelling. Edit style keeps V exactly and moves the selection only
  // on a match.
  const int I = Items().IndexOf(V);
  if (FStyle == lwcbFixedStyle) {
    FListBox->SetItemIndex(I);
    SetTextInternal(I >= 0 ? Items()[I] : std::string());
  } else {
    if (I >= 0) FListBox->SetItemIndex(I);
    SetTextInternal(V);
  }
}

void TlwSkinComboBox::SetTextInternal(const std::string& V, bool SelectAll) {
  // Changed must be computed before FText is overwritten. FSyncingEdit stops the edit's OnChange
  // from re-entering through EditChanged while the text is copied into it.
  const bool Changed = V != FText;
  FText = V;
  if (FEdit) {
    if (FEdit->Text() != V) {
      FSyncingEdit = true;
      FEdit->SetText(V);
      FSyncingEdit = false;
    }
    // Selecting all happens even when the text did not change, for example when the same item is
    // committed twice.
    if (SelectAll) FEdit->SelectAll();
  }
  Invalidate();
  if (Changed && OnChange) OnChange(this);
}

void TlwSkinComboBox::ItemsChanged() {
  if (FDroppedDown && Items().Count() == 0) CloseUp(false);  // nothing left to pick
  // Edit style keeps its own typed text. Fixed style rebuilds its text from the selection, and the
  // bounds check covers an index left stale by removed items.
  if (FStyle != lwcbFixedStyle) return;
  const int I = ItemIndex();
  SetTextInternal(I >= 0 && I < Items().Count() ? Items()[I] : std::string());
}

int TlwSkinComboBox::FindPrefix(const std::string& Prefix, int From, bool Wrap) const {
  const int N = FListBox->Items().Count();
  if (Prefix.empty() || N == 0) return -1;
  // From is clamped to 0..N. For example, with N=5, From=3 and Wrap, items 3, 4, 0, 1, 2 are
  // tried. From=N without Wrap finds nothing.
  From = std::clamp(From, 0, N);
  for (int K = 0; K < N; ++K) {
    int I = From + K;
    if (I >= N) {
      if (!Wrap) break;
      I -= N;
    }
    if (StartsWithNoCase(FListBox->Items()[I], Prefix)) return I;
  }
  return -1;
}

void TlwSkinComboBox::SetDropDownCount(int V) {
  if (V >= 1) FDropDownCount = V;
}

void TlwSkinComboBox::SetStyle(TlwComboBoxStyle V) {
  if (V == FStyle) return;
  // The list is closed before the style changes, so no open popup outlives the mode it was opened
  // in.
  CloseUp(false);
  FStyle = V;
  if (V == lwcbEditStyle) {
    FEdit = new TlwComboInnerEdit(this, this);
    FEdit->SetParent(this);
    // The text is copied before OnChange is hooked, so this first copy does not run EditChanged.
    FEdit->SetText(FText);
    FEdit->OnChange = [this](TObject*) { EditChanged(); };
    LayOutEdit();
  } else if (FEdit) {
    TlwComboInnerEdit* E = FEdit;
    // FEdit is cleared before Free, so nothing reached during the edit's destruction sees a
    // dangling pointer. ItemsChanged then makes the text match the selected item, as fixed style
    // requires.
    FEdit = nullptr;
    E->Free();
    ItemsChanged();
  }
  Invalidate();
}

void TlwSkinComboBox::SetUseSkinSize(bool V) {
  if (V == FUseSkinSize) return;
  FUseSkinSize = V;
  ApplySkin();
}

void TlwSkinComboBox::SetHideSelection(bool V) {
  if (V == FHideSelection) return;
  FHideSelection = V;
  if (FEdit && FEdit->HandleAllocated()) {
    // The edit takes the style only when its window is made.
    const std::string T = FEdit->Text();
    // The text is saved first and put back as the caption, because the window's text goes with the
    // destroyed handle.
    FEdit->DestroyHandle();
    FEdit->SetCaption(T);
    FEdit->HandleNeeded();
  }
}

void TlwSkinComboBox::SetImages(TImageList* V) {
  // FreeNotification pairs with Notification, which clears FImages when the image list is
  // destroyed.
  if (FImages) RemoveFreeNotification(FImages);
  FImages = V;
  if (V) FreeNotification(V);
  Invalidate();
}

void TlwSkinComboBox::SetImageIndex(int V) {
  FImageIndex = V;
  Invalidate();
}

void TlwSkinComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TlwSkinCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Invalidate();
  }
}

void TlwSkinComboBox::EnabledChanged() {
  TlwSkinCustomControl::EnabledChanged();
  // A disabled combo cannot keep its list open, and the button loses any hot or pressed look.
  if (!FEnabled) CloseUp(false);
  if (FEdit) FEdit->SetEnabled(FEnabled);
  FButtonHot = FButtonPressed = false;
}

// ---- opening and closing ----

void TlwSkinComboBox::UpdateListSkin() {
  ReadSkinEntry();
  const auto* E = SkinEntryAs<TlwDataSkinComboBox>();
  // The list's skin entry is named by the combo's own skin entry. Without one the name is empty.
  FListBox->SkinDataName = E ? E->ListBoxName : std::string();
  FListBox->SetSkinData(ActiveSkinData());
}

void TlwSkinComboBox::DropDown() {
  // Checked before OnDropDown, so the handler is not called for an empty or already open list.
  if (FDroppedDown || Items().Count() == 0) return;
  if (OnDropDown) OnDropDown(this);
  const int N = Items().Count();
  if (N == 0 || FDroppedDown) return;  // the handler may have emptied it
  HandleNeeded();
  UpdateListSkin();
  ForwardListBoxProperties();
  FListBox->HandleNeeded();
  FListBox->SetWidth(ListBoxWidth > 0 ? ListBoxWidth : Width());
  // At most FDropDownCount rows; with 3 items and a count of 8, it shows 3 rows. The height and
  // width are read back from the list afterwards.
  FListBox->SetRowCount(std::min(FDropDownCount, N));

  POINT Origin{0, 0};
  ::ClientToScreen(FHandle, &Origin);
  const TRect Work = lwWindowWorkArea(FHandle);
  const int H = FListBox->Height(), W = FListBox->Width();
  int Y = Origin.y + Height();
  // The list opens below the combo unless it would pass the bottom of the work area. For example,
  // with the combo at y 700 (20 high), a list 150 high and Work.Bottom 800, it opens at 550.
  if (Y + H > Work.Bottom) Y = Origin.y - H;  // no room below: above the combo
  int X = Origin.x;
  // The list is pushed left to fit, but never past Work.Left. With Work.Right 1000, W 200 and X
  // 900, X becomes 800.
  if (X + W > Work.Right) X = std::max<int>(Work.Left, Work.Right - W);

  // The edit gets the focus so that typing goes there while the list is open. For that reason the
  // combo's own WM_KILLFOCUS does not close the list in edit style.
  if (FStyle == lwcbEditStyle && FEdit && FEdit->CanFocus()) FEdit->SetFocus();
  // FOldIndex is restored when the list closes without accepting, and the face shows it while the
  // list is open.
  FOldIndex = ItemIndex();
  if (FOldIndex == 0 && N >= 2) {
    // Selecting another row first makes the list draw the first one as selected.
    FListBox->SetItemIndex(1);
    FListBox->SetItemIndex(0);
  }
  if (FOldIndex >= 0) {
    // Scrolls the current item to the top row.
    SendMessageA(FListBox->ListBox()->Handle(), LB_SETTOPINDEX, FOldIndex, 0);
    FListBox->SyncScrollBars();
  }
  // The flag is set before the list is shown, so that messages arriving during ShowAt already
  // treat the list as open.
  FDroppedDown = true;
  FListBox->ShowAt({X, Y});
  Invalidate();
}

void TlwSkinComboBox::CloseUp(bool Accept) {
  if (!FDroppedDown) return;
  // The flag is cleared first, so a nested CloseUp, such as one from a focus change during
  // HidePopup, returns at once.
  FDroppedDown = false;
  StopTracking();
  FListBox->HidePopup();
  FButtonPressed = false;
  const int I = ItemIndex();
  if (Accept && I >= 0 && I < Items().Count()) {
    // Accepting commits the list's selection as text, then fires OnClick followed by OnCloseUp.
    // The bounds check turns a stale index into a cancel.
    SetTextInternal(Items()[I], FStyle == lwcbEditStyle);
    if (OnClick) OnClick(this);
    if (OnCloseUp) OnCloseUp(this);
  } else {
    FListBox->SetItemIndex(FOldIndex);
    // A fixed combo shows its item: keys that moved it while the list was open are undone too.
    if (FStyle == lwcbFixedStyle) ItemsChanged();
  }
  Invalidate();
}

bool TlwSkinComboBox::IsOwnPart(const TControl* C) const {
  // Walks up the parent chain, so the inner edit (whose parent is the combo) and the list's own
  // children count too. A null control gives false.
  for (const TControl* P = C; P; P = P->Parent())
    if (P == this || P == FListBox) return true;
  return false;
}

// ---- keys and wheel ----

void TlwSkinComboBox::Step(int Delta, bool Commit) {
  const int N = Items().Count();
  if (N == 0) return;
  const int I = ItemIndex();
  // With no selection, any step lands on item 0. Otherwise the result is clamped: I=2, N=5 and
  // Delta=-9 give 0.
  const int T = I < 0 ? 0 : std::clamp(I + Delta, 0, N - 1);
  if (Commit) SetItemIndex(T);
  else FListBox->SetItemIndex(T);
}

bool TlwSkinComboBox::ComboKey(WORD Key, TShiftState Shift) {
  const bool Alt = Shift & ssAlt;
  switch (Key) {
    // Left and Right act like Up and Down. With Alt, Up cancels an open list and Down opens it.
    case VK_UP: case VK_LEFT:
      if (Alt) CloseUp(false);
      else Step(-1, true);
      return true;
    case VK_DOWN: case VK_RIGHT:
      if (Alt) DropDown();
      else Step(1, true);
      return true;
    case VK_PRIOR:
      // Alt with a page key is declined and passed on.
      if (Alt) return false;
      Step(-(FDropDownCount + 1), true);
      return true;
    case VK_NEXT:
      if (Alt) return false;
      Step(FDropDownCount - 1, true);
      return true;
    case VK_RETURN:
      // Enter and Escape are taken only while the list is open.
      if (!FDroppedDown) return false;
      CloseUp(true);
      return true;
    case VK_ESCAPE:
      if (!FDroppedDown) return false;
      CloseUp(false);
      return true;
    default:
      return false;
  }
}

bool TlwSkinComboBox::WantsDialogKey(WPARAM Key) const {
  // Enter and Escape close an open list instead of pressing the form's default or cancel
  // button; Tab still moves on (and the focus leaving closes the list).
  return FDroppedDown && (Key == VK_RETURN || Key == VK_ESCAPE);
}

void TlwSkinComboBox::KeyDown(WORD& Key, TShiftState Shift) {
  TlwSkinCustomControl::KeyDown(Key, Shift);
  // A Key already zeroed by the base class's handler is left alone.
  if (Key && ComboKey(Key, Shift)) Key = 0;
}

void TlwSkinComboBox::KeyPress(char& Key) {
  TlwSkinCustomControl::KeyPress(Key);
  // Only fixed style searches by typed letters. Characters below 32, such as Enter, Escape and
  // Backspace, never join the prefix.
  if (FStyle != lwcbFixedStyle || static_cast<unsigned char>(Key) < 32) return;
  const DWORD Now = TickCount();
  // Keys in quick succession spell a prefix; a pause starts a new one.
  if (!AutoComplete || Now - FLastKeyTick >= 500) FPrefix.clear();
  FPrefix += Key;
  FLastKeyTick = Now;
  // A single letter searches from the item after the current one and wraps, so repeating 'b'
  // cycles through the items that begin with b. A longer prefix searches from the first item, so
  // "be" typed quickly finds the first item starting "be".
  const int I = FPrefix.size() == 1 ? FindPrefix(FPrefix, ItemIndex() + 1, true) : FindPrefix(FPrefix, 0, false);
  if (I >= 0) SetItemIndex(I);
}

void TlwSkinComboBox::Wheel(int Delta) {
  if (Delta == 0) return;
  // One row per wheel message whatever its size, upward for a positive delta. The text is
  // committed only while the list is closed.
  Step(Delta < 0 ? 1 : -1, !FDroppedDown);
}

void TlwSkinComboBox::EditChanged() {
  // Changes the combo writes itself (FSyncingEdit) are ignored. Only typed changes go on from
  // here.
  if (FSyncingEdit || !FEdit) return;
  const std::string T = FEdit->Text();
  const int I = FindPrefix(T, 0, false);
  if (I >= 0) {
    // With AutoComplete, the list's selection follows the first matching item. Without it, the
    // match is only scrolled to the top, and only if the list window exists.
    if (AutoComplete) {
      FListBox->SetItemIndex(I);
    } else if (FListBox->ListBox()->HandleAllocated()) {
      SendMessageA(FListBox->ListBox()->Handle(), LB_SETTOPINDEX, I, 0);
      FListBox->SyncScrollBars();
    }
  }
  const bool Changed = T != FText;
  FText = T;
  if (Changed && OnChange) OnChange(this);
}

void TlwSkinComboBox::EditKeyUp(WORD Key) {
  // Keys below 48, which include Backspace, Delete, the arrows and Space, do not complete.
  // Deleting letters therefore never puts back the rest of a match.
  if (!AutoComplete || !FEdit || Key < 48) return;
  const DWORD Now = TickCount();
  // After the first completion, another one within 200 ms is skipped.
  if (FCompletedOnce && Now - FLastCompleteTick < 200) return;
  FCompletedOnce = true;
  FLastCompleteTick = Now;
  const std::string Typed = FText;
  // One letter: from the current item on, which the edit's change already made the first
  // match, so the first item with that letter is offered; more letters: from the first item.
  const int I = Typed.size() == 1 ? FindPrefix(Typed, std::max(0, ItemIndex()), true) : FindPrefix(Typed, 0, false);
  if (I < 0) return;
  // For example, typing "ap" with items Apple and Apricot selects Apple. The edit's text becomes
  // "Apple" through SetTextInternal, guarded by FSyncingEdit.
  SetItemIndex(I);
  // What the user typed stays; the completed rest is selected, so typing on replaces it.
  SendMessageA(FEdit->Handle(), EM_SETSEL, Typed.size(), -1);
}

// ---- mouse ----

void TlwSkinComboBox::SetButtonState(bool Hot, bool Pressed) {
  // Repaints only on a real change of state.
  if (Hot == FButtonHot && Pressed == FButtonPressed) return;
  FButtonHot = Hot;
  FButtonPressed = Pressed;
  Invalidate();
}

void TlwSkinComboBox::StartTracking(bool Entered) {
  FTracking = true;
  FEntered = Entered;
  // Capture makes moves and the release arrive here even when the pointer is over the list or
  // elsewhere. Entered records whether the pointer has reached the list yet.
  if (FHandle) SetCapture(FHandle);
}

void TlwSkinComboBox::StopTracking() {
  FTracking = false;
  FEntered = false;
  StopAutoScroll();
  if (FHandle && GetCapture() == FHandle) ReleaseCapture();
}

void TlwSkinComboBox::StopAutoScroll() {
  FScrollDir = 0;
  FScrollTimer->SetEnabled(false);
}

void TlwSkinComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseDown(Button, Shift, X, Y);
  // Fixed style takes the focus on a press of any button, wherever the press lands.
  if (FStyle == lwcbFixedStyle && !Focused() && CanFocus()) SetFocus();
  if (Button != mbLeft) return;
  const bool OnButton = ButtonRect().Contains(X, Y);
  // Edit style opens only from the button, because its text area belongs to the inner edit. Fixed
  // style also opens from its text area.
  if (!OnButton && !(FStyle == lwcbFixedStyle && TextArea().Contains(X, Y))) return;
  SetButtonState(OnButton, true);
  if (FDroppedDown) {
    CloseUp(false);
    return;
  }
  DropDown();
  // Tracking starts only if the list actually opened, since OnDropDown may have emptied the items.
  if (FDroppedDown) StartTracking(false);
}

void TlwSkinComboBox::MouseMove(TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseMove(Shift, X, Y);
  // With capture, moves also report points outside the control. The button stays hot only while
  // the pointer is inside it.
  const bool Inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  SetButtonState(Inside && ButtonRect().Contains(X, Y), FButtonPressed);
  if (FTracking && FDroppedDown) {
    POINT P{X, Y};
    ::ClientToScreen(FHandle, &P);
    TrackPointer({int(P.x), int(P.y)});
  }
}

void TlwSkinComboBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TlwSkinCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  SetButtonState(FButtonHot, false);
  if (!FTracking) return;
  // The press opened the list, but the pointer was released before reaching the list.
  if (!FEntered) {
    // Released before reaching the list: it stays open for a click on a row.
    FTracking = false;
    StopAutoScroll();
    return;
  }
  POINT P{X, Y};
  ::ClientToScreen(FHandle, &P);
  const HWND Under = WindowFromPoint(P);
  // Accepted only when released over the inner list window. A release anywhere else cancels.
  const bool Accept = FListBox->ListBox()->HandleAllocated() && Under == FListBox->ListBox()->Handle();
  StopTracking();
  CloseUp(Accept);
}

void TlwSkinComboBox::MouseLeave() {
  TlwSkinCustomControl::MouseLeave();
  // While tracking, the hot look stays as it is until the release.
  if (!FTracking) SetButtonState(false, FButtonPressed);
}

void TlwSkinComboBox::TrackPointer(TPoint Screen) {
  HWND Inner = FListBox->ListBox()->Handle();
  RECT R;
  GetWindowRect(Inner, &R);
  // Only the vertical band of the rows is checked, so a pointer beside the list at row height
  // still selects rows.
  if (Screen.Y >= R.top && Screen.Y < R.bottom) {
    FEntered = true;
    StopAutoScroll();
    HoverList(Screen.Y - R.top);
    return;
  }
  // Automatic scrolling starts only after the pointer has been over the list and only when the
  // list has a vertical scroll bar. The timer is touched only when the direction changes.
  if (!FEntered || !FListBox->VScrollBar()) return;
  const int Dir = Screen.Y < R.top ? -1 : 1;
  if (Dir == FScrollDir) return;
  FScrollDir = Dir;
  FScrollTimer->SetEnabled(true);
}

void TlwSkinComboBox::ScrollTick() {
  // A tick after the list has closed, or after the direction was reset, stops the timer.
  if (!FDroppedDown || FScrollDir == 0) {
    StopAutoScroll();
    return;
  }
  const int N = Items().Count();
  const int I = ItemIndex();
  const int T = std::clamp(I + FScrollDir, 0, N - 1);
  if (T != I) FListBox->SetItemIndex(T);
  // Stops at the first or last item, so the timer does not keep running with nothing to move.
  if (T == 0 || T == N - 1) StopAutoScroll();
}

void TlwSkinComboBox::HoverList(int Y) {
  if (!FListBox->ListBox()->HandleAllocated()) return;
  // For example, TopIndex 4, Y 37 and ItemHeight 16 give row 4 + 2 = 6. A negative Y counts as 0,
  // and a zero item height is treated as 1.
  const int Row = FListBox->TopIndex() + std::max(0, Y) / std::max(1, FListBox->ItemHeight());
  if (Row < Items().Count() && Row != ItemIndex()) FListBox->SetItemIndex(Row);
}

bool TlwSkinComboBox::ListInnerMessage(TMessage& M) {
  // Returning true keeps the message from the list. A closed list handles everything itself.
  if (!FDroppedDown) return false;
  switch (M.Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
      // The combo follows the press, so that the release over a row accepts it.
      HoverList(GET_Y_LPARAM(M.LParam));
      StartTracking(true);
      M.Result = 0;
      return true;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    // Other buttons, and the left release that the combo handles, are swallowed so the list
    // changes nothing by itself.
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: case WM_LBUTTONUP:
      M.Result = 0;
      return true;
    case WM_MOUSEMOVE:
      // Hovering moves the selection. While tracking, the combo's MouseMove does this instead. The
      // move still reaches the list.
      if (!FTracking) HoverList(GET_Y_LPARAM(M.LParam));
      return false;
    default:
      return false;
  }
}

void TlwSkinComboBox::WndProc(TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE:
      // DLGC_WANTCHARS lets typed letters reach KeyPress for the prefix search in fixed style.
      M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (WantsDialogKey(M.WParam) ? DLGC_WANTALLKEYS : 0);
      return;
    case WM_SYSKEYDOWN:
      // Alt with an arrow arrives as a system key; its Alt flag is in the message.
      if (M.LParam & (1 << 29)) {
        if (ComboKey(WORD(M.WParam), KeyboardShiftState() | ssAlt)) {
          M.Result = 0;
          return;
        }
      }
      break;
    case WM_MOUSEWHEEL:
      if (FStyle == lwcbFixedStyle) Wheel(GET_WHEEL_DELTA_WPARAM(M.WParam));
      M.Result = 0;
      return;
    case WM_KILLFOCUS:
      TlwSkinCustomControl::WndProc(M);
      // Only fixed style closes the list here. In edit style, opening the list moves the focus
      // into the inner edit, and the edit's own WM_KILLFOCUS closes it.
      if (FStyle == lwcbFixedStyle) CloseUp(false);
      return;
    case CM_CANCELMODE:
      // LParam carries the control that caused the cancel. The list stays open when that control
      // is the combo, its edit or the list itself.
      if (!IsOwnPart(reinterpret_cast<TControl*>(M.LParam))) CloseUp(false);
      return;
    default:
      break;
  }
  TlwSkinCustomControl::WndProc(M);
}
