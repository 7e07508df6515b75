// Push button, speed button and check / radio box: their states, groups, repeat clicks, the
// morph between normal and hot pictures, glyphs and captions, and the keys a form routes to
// them. Included by lwSkinCtrls.h.
#pragma once

#include <string>

#include "skin/controls/lwSkinControl.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/ImgList.h"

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
