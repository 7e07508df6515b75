// The category name dialog.
#pragma once

#include "dialogs/DialogBase.h"

class TfrmCategory : public TEditDialog {
 public:
  explicit TfrmCategory(TComponent* AOwner);
};
