// The project dialog: name, dates and category.
#pragma once

#include <string>
#include <vector>

#include "dialogs/DialogBase.h"

class TfrmCreateProject : public TEditDialog {
 public:
  // Categories: the names the category list offers, in order.
  explicit TfrmCreateProject(TComponent* AOwner, std::vector<std::string> Categories = {});
  TlwSkinCheckRadioBox* chkDefault = nullptr;
  TlwSkinDateEdit* edtStartDate = nullptr;
  TlwSkinDateEdit* edtEndDate = nullptr;
  TlwSkinComboBox* cbxCategories = nullptr;
  // Fills the category list, first entry selected.
  void FormCreate(TObject* Sender);

 private:
  std::vector<std::string> Categories_;
};
