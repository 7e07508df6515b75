/*
 * Builds the project dialog on the shared frame: a name field, start and end dates, and a category
 * list. FormCreate fills the list from the names given to the constructor, which the initializer
 * keeps in Categories_. The default-list check box is created but hidden, yet it still holds tab
 * position 1.
 */
#include "dialogs/FNewProject.h"

#include <utility>

TfrmCreateProject::TfrmCreateProject(TComponent* AOwner, std::vector<std::string> Categories)
    : TEditDialog(AOwner, "frmCreateProject", "Create new project", 415, 147,
                  "A valid project name is required!"),
      Categories_(std::move(Categories)) {
  AddLabel("lblProjectName", "Project Name:", 8, 14);
  edtName = AddEdit("edtName", 84, 16, 309, 18);
  chkDefault = new TlwSkinCheckRadioBox(this);
  chkDefault->Name = "chkDefault";
  chkDefault->SetParent(this);
  chkDefault->SetBounds(83, 91, 265, 25);
  chkDefault->SetCaption("Use Default Project To Do List");
  chkDefault->SetChecked(false);
  chkDefault->SetVisible(false);
  AddButtons(114, 105);
  AddLabel("lblStartDate", "Start date:", 8, 42);
  edtStartDate = AddDateEdit("edtStartDate", 84, 41, 119, 18);
  AddLabel("lblEndDate", "End date:", 221, 46);
  edtEndDate = AddDateEdit("edtEndDate", 273, 43, 119, 18);
  AddLabel("lblCategory", "Category:", 11, 70);
  cbxCategories = new TlwSkinComboBox(this);
  cbxCategories->Name = "cbxCategories";
  cbxCategories->SetParent(this);
  cbxCategories->SetBounds(85, 66, 120, 20);
  cbxCategories->SetDropDownCount(8);
  edtName->SetTabOrder(0);
  chkDefault->SetTabOrder(1);
  lwSkinButton1->SetTabOrder(2);
  lwSkinButton2->SetTabOrder(3);
  edtStartDate->SetTabOrder(4);
  edtEndDate->SetTabOrder(5);
  cbxCategories->SetTabOrder(6);
  // The handler is hooked before FinishCreate, the last step of construction.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  FinishCreate();
}

void TfrmCreateProject::FormCreate(TObject*) {
  // Clearing first means a repeated call lists each name once.
  cbxCategories->Items().Clear();
  for (const std::string& c : Categories_) cbxCategories->Items().Add(c);
  // With no names the list stays empty and nothing is selected.
  if (cbxCategories->Items().Count() > 0) cbxCategories->SetItemIndex(0);
}
