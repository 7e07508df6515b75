// The skinned controls of the windows: panels, group box, buttons, check box,
// labels, bevel, gauge and splitter. Without a skin entry each draws its
// built-in look. Including this header gives every skinned control class.
#pragma once

#include <algorithm>
#include <cstdint>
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
  // Drawn before the caption: cell 1, or cell 2 when disabled and NumGlyphs is 2.
  TBitmap& Glyph() { return FGlyph; }
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int V) {
    FNumGlyphs = std::max(1, V);
    Invalidate();
  }
  TNotifyEvent OnChecked, OnChangeRollUpState;

  // Where aligned children go: inside the border and below the caption bar, or the skin's
  // client part at the panel's size.
  void AdjustClientRect(TRect& R) override;
  void ApplySkin() override;
  // The caption bar (with an entry: its mapped caption rectangle).
  TRect CaptionRect() const;

 protected:
  void DrawDefaultImage() override;
  // A background picture tiled, the skin's client part tiled, or the entry's picture with the
  // caption where the entry puts it.
  void DrawSkinImage() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void TextChanged() override { Invalidate(); }
  int RolledHeight();
  bool WholeClientArea() const;
  const TlwPixelBuffer* BackgroundPicture() const;
  void DrawGlyphAndCaption(const TRect& Area, TAlignment Align, bool ExactLeft);
  TBitmap FGlyph;
  int FNumGlyphs = 1;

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

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The inputs of a button's look.
struct TlwButtonState {
  bool Enabled = true;
  bool Down = false;
  bool Grouped = false;          // GroupIndex is not 0
  bool MouseInside = false;      // also the default button's highlight
  bool Focused = false;          // has the focus and can take it
  bool PressInProgress = false;  // the left button went down on it and is not yet up
  bool Morphing = false;         // the entry morphs
  bool HasDisabledImage = false; // the entry has a disabled picture
  int MorphStep = 0;             // 0 .. lwMorphSteps
  int NumGlyphs = 1;
};
constexpr int lwMorphSteps = 5;  // k moves by 0.2 a tick

enum class TlwButtonImage { Normal, Active, Pressed, Disabled, Morph };
struct TlwButtonLook {
  TlwButtonImage Image = TlwButtonImage::Normal;
  bool Active = false;   // highlighted: active font colour, hot glyph cell
  bool Pressed = false;  // pressed picture, content moved by (1, 1)
  int GlyphCell = 1;     // 1 normal, 2 disabled, 3 pressed, 4 hot
};
// Which picture, colours and glyph cell a button in state S shows.
TlwButtonLook lwButtonLook(const TlwButtonState& S);

// Top-left corners of a glyph of GW x GH and a caption of TW x TH laid out in R by Layout,
// Margin (-1 centres the pair) and Spacing; both move by (1, 1) when Pressed.
struct TlwButtonContent {
  TPoint Glyph, Caption;
};
TlwButtonContent lwButtonContentLayout(const TRect& R, int GW, int GH, int TW, int TH,
                                       TButtonLayout Layout, int Margin, int Spacing, bool Pressed);

// What push buttons and speed buttons share: down state and groups, repeat clicks, the morph
// between the normal and hot pictures, the glyph strip, and the drawing of every state.
template <class Base>
class TlwButtonBase : public Base {
 public:
  explicit TlwButtonBase(TComponent* AOwner);
  ~TlwButtonBase() override;

  bool Down() const { return FDown; }
  // With a non-zero GroupIndex and AllowAllUp off, a button going down raises the others of
  // its group under the same parent.
  void SetDown(bool V);
  int GroupIndex() const { return FGroupIndex; }
  virtual void SetGroupIndex(int V) { FGroupIndex = V; }
  bool AllowAllUp = false;
  // While held, clicks every RepeatInterval ms, and once more on release.
  bool RepeatMode = false;
  unsigned RepeatInterval = 100;
  // A strip of NumGlyphs equal cells: normal, disabled, pressed, hot.
  TBitmap& Glyph() { return FGlyph; }
  void GlyphChanged() { this->Invalidate(); }
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int V);
  int Margin() const { return FMargin; }
  void SetMargin(int V);  // -1 (centred) and above
  int Spacing() const { return FSpacing; }
  void SetSpacing(int V);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout V);

  // The morph factor k in steps of 1 / lwMorphSteps.
  int MorphStep() const { return FMorphStep; }
  TlwButtonLook Look() const { return lwButtonLook(State()); }
  // Mouse inside, or the highlight a default button keeps.
  bool Highlighted() const { return this->FMouseInside || DefaultHighlight(); }

  void ApplySkin() override;

 protected:
  virtual bool FocusedLook() const { return false; }
  // A default button's highlight while the focus is on a control that is not a button.
  virtual bool DefaultHighlight() const { return false; }
  TlwButtonState State() const;
  // The click of a press, a key or a repeat tick.
  virtual void ButtonClick() { this->Click(); }
  void DrawDefaultImage() override;
  void DrawSkinImage() override;
  // Glyph and caption in the canvas font; Idle: no picture under them (transparent).
  void DrawContent(const TlwButtonLook& L);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void EnabledChanged() override;
  void TextChanged() override { this->Invalidate(); }
  // Takes the focus before a press; false drops the press.
  virtual bool FocusForPress() { return true; }
  void StartRepeat();
  void StopRepeat();
  void StartMorph();
  void StopMorph();
  void MorphTick();
  const TlwDataSkinButtonControl* ButtonEntry() const {
    return this->template SkinEntryAs<TlwDataSkinButtonControl>();
  }
  bool Morphs() const {
    const auto* E = ButtonEntry();
    return E && E->Morphing;
  }

  bool FDown = false;
  bool FPressedInside = false, FPressedWhenDown = false;
  bool FHighlight = false;  // the default highlight last announced (to start the morph)
  int FGroupIndex = 0;
  int FMorphStep = 0;
  TBitmap FGlyph;
  int FNumGlyphs = 1, FMargin = -1, FSpacing = 1;
  TButtonLayout FLayout = blGlyphLeft;
  bool FTransparentIdle = false;  // speed button: idle look draws only glyph and caption
  bool FShowCaption = true;
  TTimer* FRepeatTimer = nullptr;
  TTimer* FMorphTimer = nullptr;
};

// Push button. Click sets the parent form's ModalResult (when the button can take the focus),
// then runs OnClick. Enter clicks the focused button, or the Default one while no other button
// has the focus; Escape clicks the Cancel one; Alt and the caption's marked letter focus and
// click it.
class TlwSkinButton : public TlwButtonBase<TlwSkinCustomControl> {
 public:
  explicit TlwSkinButton(TComponent* AOwner);

  int ModalResult = 0;
  bool Default = false;
  bool Cancel = false;
  bool CanFocused() const { return FCanFocused; }
  // Also the tab stop.
  void SetCanFocused(bool V);
  // A grouped button does not take the focus.
  void SetGroupIndex(int V) override;

  void Click() override;
  bool DialogKey(WORD Key, TShiftState Shift) override;
  bool DialogChar(char Char) override;
  void FocusChanged(TWinControl* NewFocus) override;
  // Enter clicks this button now: it has the focus, or it is Default and no other button has.
  bool DefaultActive() const;
  // Hot: mouse inside, focused, or the default button's highlight.
  bool Hot() const { return Look().Active; }

 protected:
  bool FocusedLook() const override { return FCanFocused && this->Focused(); }
  bool DefaultHighlight() const override;
  bool FocusForPress() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;

 private:
  bool FCanFocused = true;
};

// The windowless twin of the push button (toolbars, the calendar's arrows): never takes the
// focus and has no keys, Default, Cancel or ModalResult.
class TlwSkinSpeedButton : public TlwButtonBase<TlwGraphicSkinCustomControl> {
 public:
  explicit TlwSkinSpeedButton(TComponent* AOwner);
  // Idle, only the glyph and caption are drawn over the parent.
  bool Transparent() const { return FTransparentIdle; }
  void SetTransparent(bool V) {
    FTransparentIdle = V;
    Invalidate();
  }
  bool ShowCaption() const { return FShowCaption; }
  // Off hides the caption and, when both are above 0, switches the width from
  // WidthWithCaption to WidthWithoutCaption (and back).
  void SetShowCaption(bool V);
  int WidthWithCaption = 0, WidthWithoutCaption = 0;
};

// Check box, or radio box with Radio: the mouse, Space and the caption's accelerator toggle it
// (a radio box only turns on). Flat (the default) it keeps its own size and takes only the
// state images, fonts and colours from its entry, over its parent's background; not flat the
// entry's picture makes the whole control.
class TlwSkinCheckRadioBox : public TlwSkinCustomControl {
 public:
  explicit TlwSkinCheckRadioBox(TComponent* AOwner);
  ~TlwSkinCheckRadioBox() override;
  bool Checked() const { return FChecked; }
  // Unchecks grouped siblings when it becomes checked; fires OnClick (a radio box only when
  // it becomes checked).
  void SetChecked(bool V);
  bool Radio() const { return FRadio; }
  // Also switches SkinDataName between "radiobox" and "checkbox".
  void SetRadio(bool V);
  int GroupIndex = 0;
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool V);
  bool Flat() const { return FFlat; }
  void SetFlat(bool V);
  // An image drawn before the caption (not owned; cleared when the list goes).
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* V);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int V);
  // Morph factor of a skinned, not flat box, in steps of 1 / lwMorphSteps.
  int MorphStep() const { return FMorphStep; }
  bool DialogChar(char Char) override;
  void ApplySkin() override;

 protected:
  void DrawDefaultImage() override;
  void DrawSkinImage() override;
  void FitSkinSize(int& W, int& H) override;
  bool UsesSkinMask() const override { return !FFlat; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void BoundsChanged(const TRect& Old) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void EnabledChanged() override;
  void Toggle();

 private:
  bool Hot() const { return FMouseInside || (FCanFocused && Focused()); }
  void PaintParentBackground();
  // Image from Images and caption from X, with the focus rectangle; Right bounds the caption.
  void DrawImageAndCaption(int X, const TRect& Area, bool SingleLineCentred);
  void StartMorph();
  void MorphTick();
  bool FChecked = false, FRadio = false, FFlat = true, FCanFocused = true;
  TImageList* FImages = nullptr;
  int FImageIndex = 0;
  int FMorphStep = 0;
  TTimer* FMorphTimer = nullptr;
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
  // Re-reads the entry and re-sizes to its font.
  void ApplySkin() override;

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
  TFont FSkinFont;  // the entry's font, made at each use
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

// Progress bar: the filled part shows Value's share of MinValue..MaxValue; the text in its
// middle is ProgressText (when ShowProgressText) directly followed by the percentage and "%"
// (when ShowPercent). Both parts start hidden.
class TlwSkinGauge : public TlwSkinCustomControl {
 public:
  explicit TlwSkinGauge(TComponent* AOwner);
  int MinValue() const { return FMinValue; }
  // Raises Value (and MaxValue) to V when lower.
  void SetMinValue(int V);
  int MaxValue() const { return FMaxValue; }
  // Lowers Value (and MinValue) to V when higher.
  void SetMaxValue(int V);
  int Value() const { return FValue; }
  // Clamped to MinValue..MaxValue; repaints only on a change.
  void SetValue(int V);
  const std::string& ProgressText() const { return FProgressText; }
  void SetProgressText(const std::string& V);
  bool ShowProgressText() const { return FShowProgressText; }
  void SetShowProgressText(bool V);
  bool ShowPercent() const { return FShowPercent; }
  void SetShowPercent(bool V);
  // Fills from the bottom up with the text reading upwards. The skin entry's own "vertical"
  // overrides it while an entry is bound.
  bool Vertical() const { return FVertical; }
  void SetVertical(bool V);
  bool IsVertical() const;
  // False: the skin picture is drawn at its own size and stretched to the control, whose size
  // is then free; the mask gives no window shape.
  bool UseSkinSize() const { return FUseSkinSize; }
  void SetUseSkinSize(bool V);

  // Percentage shown: 100 x the share, to the nearest integer with halves to even (12.5 shows
  // 12, 37.5 shows 38); 0 when MinValue == MaxValue.
  int Percent() const;
  // The text drawn; empty draws none.
  std::string DisplayText() const;
  // Length of the filled part along Length pixels, rounded as Percent.
  int FilledLength(int Length) const;
  // The filled part of R: from the left, or from the bottom when Vert.
  TRect FilledRect(const TRect& R, bool Vert) const;

 protected:
  void DrawDefaultImage() override;
  // The entry's track, its progress picture over the filled part, and the text.
  void DrawSkinImage() override;
  void FitSkinSize(int& W, int& H) override;
  bool UsesSkinMask() const override { return FUseSkinSize; }

 private:
  int64_t ShareOf(int64_t Length) const;
  void PaintText(TFont& Font, int W, int H);
  // The progress picture over the filled part of the entry's progress area, on a W x H image.
  void DrawSkinBar(TCanvas& Target, const TlwDataSkinGaugeControl& E, int W, int H);
  int FMinValue = 0, FMaxValue = 100, FValue = 50;
  std::string FProgressText;
  bool FShowProgressText = false, FShowPercent = false;
  bool FVertical = false, FUseSkinSize = true;
};

// The filled bar of a gauge, Length long, from the progress picture Src: the middle of Src
// (without BeginOffset at the start and EndOffset at the end) tiled along the bar from its
// start, then the two caps at its ends. Horizontal bars start at the left, vertical ones at the
// bottom. Empty for a non-positive length or source.
TlwLayout lwGaugeBarLayout(const TRect& Src, int BeginOffset, int EndOffset, int Length,
                           bool Vertical);

// Drags the edge of the control aligned just before it (same Align, touching).
class TlwSkinSplitter : public TlwGraphicSkinControl {
 public:
  explicit TlwSkinSplitter(TComponent* AOwner);
  int MinSize = 30;
  int DefaultSize = 10;
  TNotifyEvent OnMoved;
  // The control this splitter resizes, or nullptr.
  TControl* FindResizeControl() const;
  // The thickness becomes the skin picture's (its height when top or bottom aligned, its width
  // when left or right), or DefaultSize without an entry.
  void ApplySkin() override;

 protected:
  // The entry's picture laid out along the splitter; empty for the plain look.
  TlwLayout SkinLayout() const;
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
#include "skin/controls/lwSkinScrollBar.h"
#include "skin/controls/lwSkinShellCtrls.h"
#include "skin/controls/lwSkinTabs.h"
