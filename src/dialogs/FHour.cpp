/*
 * Builds the action dialog on the shared edit-dialog frame, with skinned Day and Hour labels, and
 * routes Enter in the action field to the OK handler.
 */
#include "dialogs/FHour.h"

TfrmHour::TfrmHour(TComponent* AOwner)
    : TEditDialog(AOwner, "frmHour", "Edit action", 330, 114, "A valid action is required!") {
  AddLabel("lblAction", "Action:", 8, 42);
  lwSkinStdLabel2 = AddLabel("lwSkinStdLabel2", "Day:", 48, 14, true);
  lwSkinStdLabel3 = AddLabel("lwSkinStdLabel3", "Hour:", 168, 14, true);
  AddButtons(90, 70);
  edtName = AddEdit("edtName", 48, 42, 257, 18);
  lwSkinButton1->SetTabOrder(0);
  lwSkinButton2->SetTabOrder(1);
  edtName->SetTabOrder(2);
  edtName->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { edtNameKeyDown(s, k, sh); };
  FinishCreate();
}

void TfrmHour::edtNameKeyDown(TObject* Sender, WORD& Key, TShiftState) {
  // Other keys pass through untouched.
  if (Key == VK_RETURN) lwSkinButton1Click(Sender);
}
