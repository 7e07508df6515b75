/*
 * Shows skinned message boxes. MessageDlg first offers the text, caption, kind and buttons to
 * Application->AnswerMessage, and only when that gives no answer builds a TlwMessageForm: an
 * auto-sized label, the kind's system icon and one button per set bit of the button set.
 * lwMessageLayout sizes the form from these, then the form is shown modally and its modal result
 * returned. Box and button captions come from the control skin data's resource strings when it has
 * them, else the fixed texts here. Bind and Notification clear a skin data link when its component
 * is removed.
 */
#include "skin/controls/lwMessages.h"

#include "skin/lwLumenweaveForm.h"

#include <algorithm>

#include "skin/controls/lwSkinCtrls.h"
#include "skin/lwEffects_win.h"
#include "skin/lwSkinStrings.h"

namespace {
// One row per TMsgDlgButtons bit position: the button's component name, its default caption and
// the modal result it sets.
struct ButtonInfo {
  const char* Name;
  const char* Caption;
  int Result;
};
// Help's result is 0, so pressing it sets no modal result and the box stays open.
const ButtonInfo kButtons[11] = {
    {"Yes", "&Yes", mrYes},       {"No", "&No", mrNo},          {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel}, {"Abort", "&Abort", mrAbort}, {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore}, {"All", "&All", mrAll},      {"NoToAll", "N&oToAll", mrNoToAll},
    {"YesToAll", "&YesToAll", mrYesToAll}, {"Help", "&Help", 0},
};

// Paints the kind's system icon.
class TMessageIcon : public TGraphicControl {
 public:
  // A null instance makes LoadIconA load a predefined system icon; a null Id leaves FIcon null,
  // and Paint then draws nothing.
  TMessageIcon(TComponent* AOwner, LPCSTR Id) : TGraphicControl(AOwner), FIcon(Id ? LoadIconA(nullptr, Id) : nullptr) {
    FWidth = FHeight = 32;
  }

  HICON Icon() const { return FIcon; }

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
  // The box is the active window with its default button focused before its loop reads the
  // first key, also when this program was not in the foreground: no key meant for it can
  // reach the window it covers.
  OnShow = [this](TObject*) {
    SetForegroundWindow(Handle());
    SetActiveWindow(Handle());
    if (ActiveControl() && ActiveControl()->CanFocus()) ActiveControl()->SetFocus();
    else ::SetFocus(Handle());
  };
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
  // Pointer and component are stored together so that Notification can clear both when the
  // component goes.
  Slot = Data;
  SlotComponent = AsComponent;
  // Asks to be told when AsComponent is freed, which reaches Notification with opRemove.
  if (AsComponent) FreeNotification(AsComponent);
}

void TlwSkinMessage::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Clearing these keeps Caption, ButtonCaption and ButtonHeight from reading a skin data that no
  // longer exists.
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
    // mtCustom and any unknown kind use the application's title, or an empty caption when there is
    // no Application.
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

namespace {
const char* const kCaptionKeys[4] = {"MSG_CAP_WARNING", "MSG_CAP_ERROR", "MSG_CAP_INFORMATION",
                                     "MSG_CAP_CONFIRM"};
const char* const kButtonKeys[11] = {"MSG_BTN_YES",    "MSG_BTN_NO",      "MSG_BTN_OK",
                                     "MSG_BTN_CANCEL", "MSG_BTN_ABORT",   "MSG_BTN_RETRY",
                                     "MSG_BTN_IGNORE", "MSG_BTN_ALL",     "MSG_BTN_NOTOALL",
                                     "MSG_BTN_YESTOALL", "MSG_BTN_HELP"};
}  // namespace

std::string TlwSkinMessage::Caption(int Kind) const {
  // Kinds 0 to 3 index kCaptionKeys directly; anything else falls back to the custom caption.
  if (Kind < 0 || Kind > 3) return KindCaption(mtCustom);
  // The skin's interface strings speak the user's language; a key they lack gives no text.
  if (FCtrlSkinData && FCtrlSkinData->ResourceStrData())
    return FCtrlSkinData->ResourceStrData()->GetResStr(kCaptionKeys[Kind]);
  return KindCaption(Kind);
}

std::string TlwSkinMessage::ButtonCaption(int Bit) const {
  // Bit is a bit position, the same index into kButtons and kButtonKeys.
  if (Bit < 0 || Bit > 10) return {};
  if (FCtrlSkinData && FCtrlSkinData->ResourceStrData())
    return FCtrlSkinData->ResourceStrData()->GetResStr(kButtonKeys[Bit]);
  return kButtons[Bit].Caption;
}

int TlwSkinMessage::ButtonHeight() const {
  // The skin's button entry decides the height when it has a positive one; otherwise 25 pixels.
  if (FCtrlSkinData && !FCtrlSkinData->IsEmpty()) {
    const int i = FCtrlSkinData->FindControlEntry(ButtonSkinDataName);
    if (i >= 0) {
      const auto* E = dynamic_cast<const TlwDataSkinButtonControl*>(FCtrlSkinData->ControlEntries[size_t(i)].get());
      if (E && E->SkinRect.Height() > 0) return E->SkinRect.Height();
    }
  }
  return 25;
}

TlwMessageLayout lwMessageLayout(int LabelWidth, int LabelHeight, TMsgDlgButtons Buttons,
                                 int ButtonHeight, int FrameWidth, int MinWidth, int MaxWidth) {
  // Example: label 200x30, Yes and No (n = 2), button height 25, frame 6, limits 120..1000. Then
  // RowWidth = 150, ClientHeight = 105, ClientWidth = max(150, 250) + 40 = 290 and Outer = 296,
  // which fits both limits. IconTop = 14, ButtonsTop = 70, ButtonsLeft = 70.
  constexpr int bw = 70, gap = 10;
  TlwMessageLayout L;
  int n = 0;
  for (int b = 0; b < 11; ++b)
    if (Buttons & (1u << b)) ++n;
  // No buttons gives a row of zero width.
  L.RowWidth = n > 0 ? n * bw + (n - 1) * gap : 0;
  L.ClientHeight = ButtonHeight + LabelHeight + 50;
  // 50 is the label's left edge in ShowMessageDialog; the row or the label, whichever is wider,
  // decides the width.
  L.ClientWidth = std::max(L.RowWidth, 50 + LabelWidth) + 40;
  // The outer width stays within the work area and reaches the frame's minimum.
  int Outer = L.ClientWidth + FrameWidth;
  if (MaxWidth > 0) Outer = std::min(Outer, MaxWidth);
  Outer = std::max(Outer, MinWidth);
  // The client width is taken back from the clamped outer width, so the frame keeps its own share.
  L.ClientWidth = Outer - FrameWidth;
  // Centres the 32-pixel icon on the label's middle (label top 15), never higher than 10.
  L.IconTop = std::max(10, 15 + LabelHeight / 2 - 16);
  L.ButtonsTop = L.ClientHeight - ButtonHeight - 10;
  L.ButtonsLeft = (L.ClientWidth - L.RowWidth) / 2;
  return L;
}

int TlwSkinMessage::ShowMessageDialog(const std::string& Text, int Kind, TMsgDlgButtons Buttons,
                                      int HelpContext, TMsgDlgButtons DefaultButton) {
  const std::string caption = Caption(Kind);
  const std::optional<int> answer =
      Application ? Application->AnswerMessage(Text, caption, Kind, static_cast<int>(Buttons))
                  : std::nullopt;
  // A given answer replaces the box entirely; no form is made.
  if (answer) return *answer;

  const int bh = ButtonHeight(), bw = 70, gap = 10;

  // The form is destroyed before returning, also when showing it fails.
  struct FormHolder {
    TlwMessageForm* F;
    ~FormHolder() {
      if (F) F->Free();
    }
  } holder{new TlwMessageForm(nullptr)};
  TlwMessageForm& form = *holder.F;
  form.SetCaption(caption);
  form.HelpContext = HelpContext;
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
  if (FCtrlSkinData) label->SetSkinData(FCtrlSkinData);
  label->SetCaption(Text);
  // AutoSize comes after the caption, so the Width and Height read for the layout below are the
  // measured text's.
  label->SetAutoSize(true);

  LPCSTR iconId = Kind == mtWarning ? IDI_EXCLAMATION : Kind == mtError ? IDI_HAND
                  : Kind == mtInformation ? IDI_ASTERISK : Kind == mtConfirmation ? IDI_QUESTION : nullptr;
  auto* icon = new TMessageIcon(&form, iconId);
  icon->Name = "Image";
  icon->SetParent(&form);
  form.Image = icon;
  form.Icon = icon->Icon();

  // The frame around the client area, and the widths the screen allows.
  RECT fr{0, 0, 100, 100};
  AdjustWindowRectEx(&fr, WS_CAPTION | WS_DLGFRAME | WS_POPUP | WS_SYSMENU, FALSE,
                     WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
  // Adjusting a 100-pixel client rectangle by the dialog styles: what exceeds 100 is the frame's
  // total width.
  const int frameW = (fr.right - fr.left) - 100;
  const TRect area = lwWindowWorkArea(nullptr);
  // The work area's width caps the box, and the system's minimum tracking width is its least
  // width.
  const TlwMessageLayout L = lwMessageLayout(label->Width(), label->Height(), Buttons, bh, frameW,
                                             GetSystemMetrics(SM_CXMINTRACK), area.Width());
  icon->SetBounds(5, std::max(10, label->Top() + label->Height() / 2 - 16), 32, 32);
  form.SetClientWidth(L.ClientWidth);
  form.SetClientHeight(L.ClientHeight);

  // DefaultButton counts only when it is in the set; otherwise OK, then Yes, then Retry. Example:
  // Abort, Retry, Ignore with no default gives Retry. A set with none of these has no default
  // button.
  TMsgDlgButtons defBtn = (DefaultButton & Buttons) ? DefaultButton
                          : (Buttons & mbOK)        ? mbOK
                          : (Buttons & mbYes)       ? mbYes
                                                    : mbRetry;
  // Escape maps to Cancel, else No, else OK; when OK is absent too, no button takes it.
  TMsgDlgButtons cancelBtn = (Buttons & mbCancel) ? mbCancel : (Buttons & mbNo) ? mbNo : mbOK;
  int x = L.ButtonsLeft;
  TlwSkinButton* first = nullptr;
  for (int b = 0; b < 11; ++b) {
    TMsgDlgButtons bit = 1u << b;
    if (!(Buttons & bit)) continue;
    auto* btn = new TlwSkinButton(&form);
    btn->Name = kButtons[b].Name;
    btn->SetCaption(ButtonCaption(b));
    btn->SetCanFocused(true);
    btn->ModalResult = kButtons[b].Result;
    btn->Default = bit == defBtn;
    btn->Cancel = bit == cancelBtn;
    btn->SetDefaultHeight(bh);
    btn->SetDefaultFont(FDefaultButtonFont);
    btn->UseSkinFont = UseSkinFont;
    btn->SkinDataName = ButtonSkinDataName;
    btn->SetBounds(x, L.ButtonsTop, bw, bh);
    btn->SetParent(&form);
    if (bit == mbHelp) {
      // Help opens the help at the box's context and leaves the box open.
      btn->OnClick = [this, &form](TObject*) {
        if (OnHelp) OnHelp(form.HelpContext);
      };
    }
    form.Buttons.push_back(btn);
    // Ends as the default button when there is one, else as the first button created; it takes the
    // focus when the box shows.
    if (!first || btn->Default) first = btn;
    // Buttons are 70 pixels wide with 10-pixel gaps, matching the row width lwMessageLayout
    // centred.
    x += bw + gap;
  }
  if (first) form.SetActiveControl(first);
  // The controls were added after the form was made: they take the current skin now, before
  // the box shows. Without a skin data for them they use the form's (the main window's).
  for (TlwSkinButton* B : form.Buttons)
    if (FCtrlSkinData) B->SetSkinData(FCtrlSkinData);
  lwSkinWalk(form, nullptr, true);
  if (AlphaBlend) {
    form.HandleNeeded();
    // The value is clamped into the byte range the layered window alpha accepts.
    lwSetWindowAlpha(form.Handle(), BYTE(std::clamp(AlphaBlendValue, 0, 255)));
  }
  // Returns the pressed button's modal result; the holder frees the form after this.
  return form.ShowModal();
}
