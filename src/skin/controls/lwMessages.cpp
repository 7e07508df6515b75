#include "skin/controls/lwMessages.h"

#include "skin/lwLumenweaveForm.h"

#include <algorithm>

#include "skin/controls/lwSkinCtrls.h"

namespace {
struct ButtonInfo {
  const char* Name;
  const char* Caption;
  int Result;
};
const ButtonInfo kButtons[11] = {
    {"Yes", "&Yes", mrYes},       {"No", "&No", mrNo},          {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel}, {"Abort", "&Abort", mrAbort}, {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore}, {"All", "&All", mrAll},      {"NoToAll", "N&oToAll", mrNoToAll},
    {"YesToAll", "&YesToAll", mrYesToAll}, {"Help", "&Help", 0},
};

// Paints the kind's system icon.
class TMessageIcon : public TGraphicControl {
 public:
  TMessageIcon(TComponent* AOwner, LPCSTR Id) : TGraphicControl(AOwner), FIcon(Id ? LoadIconA(nullptr, Id) : nullptr) {
    FWidth = FHeight = 32;
  }

 protected:
  void Paint() override {
    if (FIcon) DrawIconEx(Canvas().Handle(), 0, 0, FIcon, 32, 32, 0, nullptr, DI_NORMAL);
  }

 private:
  HICON FIcon;  // shared system icon, not destroyed
};

}  // namespace

TlwMessageForm::TlwMessageForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu);
  Position = poScreenCenter;
  KeyPreview = true;
  FColor = clBtnFace;
  Frame = new TlwLumenweaveForm(this);
  Frame->Name = "lwLumenweaveForm1";
  Frame->SetBorderIcons(biSystemMenu);
  Frame->DefCaptionFont.SetHeight(-15);
  Frame->DefInActiveCaptionFont.SetHeight(-15);
}

TlwSkinMessage::TlwSkinMessage(TComponent* AOwner) : TComponent(AOwner) {
  FDefaultFont.SetName("Arial");
  FDefaultFont.SetHeight(14);
  FDefaultFont.SetColor(clBtnText);
  FDefaultButtonFont.SetName("Arial");
  FDefaultButtonFont.SetHeight(14);
  FDefaultButtonFont.SetColor(clBtnText);
}

void TlwSkinMessage::Bind(TlwSkinData*& Slot, TComponent*& SlotComponent, TlwSkinData* Data,
                          TComponent* AsComponent) {
  if (SlotComponent && SlotComponent != FSkinDataComponent && SlotComponent != FCtrlSkinDataComponent)
    RemoveFreeNotification(SlotComponent);
  Slot = Data;
  SlotComponent = AsComponent;
  if (AsComponent) FreeNotification(AsComponent);
}

void TlwSkinMessage::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FSkinDataComponent) {
    FSkinData = nullptr;
    FSkinDataComponent = nullptr;
  }
  if (AComponent == FCtrlSkinDataComponent) {
    FCtrlSkinData = nullptr;
    FCtrlSkinDataComponent = nullptr;
  }
}

std::string TlwSkinMessage::KindCaption(int Kind) {
  switch (Kind) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return Application ? Application->Title : std::string();
  }
}

int TlwSkinMessage::MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons) {
  return ShowMessageDialog(Text, Kind, Buttons, 0);
}

int TlwSkinMessage::MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                               TMsgDlgButtons DefaultButton) {
  return ShowMessageDialog(Text, Kind, Buttons, 0, DefaultButton);
}

int TlwSkinMessage::ShowMessageDialog(const std::string& Text, int Kind, TMsgDlgButtons Buttons,
                                      int HelpContext, TMsgDlgButtons DefaultButton) {
  std::string caption = KindCaption(Kind);
  const std::optional<int> answer =
      Application ? Application->AnswerMessage(Text, caption, Kind, static_cast<int>(Buttons))
                  : std::nullopt;
  if (answer) return *answer;

  const int bh = 25, bw = 70, gap = 10;
  int n = 0;
  for (int b = 0; b < 11; ++b)
    if (Buttons & (1u << b)) ++n;
  int rowWidth = n > 0 ? n * bw + (n - 1) * gap : 0;

  // The form is destroyed before returning, also when showing it fails.
  struct FormHolder {
    TlwMessageForm* F;
    ~FormHolder() {
      if (F) F->Free();
    }
  } holder{new TlwMessageForm(nullptr)};
  TlwMessageForm& form = *holder.F;
  form.SetCaption(caption);
  // Built by code, not a window description: end loading now so the label
  // measures itself as soon as it gets its text.
  form.Finish();

  auto* label = new TlwSkinStdLabel(&form);
  form.Message = label;
  label->Name = "Message";
  label->SetDefaultFont(FDefaultFont);
  label->UseSkinFont = UseSkinFont;
  label->SkinDataName = MessageLabelSkinDataName;
  label->SetParent(&form);
  label->SetLeft(50);
  label->SetTop(15);
  label->SetCaption(Text);
  label->SetAutoSize(true);

  LPCSTR iconId = Kind == mtWarning ? IDI_EXCLAMATION : Kind == mtError ? IDI_HAND
                  : Kind == mtInformation ? IDI_ASTERISK : Kind == mtConfirmation ? IDI_QUESTION : nullptr;
  auto* icon = new TMessageIcon(&form, iconId);
  icon->Name = "Image";
  icon->SetParent(&form);
  icon->SetBounds(5, std::max(10, label->Top() + label->Height() / 2 - 16), 32, 32);

  int clientH = bh + label->Height() + 50;
  int clientW = std::max(rowWidth, 50 + label->Width()) + 40;
  clientW = std::max(clientW, 200);
  form.SetClientWidth(clientW);
  form.SetClientHeight(clientH);

  TMsgDlgButtons defBtn = (DefaultButton & Buttons) ? DefaultButton
                          : (Buttons & mbOK)        ? mbOK
                          : (Buttons & mbYes)       ? mbYes
                                                    : mbRetry;
  TMsgDlgButtons cancelBtn = (Buttons & mbCancel) ? mbCancel : (Buttons & mbNo) ? mbNo : mbOK;
  int x = (clientW - rowWidth) / 2;
  TlwSkinButton* first = nullptr;
  for (int b = 0; b < 11; ++b) {
    TMsgDlgButtons bit = 1u << b;
    if (!(Buttons & bit)) continue;
    auto* btn = new TlwSkinButton(&form);
    btn->Name = kButtons[b].Name;
    btn->SetCaption(kButtons[b].Caption);
    btn->ModalResult = kButtons[b].Result;
    btn->Default = bit == defBtn;
    btn->Cancel = bit == cancelBtn;
    btn->SetDefaultFont(FDefaultButtonFont);
    btn->UseSkinFont = UseSkinFont;
    btn->SkinDataName = ButtonSkinDataName;
    btn->SetBounds(x, clientH - bh - 10, bw, bh);
    btn->SetParent(&form);
    form.Buttons.push_back(btn);
    if (!first || btn->Default) first = btn;
    x += bw + gap;
  }
  if (first) form.SetActiveControl(first);
  // The controls were added after the form was made: they take the current skin now, before
  // the box shows. Without a skin data for them they use the form's (the main window's).
  for (TlwSkinButton* B : form.Buttons)
    if (FCtrlSkinData) B->SetSkinData(FCtrlSkinData);
  if (FCtrlSkinData) label->SetSkinData(FCtrlSkinData);
  lwSkinWalk(form, nullptr, true);
  (void)HelpContext;
  int r = form.ShowModal();
  return r;
}
