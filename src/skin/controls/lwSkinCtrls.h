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

#include "skin/controls/lwSkinButtons.h"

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
#include "skin/controls/lwSkinListBox.h"
#include "skin/controls/lwSkinPopupMenu.h"
#include "skin/controls/lwSkinScrollBar.h"
#include "skin/controls/lwSkinShellCtrls.h"
#include "skin/controls/lwSkinTabs.h"
