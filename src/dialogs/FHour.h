// The day planner's action dialog.
#pragma once

#include "dialogs/DialogBase.h"

class TfrmHour : public TEditDialog {
 public:
  explicit TfrmHour(TComponent* AOwner);
  TlwSkinStdLabel* lwSkinStdLabel2 = nullptr;  // "Day:" and the day text
  TlwSkinStdLabel* lwSkinStdLabel3 = nullptr;  // "Hour:" and the hour label
  // Enter in the action field accepts the dialog exactly as "Ok" does.
  void edtNameKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};
