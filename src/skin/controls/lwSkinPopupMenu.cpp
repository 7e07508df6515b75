/*
 * Opens a skinned pop-up menu. Popup finds the menu's form, then takes that form's menu chain or a
 * chain the menu creates once and keeps. It picks skin data, copies the frame component's menu
 * settings onto the chain, closes whatever the chain has open and opens the items at the point.
 * Without a form nothing opens.
 */
#include "skin/controls/lwSkinPopupMenu.h"

#include "skin/lwLumenweaveForm.h"

void TlwSkinPopupMenu::Popup(int X, int Y) {
  if (OnPopup) OnPopup(this);
  // The form the menu belongs to: that of the control it opened for, else its owner.
  TForm* form = nullptr;
  if (auto* c = dynamic_cast<TControl*>(PopupComponent)) form = c->GetParentForm();
  if (!form) form = dynamic_cast<TForm*>(Owner());
  if (!form && Owner()) form = dynamic_cast<TForm*>(Owner()->Owner());
  if (!form) return;
  TlwSkinMenu* chain = lwFormMenu(form);
  TlwLumenweaveForm* frame = nullptr;
  for (int i = 0; i < form->ComponentCount() && !frame; ++i)
    frame = dynamic_cast<TlwLumenweaveForm*>(form->Components(i));
  if (!chain) {
    if (!FOwnChain) FOwnChain = std::make_unique<TlwSkinMenu>(form);
    chain = FOwnChain.get();
  }
  FChain = chain;
  TlwSkinData* sd = FSkinData;
  // The menu's own skin data wins; next comes the frame's menu skin data, else its active one,
  // else the form's.
  if (!sd && frame) sd = frame->MenusSkinData ? frame->MenusSkinData : frame->ActiveSkinData();
  if (!sd) sd = lwFormSkinData(form);
  chain->CloseAll();
  if (frame) {
    chain->MaxMenuItemsInWindow = frame->MaxMenuItemsInWindow;
    chain->UseSkinFont = frame->UseSkinFontInMenu;
    chain->DefItemHeight = frame->DefMenuItemHeight;
    chain->DefItemFont.Assign(frame->DefMenuItemFont);
  }
  chain->Images = Images;
  chain->OpeningWindow = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(PopupComponent))
    if (w->HandleAllocated()) chain->OpeningWindow = w->Handle();
  chain->NotifyWindow = NotifyControl && NotifyControl->HandleAllocated() ? NotifyControl->Handle() : nullptr;
  chain->OpenChain(Rect(X, Y, X, Y), &Items(), sd);
}
