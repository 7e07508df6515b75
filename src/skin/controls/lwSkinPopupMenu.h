// The skinned pop-up menu; shown with the system's menu until the skinned menu exists.
#pragma once

#include "skin/controls/lwSkinControl.h"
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

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TPopupMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSkinDataComponent) {
      FSkinData = nullptr;
      FSkinDataComponent = nullptr;
    }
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
};
