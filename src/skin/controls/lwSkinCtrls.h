// The skinned controls of the windows: panels, group box, buttons, check box,
// labels, bevel, gauge and splitter. Without a skin entry each draws its
// built-in look. Including this header gives every skinned control class.
#pragma once

#include <functional>
#include <string>

#include "skin/controls/lwSkinControl.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/ImgList.h"
#include "ui/Menus.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace, bvFrame };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// A container with a frame and, in caption mode, a caption bar at the top.
class TlwSkinPanel : public TlwSkinCustomControl {
 public:
  explicit TlwSkinPanel(TComponent* AOwner);

  TBevelCut BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBevelCut V);
  // Compatibility with the classic panel: the outer bevel is BorderStyle; the
  // panel draws one border, so an inner bevel only applies when there is no outer one.
  void SetBevelOuter(TBevelCut V) { SetBorderStyle(V); }
  void SetBevelInner(TBevelCut V) {
    if (FBorderStyle == bvNone) SetBorderStyle(V);
  }
  bool CaptionMode() const { return FCaptionMode; }
  void SetCaptionMode(bool V);
  int DefaultCaptionHeight() const { return FDefaultCaptionHeight; }
  void SetDefaultCaptionHeight(int V);
  TAlignment DefaultAlignment() const { return FDefaultAlignment; }
  void SetDefaultAlignment(TAlignment V);
  bool CheckedMode() const { return FCheckedMode; }
  void SetCheckedMode(bool V);
  bool Checked() const { return FChecked; }
  // Enables/disables the direct children in checked mode, then fires OnChecked.
  void SetChecked(bool V);
  bool AutoEnabledControls = true;
  bool RollUpMode() const { return FRollUpMode; }
  void SetRollUpMode(bool V);
  bool RollUpState() const { return FRollUpState; }
  void SetRollUpState(bool V);
  int RealHeight() const { return FRealHeight; }
  int Spacing = 2;
  TNotifyEvent OnChecked, OnChangeRollUpState;

  void AdjustClientRect(TRect& R) override;

 protected:
  void DrawDefaultImage() override;
  // The entry's picture with the caption where the entry puts it.
  void DrawSkinImage() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void TextChanged() override { Invalidate(); }
  TRect CaptionRect() const;

  TBevelCut FBorderStyle = bvFrame;
  bool FCaptionMode = false;
  int FDefaultCaptionHeight = 22;
  TAlignment FDefaultAlignment = taLeftJustify;
  bool FCheckedMode = false, FChecked = false;
  bool FRollUpMode = false, FRollUpState = false;
  int FRealHeight = -1;
};

// A panel that starts in caption mode: a titled frame.
class TlwSkinGroupBox : public TlwSkinPanel {
 public:
  explicit TlwSkinGroupBox(TComponent* AOwner);
};

// Push button. Click sets the parent form's ModalResult (when ModalResult is
// not mrNone and the button can take the focus), then runs OnClick.
class TlwSkinButton : public TlwSkinCustomControl {
 public:
  explicit TlwSkinButton(TComponent* AOwner);

  int ModalResult = 0;
  // Enter anywhere on the form (unless another button has the focus) clicks it.
  bool Default = false;
  // Escape anywhere on the form clicks it.
  bool Cancel = false;
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool V);
  bool Down() const { return FDown; }
  void SetDown(bool V);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int V);
  bool AllowAllUp = false;
  bool RepeatMode = false;
  unsigned RepeatInterval = 100;
  TBitmap& Glyph() { return FGlyph; }
  int NumGlyphs = 1;
  int Margin = -1;
  int Spacing = 1;

  void Click() override;
  bool DialogKey(WORD Key, TShiftState Shift) override;
  void FocusChanged(TWinControl* NewFocus) override;
  // Hot: mouse inside, focused, or the default button while the focus is on a
  // control that is not a button (drawn with the highlight).
  bool Hot() const;

 protected:
  void DrawDefaultImage() override;
  // The entry's picture of the button's state, and its font colour of that state.
  void DrawSkinImage() override;
  // Glyph, caption and focus rectangle, in the canvas font.
  void DrawContent();
  bool Pressed() const;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void DoExit() override;
  void EnabledChanged() override;

 private:
  void StartRepeat();
  void StopRepeat();
  bool FCanFocused = true;
  bool FDown = false;
  bool FPressedInside = false;
  int FGroupIndex = 0;
  TBitmap FGlyph;
  TTimer* FRepeatTimer = nullptr;
};

// Check box (or radio box with Radio): toggles on click and Space.
class TlwSkinCheckRadioBox : public TlwSkinCustomControl {
 public:
  explicit TlwSkinCheckRadioBox(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  // Unchecks grouped siblings when it becomes checked; fires OnClick (a radio
  // box only when it becomes checked).
  void SetChecked(bool V);
  bool Radio() const { return FRadio; }
  void SetRadio(bool V);
  int GroupIndex = 0;
  bool CanFocused() const { return FTabStop; }
  void SetCanFocused(bool V) { SetTabStop(V); }

 protected:
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void Toggle();

 private:
  bool FChecked = false, FRadio = false;
};

// A transparent text label. AutoSize (default on) sizes it to its text; a
// right-aligned auto-sized label keeps its right edge.
class TlwSkinStdLabel : public TlwGraphicSkinControl {
 public:
  explicit TlwSkinStdLabel(TComponent* AOwner);

  TFont& DefaultFont() { return FDefaultFont; }
  void SetDefaultFont(const TFont& F) { FDefaultFont.Assign(F); }
  bool UseSkinFont = true;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout V);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool V);
  bool ShowAccelChar = true;
  bool Transparent = true;
  TWinControl* FocusControl = nullptr;

  // Recomputes the size when AutoSize is on.
  void AdjustSize();

 protected:
  void Paint() override;
  void TextChanged() override;
  void FontChanged() override;
  void Loaded() override { AdjustSize(); }
  // The font the text is drawn with.
  virtual TFont& DrawFont();
  virtual TColor TextColor();
  unsigned DrawFlags() const;

  TFont FDefaultFont;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
};

class TlwSkinLabel : public TlwSkinStdLabel {
 public:
  explicit TlwSkinLabel(TComponent* AOwner) : TlwSkinStdLabel(AOwner) { SkinDataName = "label"; }
};

// Opens an address in the user's browser; replaceable (tests, branding).
using TlwOpenURL = std::function<void(const std::string& URL)>;
extern TlwOpenURL lwOpenURL;

// A label that looks like a link: underlined, hand cursor, blue while hovered.
// A click runs OnClick and then opens URL (when not empty) through lwOpenURL.
class TlwSkinLinkLabel : public TlwSkinStdLabel {
 public:
  explicit TlwSkinLinkLabel(TComponent* AOwner);
  std::string URL;
  TColor DefaultActiveFontColor = clBlue;
  void Click() override;

 protected:
  TFont& DrawFont() override;
  TColor TextColor() override;
  void MouseEnter() override;
  void MouseLeave() override;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TlwSkinBevel : public TlwGraphicSkinControl {
 public:
  explicit TlwSkinBevel(TComponent* AOwner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape V);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle V);
  bool DividerMode() const { return FDividerMode; }
  void SetDividerMode(bool V);

 protected:
  void Paint() override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
  bool FDividerMode = false;
};

// Progress bar with its text centred: ProgressText followed by the percentage
// and "%". Both parts are shown by default (ShowProgressText / ShowPercent).
class TlwSkinGauge : public TlwSkinCustomControl {
 public:
  explicit TlwSkinGauge(TComponent* AOwner);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int V);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int V);
  int Value() const { return FValue; }
  // Clamped to MinValue..MaxValue.
  void SetValue(int V);
  const std::string& ProgressText() const { return FProgressText; }
  void SetProgressText(const std::string& V);
  bool ShowProgressText() const { return FShowProgressText; }
  void SetShowProgressText(bool V);
  bool ShowPercent() const { return FShowPercent; }
  void SetShowPercent(bool V);
  bool Vertical = false;
  bool UseSkinSize = true;

  // Percentage shown (rounded half to even; 0 when MinValue == MaxValue).
  int Percent() const;
  // The text drawn.
  std::string DisplayText() const;
  // Length of the filled part along Length pixels.
  int FilledLength(int Length) const;

 protected:
  void DrawDefaultImage() override;
  // The entry's track, its progress picture over the filled part, and the text.
  void DrawSkinImage() override;

 private:
  double Fraction() const;
  int FMinValue = 0, FMaxValue = 100, FValue = 50;
  std::string FProgressText;
  bool FShowProgressText = true, FShowPercent = true;
};

// Drags the edge of the control aligned just before it (same Align, touching).
class TlwSkinSplitter : public TlwGraphicSkinControl {
 public:
  explicit TlwSkinSplitter(TComponent* AOwner);
  int MinSize = 30;
  int DefaultSize = 10;
  TNotifyEvent OnMoved;
  // The control this splitter resizes, or nullptr.
  TControl* FindResizeControl() const;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override {
    TlwGraphicSkinControl::MouseEnter();
    Invalidate();
  }
  void MouseLeave() override {
    TlwGraphicSkinControl::MouseLeave();
    Invalidate();
  }

 private:
  TControl* FControl = nullptr;
  TPoint FStart;
  int FStartSize = 0, FMaxSize = 0;
  bool FDragging = false;
};

#include "skin/controls/lwCalendar.h"
#include "skin/controls/lwMessages.h"
#include "skin/controls/lwSkinBoxCtrls.h"
#include "skin/controls/lwSkinPopupMenu.h"
#include "skin/controls/lwSkinTabs.h"
