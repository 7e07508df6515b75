// The project dialog: name, dates and category.
#pragma once

#include "dialogs/DialogBase.h"

class TfrmCreateProject : public TEditDialog {
 public:
  explicit TfrmCreateProject(TComponent* AOwner);
  TlwSkinCheckRadioBox* chkDefault = nullptr;
  TlwSkinDateEdit* edtStartDate = nullptr;
  TlwSkinDateEdit* edtEndDate = nullptr;
  TlwSkinComboBox* cbxCategories = nullptr;
  // Fills the category list from the store, first entry selected.
  void FormCreate(TObject* Sender);
};
