/*
 * Builds the task dialog on the shared frame. The notes area is a panel with no outer bevel that
 * holds a right-aligned skinned scroll bar and a memo aligned to fill the rest and linked to that
 * bar.
 */
#include "dialogs/FTask.h"

TfrmTask::TfrmTask(TComponent* AOwner)
    : TEditDialog(AOwner, "frmTask", "Task details", 451, 261,
                  "A valid task description is required!") {
  AddLabel("lblDescription", "Description:", 12, 14);
  edtName = AddEdit("edtName", 73, 16, 360, 18);
  AddButtons(142, 221);
  AddLabel("lblNotes", "Notes:", 13, 41);
  // The memo (404 wide) and its 19-pixel skinned scroll bar together fill this panel.
  panNotes = new TlwSkinPanel(this);
  panNotes->Name = "panNotes";
  panNotes->SetParent(this);
  panNotes->SetBounds(11, 60, 423, 121);
  panNotes->SetBevelOuter(bvNone);
  panNotes->SetCaption("");
  sbNotes = new TlwSkinScrollBar(this);
  sbNotes->Name = "sbNotes";
  sbNotes->SetKind(sbVertical);
  // The bar is parented to the panel, not the dialog, so alRight places it against the panel's
  // edge.
  sbNotes->SetParent(panNotes);
  sbNotes->SetBounds(404, 0, 19, 121);
  sbNotes->SetAlign(alRight);
  memNotes = new TlwSkinMemo(this);
  memNotes->Name = "memNotes";
  memNotes->SetParent(panNotes);
  memNotes->SetAlign(alClient);
  memNotes->SetVScrollBar(sbNotes);
  chkDone = new TlwSkinCheckRadioBox(this);
  chkDone->Name = "chkDone";
  chkDone->SetParent(this);
  // The check box sits on the button row, left of Ok, which starts at 142.
  chkDone->SetBounds(11, 219, 118, 25);
  chkDone->SetCaption("Task is done");
  chkDone->SetChecked(false);
  AddLabel("lblStartDate", "Start date:", 12, 195);
  edtStartDate = AddDateEdit("edtStartDate", 66, 192, 120, 18);
  AddLabel("lblEndDate", "End date:", 222, 195);
  edtEndDate = AddDateEdit("edtEndDate", 276, 192, 120, 18);
  // Tab order starts at the description field, unlike the category dialog, where Ok comes first.
  edtName->SetTabOrder(0);
  lwSkinButton1->SetTabOrder(1);
  lwSkinButton2->SetTabOrder(2);
  memNotes->SetTabOrder(3);
  chkDone->SetTabOrder(4);
  edtStartDate->SetTabOrder(5);
  edtEndDate->SetTabOrder(6);
  FinishCreate();
}
