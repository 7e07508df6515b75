#include "dialogs/FCategory.h"

TfrmCategory::TfrmCategory(TComponent* AOwner)
    : TEditDialog(AOwner, "frmCategory", "Add category", 330, 80,
                  "A valid category name is required!") {
  AddLabel("lblCategoryName", "Category Name:", 8, 14);
  AddButtons(90, 42);
  edtName = AddEdit("edtName", 90, 14, 215, 18);
  // Tab order follows creation: Ok, Cancel, then the name field, so Ok has the focus.
  lwSkinButton1->SetTabOrder(0);
  lwSkinButton2->SetTabOrder(1);
  edtName->SetTabOrder(2);
  FinishCreate();
}
