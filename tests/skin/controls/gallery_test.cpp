// Skinned dialogs shown for real: an edit dialog and message boxes, pictured and
// checked in their pictures, and answered by keys.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Screenshot.h"
#include "ShotChecks.h"
#include "skin/controls/lwSkinCtrls.h"
#include "support/ModalDriver.h"
#include "support/TestHooks.h"

namespace {

template <class T>
T* Put(TComponent* Owner, TWinControl* Parent, int L, int T_, int W, int H) {
  auto* c = new T(Owner);
  c->SetParent(Parent);
  c->SetBounds(L, T_, W, H);
  return c;
}

// An edit dialog: labels, edits, a date edit, a memo, a combo box, a check box
// and OK / Cancel; pictured by the modal answerer.
class TEditDialog : public TForm {
 public:
  explicit TEditDialog(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Edit task");
    SetBorderStyle(bsDialog);
    SetClientWidth(360);
    SetClientHeight(260);
    Position = poScreenCenter;
    Put<TlwSkinStdLabel>(this, this, 12, 14, 60, 16)->SetCaption("Task:");
    name = Put<TlwSkinEdit>(this, this, 90, 10, 255, 21);
    Put<TlwSkinStdLabel>(this, this, 12, 44, 60, 16)->SetCaption("Category:");
    auto* combo = Put<TlwSkinComboBox>(this, this, 90, 40, 255, 21);
    combo->Items().Add("Marketing");
    combo->SetItemIndex(0);
    Put<TlwSkinStdLabel>(this, this, 12, 74, 60, 16)->SetCaption("Start date:");
    Put<TlwSkinDateEdit>(this, this, 90, 70, 100, 21)->SetText("12/13/2007");
    Put<TlwSkinStdLabel>(this, this, 12, 104, 60, 16)->SetCaption("Notes:");
    auto* memo = Put<TlwSkinMemo>(this, this, 90, 100, 255, 90);
    memo->SetText("First line\r\nSecond line");
    auto* done = Put<TlwSkinCheckRadioBox>(this, this, 86, 196, 150, 22);
    done->SetCaption("Done");
    ok = Put<TlwSkinButton>(this, this, 152, 228, 93, 20);
    ok->SetCaption("Ok");
    ok->Default = true;
    ok->ModalResult = mrOk;
    cancel = Put<TlwSkinButton>(this, this, 252, 228, 93, 20);
    cancel->SetCaption("Cancel");
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    FinishCreate();
  }
  TlwSkinEdit* name;
  TlwSkinButton *ok, *cancel;
};

TEST(Gallery, EditDialogFocusesItsFirstFieldAndOkCloses) {
  Application->Initialize();
  auto* d = new TEditDialog(Application);
  std::string shot;
  TestHooks::SetModalAnswerer([&](TForm& F) {
    auto& dlg = static_cast<TEditDialog&>(F);
    EXPECT_TRUE(dlg.name->Focused());
    dlg.name->SetText("Write texts");
    const TShot s = CaptureWindow(F.Handle());
    ExpectDrawn(s, dlg.name);
    ExpectCaptionCentred(s, dlg.ok);
    ExpectCaptionCentred(s, dlg.cancel);
    shot = SaveShot(s, "edit-dialog");
    F.DialogKey(VK_RETURN, 0);  // Enter: the default button
    return 0;
  });
  EXPECT_EQ(d->ShowModal(), mrOk);
  EXPECT_FALSE(shot.empty());
  TestHooks::Reset();
  d->Free();
}

// Every button of a message box shows its caption in its middle, and the text is
// drawn right of the icon.
void ExpectBoxDrawn(HWND Box, const TShot& Shot) {
  ASSERT_FALSE(Shot.Empty());
  auto* box = dynamic_cast<TlwMessageForm*>(TWinControl::FindControl(Box));
  ASSERT_NE(box, nullptr);
  for (TlwSkinButton* b : box->Buttons) ExpectCaptionCentred(Shot, b);
  ExpectDrawn(Shot, box->Message, 40, 0);
  EXPECT_GE(Shot.InkBounds(Shot.Of(box->Message)).left, 40);
}

TEST(Gallery, MessageBoxLooksAndKeys) {
  Application->Initialize();
  TestHooks::Reset();
  auto* owner = new TComponent(nullptr);
  auto* msg = new TlwSkinMessage(owner);
  msg->DefaultFont().SetHeight(-15);
  msg->DefaultButtonFont().SetHeight(-15);
  // The boxes are real modal windows. Each step runs once its box is the active window
  // and holds the focus, and posts its key to the box's focused control: the key goes
  // through the box's own loop, as a typed key would.
  TModalDriver driver;
  auto press = [](WORD Key) {
    return [Key](HWND, HWND Focus) { PostMessageA(Focus, WM_KEYDOWN, Key, 0); };
  };
  driver.When("Information", [&](HWND Box, HWND Focus) {
    ExpectBoxDrawn(Box, CaptureWindow(Box));
    EXPECT_FALSE(SaveWindowShot(Box, "message-ok").empty());
    press(VK_ESCAPE)(Box, Focus);  // with OK alone, Escape is OK too
  });
  EXPECT_EQ(msg->MessageDlg("A valid project name is required!", mtInformation, mbOK), 1);
  driver.When("Information", [&](HWND Box, HWND Focus) {
    ExpectBoxDrawn(Box, CaptureWindow(Box));
    EXPECT_FALSE(SaveWindowShot(Box, "message-okcancel").empty());
    press(VK_ESCAPE)(Box, Focus);
  });
  EXPECT_EQ(msg->MessageDlg("Do you really want to delete this project?\nIts tasks go too.", mtInformation,
                            mbOKCancel),
            2);
  driver.When("Warning", press(VK_RETURN));
  EXPECT_EQ(msg->MessageDlg("Enter takes OK", mtWarning, mbOKCancel), 1);
  // Closing the window without a button is Cancel, even with OK alone.
  driver.When("Information", [](HWND Box, HWND) { PostMessageA(Box, WM_CLOSE, 0, 0); });
  EXPECT_EQ(msg->MessageDlg("Closed by the frame", mtInformation, mbOK), 2);
  // With the built-in skin for its label and buttons: the skin's button height and look.
  auto* skin = new TlwSkinData(owner);
  const char* dir = std::getenv("ZINT_BINARY_DIR");
  skin->ApplyPackedSkinFile(std::string(dir ? dir : ".") + "/skins/builtin.dat");
  msg->SetCtrlSkinData(skin);
  driver.When("Confirm", [&](HWND Box, HWND Focus) {
    auto* box = dynamic_cast<TlwMessageForm*>(TWinControl::FindControl(Box));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Buttons.size(), 2u);
    EXPECT_EQ(box->Buttons[0]->Height(), msg->ButtonHeight());
    EXPECT_EQ(box->Buttons[0]->Caption(), "&Yes");
    ExpectBoxDrawn(Box, CaptureWindow(Box));
    EXPECT_FALSE(SaveWindowShot(Box, "message-yesno-skin").empty());
    press(VK_RETURN)(Box, Focus);
  });
  EXPECT_EQ(msg->MessageDlg("Save the changes to this project?", mtConfirmation, mbYes | mbNo), mrYes);
  EXPECT_FALSE(driver.Expired());
  ASSERT_EQ(TestHooks::Messages().size(), 5u);
  EXPECT_EQ(TestHooks::Messages()[0].Caption, "Information");
  EXPECT_EQ(TestHooks::Messages()[2].Caption, "Warning");
  delete owner;
  TestHooks::Reset();
}

}  // namespace
