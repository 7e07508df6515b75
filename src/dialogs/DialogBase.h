// What the four edit dialogs share: a fixed centred dialog with "Ok" and "Cancel",
// and a name field that must not be blank.
#pragma once

#include <string>

#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwLumenweaveForm.h"
#include "ui/Forms.h"

class TEditDialog : public TForm {
 public:
  TlwSkinEdit* edtName = nullptr;
  TlwSkinButton* lwSkinButton1 = nullptr;  // "Ok"
  TlwSkinButton* lwSkinButton2 = nullptr;  // "Cancel"
  TlwLumenweaveForm* lwLumenweaveForm1 = nullptr;  // the skinned frame
  // The box that tells the user about a blank name (borrowed): the window that opens the
  // dialog hands over its own, so every message looks alike. Without one the dialog
  // makes its own box when it first needs it.
  TlwSkinMessage* Messages = nullptr;

  // OK: accepts only when the name field holds more than blanks and control codes;
  // otherwise tells the user, puts the focus back in the field and stays open.
  void lwSkinButton1Click(TObject* Sender);
  void lwSkinButton2Click(TObject* Sender);

 protected:
  TEditDialog(TComponent* AOwner, const char* FormName, const char* Caption, int ClientW,
              int ClientH, const char* BlankMessage);
  TlwSkinButton* AddButtons(int OkLeft, int Top);
  TlwSkinEdit* AddEdit(const char* ControlName, int Left, int Top, int Width, int Height);
  // A plain label in the dialog font ("MS Sans Serif", 8 points), which the dialogs
  // are laid out for; Skinned keeps the skin's label font instead.
  TlwSkinStdLabel* AddLabel(const char* ControlName, const char* Caption, int Left, int Top,
                            bool Skinned = false);
  TlwSkinDateEdit* AddDateEdit(const char* ControlName, int Left, int Top, int Width, int Height);
  TlwSkinMessage& MessageBox();

 private:
  std::string BlankMessage_;
};
