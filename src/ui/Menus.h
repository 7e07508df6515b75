// Menu items and the pop-up menu (shown with the system's menu for now).
#pragma once

#include <windows.h>

#include <vector>

#include "ui/Classes.h"

class TImageList;

// An item is owned by its Owner component and listed by its parent item or
// menu; destroying it removes it from that list. Caption "-" is a separator.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  std::string Caption;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  bool Default = false;
  int ImageIndex = -1;
  int Tag = 0;
  TNotifyEvent OnClick;

  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  TMenuItem* Parent() const { return FParent; }
  bool IsLine() const { return Caption == "-"; }
  virtual void Click();

 private:
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  TMenuItem& Items() { return *FItems; }
  void Add(TMenuItem* Item) { FItems->Add(Item); }
  int Count() const { return FItems->Count(); }
  TMenuItem* Items(int Index) const { return FItems->Items(Index); }

  TImageList* Images = nullptr;
  bool AutoPopup = true;
  // The control whose context menu request opened the menu.
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;

  // Shows the menu at screen point (X, Y), waits for the choice and runs the
  // chosen item's Click (inside the catch-all).
  virtual void Popup(int X, int Y);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TMenuItem* FItems;  // root item, owned
};
