/*
 * Keeps menu items in a tree of parent/child pointers and turns its visible part into a native
 * pop-up menu only while it is shown. Insert, Remove and the destructor keep each item's parent
 * pointer and its parent's list in step, so an item sits in at most one list. Popup rebuilds the
 * native menu on each call through BuildMenu, waits for the choice, destroys the menu and then
 * calls the chosen item's Click.
 */
#include "ui/Menus.h"

#include <algorithm>

#include "ui/Forms.h"

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  // Children belong to their Owner component, not to this item, so they are only detached here and
  // outlive it.
  for (TMenuItem* i : FItems) i->FParent = nullptr;
  FItems.clear();
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item || Item == this) return;
  // An item is taken out of its old parent first; inserting into the same parent therefore moves
  // it.
  if (Item->FParent) Item->FParent->Remove(Item);
  // Example: Insert(99, x) with 3 items appends at index 3; Insert(-1, x) puts it first.
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
}

void TMenuItem::Click() {
  // A disabled item ignores Click even when it is called directly.
  if (Enabled && OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

TPopupMenu::~TPopupMenu() = default;  // the root item is an owned component

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Drops the reference while that component is being removed, so PopupComponent does not keep
  // pointing at it.
  if (Operation == opRemove && AComponent == PopupComponent) PopupComponent = nullptr;
}

namespace {
// Command ids are 1-based positions in Ids, leaving 0 for TrackPopupMenu's no-choice result;
// submenus share Ids, so ids are unique across the tree. Example: Open, Sub{A, B}, Exit give Open
// 1, A 2, B 3, Exit 4.
HMENU BuildMenu(TMenuItem& Root, std::vector<TMenuItem*>& Ids) {
  HMENU m = CreatePopupMenu();
  for (int i = 0; i < Root.Count(); ++i) {
    TMenuItem* it = Root.Items(i);
    // A hidden item drops its whole subtree.
    if (!it->Visible) continue;
    if (it->IsLine()) {
      AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (it->Enabled ? 0 : MF_GRAYED) | (it->Checked ? MF_CHECKED : 0);
    // An item with children becomes a submenu and gets no id, so its own OnClick cannot be chosen
    // from the menu.
    if (it->Count() > 0) {
      HMENU sub = BuildMenu(*it, Ids);
      AppendMenuA(m, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), it->Caption.c_str());
    } else {
      Ids.push_back(it);
      AppendMenuA(m, flags, Ids.size(), it->Caption.c_str());
    }
  }
  return m;
}
}  // namespace

void TPopupMenu::Popup(int X, int Y) {
  // OnPopup runs before the build, so a handler can still change, hide or disable items.
  if (OnPopup) OnPopup(this);
  std::vector<TMenuItem*> ids;
  HMENU m = BuildMenu(*FItems, ids);
  // The owner window is the active form, else the main form, else the application's utility
  // window.
  HWND owner = nullptr;
  if (Application) {
    TForm* f = Application->ActiveForm();
    if (!f) f = Application->MainForm();
    if (f) owner = f->Handle();
  }
  if (!owner && Application) owner = Application->UtilityWindow();
  UINT cmd = TrackPopupMenu(m, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, X, Y, 0, owner, nullptr);
  // DestroyMenu also destroys the submenus attached with MF_POPUP, so every handle made by
  // BuildMenu is freed here.
  DestroyMenu(m);
  // With TPM_RETURNCMD the call returns 0 when the menu is dismissed, which fails this test.
  if (cmd >= 1 && cmd <= ids.size()) {
    try {
      // An exception from the handler goes to Application->HandleException with the item as
      // sender, instead of leaving Popup.
      ids[cmd - 1]->Click();
    } catch (...) {
      if (Application) Application->HandleException(ids[cmd - 1]);
    }
  }
}
