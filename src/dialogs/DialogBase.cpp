/*
 * Gives the edit dialogs their common frame. The constructor makes a fixed, screen-centred dialog
 * with a skinned frame, and subclasses then add controls through the Add helpers, each owned and
 * parented by the dialog. The OK handler reads edtName, so a subclass must set it before the
 * dialog is used; every subclass here does so in its constructor.
 */
#include "dialogs/DialogBase.h"

#include "store/UUtils.h"

TEditDialog::TEditDialog(TComponent* AOwner, const char* FormName, const char* Caption,
                         int ClientW, int ClientH, const char* BlankMessage)
    : TForm(AOwner), BlankMessage_(BlankMessage) {
  Name = FormName;
  SetCaption(Caption);
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poScreenCenter;
  SetClientWidth(ClientW);
  SetClientHeight(ClientH);
  lwLumenweaveForm1 = new TlwLumenweaveForm(this);
  lwLumenweaveForm1->Name = "lwLumenweaveForm1";
  lwLumenweaveForm1->SetBorderIcons(biSystemMenu);
  lwLumenweaveForm1->DefCaptionFont.SetHeight(-15);
  lwLumenweaveForm1->DefInActiveCaptionFont.SetHeight(-15);
}

TlwSkinButton* TEditDialog::AddButtons(int OkLeft, int Top) {
  // Both buttons are 93 by 20 on one row, and Cancel starts 97 to the right, leaving a 4-pixel
  // gap: OkLeft 90 puts Cancel at 187.
  auto make = [this, Top](const char* ControlName, const char* Caption, int Left) {
    auto* b = new TlwSkinButton(this);
    b->Name = ControlName;
    b->SetParent(this);
    b->SetBounds(Left, Top, 93, 20);
    b->SetCaption(Caption);
    b->SetCursor(crHandPoint);
    return b;
  };
  lwSkinButton1 = make("lwSkinButton1", "Ok", OkLeft);
  lwSkinButton2 = make("lwSkinButton2", "Cancel", OkLeft + 97);
  lwSkinButton1->OnClick = [this](TObject* s) { lwSkinButton1Click(s); };
  lwSkinButton2->OnClick = [this](TObject* s) { lwSkinButton2Click(s); };
  return lwSkinButton1;
}

TlwSkinEdit* TEditDialog::AddEdit(const char* ControlName, int Left, int Top, int Width, int Height) {
  auto* e = new TlwSkinEdit(this);
  e->Name = ControlName;
  e->SetParent(this);
  e->SetBounds(Left, Top, Width, Height);
  return e;
}

TlwSkinDateEdit* TEditDialog::AddDateEdit(const char* ControlName, int Left, int Top, int Width,
                                          int Height) {
  auto* e = new TlwSkinDateEdit(this);
  e->Name = ControlName;
  e->SetParent(this);
  e->SetBounds(Left, Top, Width, Height);
  return e;
}

TlwSkinStdLabel* TEditDialog::AddLabel(const char* ControlName, const char* Caption, int Left, int Top,
                                       bool Skinned) {
  auto* l = new TlwSkinStdLabel(this);
  l->Name = ControlName;
  if (!Skinned) {
    l->UseSkinFont = false;
    l->Font().SetName("MS Sans Serif");
    l->Font().SetHeight(-11);
  }
  l->SetParent(this);
  l->SetLeft(Left);
  l->SetTop(Top);
  l->SetCaption(Caption);
  return l;
}

TlwSkinMessage& TEditDialog::MessageBox() {
  // The box is created on first use with the dialog as owner. A box assigned to Messages
  // beforehand is used instead and is never replaced.
  if (!Messages) Messages = new TlwSkinMessage(this);
  return *Messages;
}

void TEditDialog::lwSkinButton1Click(TObject*) {
  if (!TrimCtl(edtName->Text()).empty()) {
    SetModalResult(mrOk);
    return;
  }
  // The modal result stays unset, so the dialog remains open.
  MessageBox().MessageDlg(BlankMessage_, mtInformation, mbOK);
  edtName->SetFocus();
}

// Cancel closes without looking at the field.
void TEditDialog::lwSkinButton2Click(TObject*) { SetModalResult(mrCancel); }
