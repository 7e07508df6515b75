// The skinned pop-up menu: opens its items through the skinned menu chain of its form.
#pragma once

#include <memory>

#include "skin/controls/lwSkinControl.h"
#include "skin/lwSkinMenus.h"
#include "ui/Menus.h"

class TlwSkinPopupMenu : public TPopupMenu {
 public:
  explicit TlwSkinPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}
  TlwSkinData* SkinData() const { return FSkinData; }
  template <class T>
  void SetSkinData(T* Value) {
    Bind(Value, Value);
  }
  void SetSkinData(std::nullptr_t) { Bind(nullptr, nullptr); }
  // Control told with MSG_SKIN_MENU_COMMAND after a command was chosen.
  TWinControl* NotifyControl = nullptr;

  // Opens the menu at the screen point (X, Y) and returns at once; the chosen item's Click runs
  // when the user picks it.
  void Popup(int X, int Y) override;
  // The chain the last Popup used (the form's, or the menu's own for a form without a frame).
  TlwSkinMenu* Chain() const { return FChain; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TPopupMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSkinDataComponent) {
      FSkinData = nullptr;
      FSkinDataComponent = nullptr;
    }
    if (Operation == opRemove && AComponent == NotifyControl) NotifyControl = nullptr;
  }

 private:
  void Bind(TlwSkinData* Data, TComponent* AsComponent) {
    if (FSkinDataComponent) RemoveFreeNotification(FSkinDataComponent);
    FSkinData = Data;
    FSkinDataComponent = AsComponent;
    if (AsComponent) FreeNotification(AsComponent);
  }
  TlwSkinData* FSkinData = nullptr;
  TComponent* FSkinDataComponent = nullptr;
  TlwSkinMenu* FChain = nullptr;
  std::unique_ptr<TlwSkinMenu> FOwnChain;
};
