// The message box component: a small modal window with an icon, the text and a
// row of buttons; returns the code of the button that closed it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "skin/controls/lwSkinControl.h"
#include "ui/Forms.h"

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// Button bit set, also the order of the row.
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3,
                         mbAbort = 1u << 4, mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7,
                         mbNoToAll = 1u << 8, mbYesToAll = 1u << 9, mbHelp = 1u << 10;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

class TlwSkinStdLabel;
class TlwSkinButton;
class TlwLumenweaveForm;

// The window of one message (exists only during MessageDlg). A modal answerer
// sees it when no message answerer is installed: dynamic_cast to tell it apart.
class TlwMessageForm : public TForm {
 public:
  explicit TlwMessageForm(TComponent* AOwner);
  TlwSkinStdLabel* Message = nullptr;
  TControl* Image = nullptr;
  HICON Icon = nullptr;  // the kind's system icon; none for a custom message
  std::vector<TlwSkinButton*> Buttons;
  TlwLumenweaveForm* Frame = nullptr;  // the skinned frame
  int HelpContext = 0;
  // Ends the description (the form is built by code).
  void Finish() { FinishCreate(); }
};

// The sizes of a message window (client coordinates): label at (50, 15), icon at (5,
// IconTop), the button row (70 wide, ButtonHeight high, 10 apart) centred at ButtonsTop.
struct TlwMessageLayout {
  int ClientWidth = 0, ClientHeight = 0, RowWidth = 0, IconTop = 0, ButtonsLeft = 0,
      ButtonsTop = 0;
};
// Client height = button height + label height + 50; client width = the wider of the button
// row and the label's right edge, + 40, with the outer width (client + FrameWidth) at most
// MaxWidth (when above 0) and at least MinWidth.
TlwMessageLayout lwMessageLayout(int LabelWidth, int LabelHeight, TMsgDlgButtons Buttons,
                                 int ButtonHeight, int FrameWidth, int MinWidth, int MaxWidth);

class TlwSkinMessage : public TComponent {
 public:
  explicit TlwSkinMessage(TComponent* AOwner);

  // Shows Text modally over the active window and returns the result of the
  // button pressed (1 OK, 2 Cancel, ...). Closing the window counts as Cancel
  // (2). With set OK alone, Enter and Escape both give 1.
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons);
  // The same with the button that Enter presses chosen by the caller (one bit of
  // Buttons), for questions whose safe answer is not the first button.
  int MessageDlg(const std::string& Text, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                 TMsgDlgButtons DefaultButton);
  // DefaultButton 0: OK when in the set, else Yes, else Retry.
  int ShowMessageDialog(const std::string& Text, int Kind, TMsgDlgButtons Buttons, int HelpContext,
                        TMsgDlgButtons DefaultButton = 0);

  TFont& DefaultFont() { return FDefaultFont; }
  void SetDefaultFont(const TFont& F) { FDefaultFont.Assign(F); }
  TFont& DefaultButtonFont() { return FDefaultButtonFont; }
  void SetDefaultButtonFont(const TFont& F) { FDefaultButtonFont.Assign(F); }
  bool UseSkinFont = true;
  std::string ButtonSkinDataName = "button";
  std::string MessageLabelSkinDataName = "stdlabel";
  bool AlphaBlend = false;
  bool AlphaBlendAnimation = false;
  int AlphaBlendValue = 200;

  TlwSkinData* SkinData() const { return FSkinData; }
  template <class T>
  void SetSkinData(T* V) {
    Bind(FSkinData, FSkinDataComponent, V, V);
  }
  void SetSkinData(std::nullptr_t) { Bind(FSkinData, FSkinDataComponent, nullptr, nullptr); }
  TlwSkinData* CtrlSkinData() const { return FCtrlSkinData; }
  template <class T>
  void SetCtrlSkinData(T* V) {
    Bind(FCtrlSkinData, FCtrlSkinDataComponent, V, V);
  }
  void SetCtrlSkinData(std::nullptr_t) { Bind(FCtrlSkinData, FCtrlSkinDataComponent, nullptr, nullptr); }

  // The window caption of a kind: the interface string when CtrlSkinData has interface
  // strings (empty when the key is missing), else the built-in one.
  std::string Caption(int Kind) const;
  // The caption of the button of bit Bit (0 Yes .. 10 Help), chosen the same way.
  std::string ButtonCaption(int Bit) const;
  // 25, or the height of CtrlSkinData's button entry picture when it has one.
  int ButtonHeight() const;
  // Run by the Help button with the box's help context; the box stays open.
  std::function<void(int HelpContext)> OnHelp;

  // The built-in caption of a message kind ("Warning", "Error", "Information",
  // "Confirm"; the application title for custom).
  static std::string KindCaption(int Kind);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void Bind(TlwSkinData*& Slot, TComponent*& SlotComponent, TlwSkinData* Data, TComponent* AsComponent);
  TFont FDefaultFont, FDefaultButtonFont;
  TlwSkinData* FSkinData = nullptr;
  TComponent* FSkinDataComponent = nullptr;
  TlwSkinData* FCtrlSkinData = nullptr;
  TComponent* FCtrlSkinDataComponent = nullptr;
};
