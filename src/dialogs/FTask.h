// The task dialog: description, notes, done flag and the two dates.
#pragma once

#include "dialogs/DialogBase.h"

class TfrmTask : public TEditDialog {
 public:
  explicit TfrmTask(TComponent* AOwner);
  TlwSkinPanel* panNotes = nullptr;
  TlwSkinMemo* memNotes = nullptr;
  TlwSkinScrollBar* sbNotes = nullptr;
  TlwSkinCheckRadioBox* chkDone = nullptr;
  TlwSkinDateEdit* edtStartDate = nullptr;
  TlwSkinDateEdit* edtEndDate = nullptr;
};
