// The bases of every skinned control (unit lwSkinCtrls): the skin data a control draws with
// (its own SkinData, else its form's), the control entry it binds to by SkinDataName, the
// entry's geometry and pictures read afresh at every paint, resize and skin change, and the
// paint that draws either the entry's picture or the built-in look.
#pragma once

#include <string>

#include "skin/lwSkinData.h"
#include "skin/lwSkinForms_win.h"
#include "skin/lwSkinGeometry.h"
#include "ui/Controls.h"
#include "ui/Graphics.h"

// Adds the skin binding to any control class (also to the wrappers of platform controls, which
// paint in their own way).
template <class Base>
class TlwSkinned : public Base, public IlwSkinnable {
 public:
  explicit TlwSkinned(TComponent* AOwner) : Base(AOwner) {}

  // Name of the control entry; only stored: it takes effect at the next paint, resize or skin
  // change.
  std::string SkinDataName;
  // Index of the bound entry in the skin data's ControlEntries, -1 when none.
  int SkinIndex = -1;

  TlwSkinData* SkinData() const override { return FSkinData; }
  TlwSkinData* ActiveSkinData() const override {
    return FSkinData ? FSkinData : lwControlSkinData(this);
  }
  // Stores the reference (not owned; cleared when that component goes) and applies its skin
  // at once when it holds one.
  void SetSkinData(TlwSkinData* Value) {
    if (FSkinData) this->RemoveFreeNotification(FSkinData);
    FSkinData = Value;
    if (!Value) return;
    this->FreeNotification(Value);
    if (!Value->IsEmpty()) ApplySkin();
  }

  // The bound entry, or null. Borrowed from the skin data; valid until its next change.
  const TlwDataSkinControl* SkinEntry() const {
    const TlwSkinData* SD = ActiveSkinData();
    if (!SD || SkinIndex < 0 || size_t(SkinIndex) >= SD->ControlEntries.size()) return nullptr;
    return SD->ControlEntries[size_t(SkinIndex)].get();
  }
  // The bound entry when it has the class the control expects; another class counts as none.
  template <class E>
  const E* SkinEntryAs() const {
    return dynamic_cast<const E*>(SkinEntry());
  }

  virtual void ReadSkinEntry() {
    const TlwSkinData* SD = ActiveSkinData();
    SkinIndex = SD ? SD->FindControlEntry(SkinDataName) : -1;  // an empty skin answers -1
  }
  void ApplySkin() override {
    ReadSkinEntry();
    this->Invalidate();
  }
  void ReleaseSkin() override { SkinIndex = -1; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Base::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSkinData) {
      FSkinData = nullptr;
      SkinIndex = -1;
    }
  }

 private:
  TlwSkinData* FSkinData = nullptr;
};

// The paint of the plain bases: nothing for a control without area; otherwise the entry is
// looked up and the built-in look or the skin's picture is drawn on Canvas(), which is this
// paint's off-screen buffer (the framework copies it to the screen in one operation).
template <class Base>
class TlwSkinPainted : public TlwSkinned<Base> {
 public:
  explicit TlwSkinPainted(TComponent* AOwner) : TlwSkinned<Base>(AOwner) {}

 protected:
  virtual void DrawDefaultImage() {}
  virtual void DrawSkinImage() { DrawDefaultImage(); }
  void Paint() override {
    if (this->Width() <= 0 || this->Height() <= 0) return;
    this->ReadSkinEntry();
    if (this->SkinIndex >= 0) DrawSkinImage();
    else DrawDefaultImage();
  }
};

// Default font, default size, the entry's geometry and pictures, and the skin image that
// follows the control's size.
template <class Base>
class TlwSkinCustomized : public Base {
 public:
  explicit TlwSkinCustomized(TComponent* AOwner) : Base(AOwner) {
    FDefaultFont.SetName("Arial");
    FDefaultFont.SetHeight(14);
    FDefaultFont.SetColor(clBtnText);
    FDefaultFont.OnChange = [this] {
      DefaultFontChanged();
      if (this->SkinIndex == -1) this->Invalidate();
    };
  }
  ~TlwSkinCustomized() override { FDefaultFont.OnChange = nullptr; }

  TFont& DefaultFont() { return FDefaultFont; }
  void SetDefaultFont(const TFont& F) { FDefaultFont.Assign(F); }
  bool UseSkinFont = true;
  int DefaultWidth() const { return FDefaultWidth; }
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultWidth(int V) {
    FDefaultWidth = V;
    if (this->SkinIndex == -1 && V > 0) this->SetWidth(V);
  }
  void SetDefaultHeight(int V) {
    FDefaultHeight = V;
    if (this->SkinIndex == -1 && V > 0) this->SetHeight(V);
  }

  // The entry's geometry (SkinRect in picture coordinates, the rest relative to it), its mode
  // and its geometry at the current size. Valid after ReadSkinEntry found an entry.
  const TlwEntryGeometry& SkinGeometry() const { return FGeometry; }
  TlwStretchMode StretchMode() const { return FStretchMode; }
  const TlwSizedEntry& Sized() const { return FSized; }
  // The entry's picture and mask (ActivePictures of the skin data), null when the entry names
  // none or an index past the pictures. Borrowed until the next skin change.
  const TlwPixelBuffer* SkinPicture() const { return FPicture; }
  const TlwPixelBuffer* SkinMaskPicture() const { return FMask; }

  void ReadSkinEntry() override {
    Base::ReadSkinEntry();
    FPicture = FMask = nullptr;
    if (this->SkinIndex < 0) return;
    const auto* E = this->template SkinEntryAs<TlwDataSkinCustomControl>();
    if (!E) {
      // Not a stretchable entry (a tab or list kind): no base picture and no size from the
      // base, since such an entry's skin rectangle is not the control's picture; the concrete
      // control draws it from its own fields. Forcing its size would shrink the control to
      // that rectangle, often 0 x 0.
      FStretchMode = TlwStretchMode::None;
      return;
    }
    FGeometry = {E->SkinRect, E->LTPoint, E->RTPoint, E->LBPoint, E->RBPoint, E->ClRect};
    const TlwSkinData* SD = this->ActiveSkinData();
    FPicture = Picture(*SD, E->PictureIndex);
    FMask = Picture(*SD, E->MaskPictureIndex);
    FStretchMode = lwStretchModeOf(FGeometry);
  }

  // Adjusts a requested size to the entry's mode and computes the sized geometry.
  virtual void FitSkinSize(int& W, int& H) { FSized = lwFitSkinSize(FGeometry, FStretchMode, W, H); }
  // R (skin coordinates, relative to SkinRect) in control coordinates at the current size.
  TRect MapSkinRect(const TRect& R) const {
    return lwMapSkinRect(FGeometry, FStretchMode, R, this->Width(), this->Height());
  }

  void ApplySkin() override {
    this->ReadSkinEntry();
    if (this->SkinIndex < 0) {
      if (FDefaultWidth > 0) this->SetWidth(FDefaultWidth);
      if (FDefaultHeight > 0) this->SetHeight(FDefaultHeight);
    } else {
      int W = this->Width(), H = this->Height();
      FitSkinSize(W, H);
      if (W != this->Width() || H != this->Height()) {
        this->SetBounds(this->Left(), this->Top(), W, H);  // the resize redraws
        return;
      }
    }
    UpdateSkinRegion();
    this->Invalidate();
  }

 protected:
  virtual void DefaultFontChanged() {}
  // Sets or removes the window shape made from the mask (windowed controls only).
  virtual void UpdateSkinRegion() {}

  // The built-in look of the custom bases: the client area in button face.
  void DrawDefaultImage() override {
    this->Canvas().Brush().SetStyle(bsSolid);
    this->Canvas().Brush().SetColor(clBtnFace);
    this->Canvas().FillRect(this->ClientRect());
  }
  // The entry's picture at the control's size; the built-in look when it cannot be drawn.
  void DrawSkinImage() override {
    if (!DrawSkinPicture(FGeometry.SkinRect)) DrawDefaultImage();
  }
  // Draws the picture at Source (SkinRect or a state rectangle of its size, laid out with
  // SkinRect's geometry) over the whole control. False, drawing nothing, when the entry has no
  // picture or its rectangles do not fit it.
  bool DrawSkinPicture(const TRect& Source) { return DrawSkinPictureOn(this->Canvas().Handle(), Source); }
  // The same on another device context of the control's size (a state picture to blend).
  bool DrawSkinPictureOn(HDC DC, const TRect& Source);

  void ConstrainBounds(int& W, int& H) override {
    Base::ConstrainBounds(W, H);
    this->ReadSkinEntry();
    if (this->SkinIndex < 0) return;
    FitSkinSize(W, H);
    FFitted = true;
  }
  void Resize() override {
    Base::Resize();
    if (!FFitted) return;
    FFitted = false;
    UpdateSkinRegion();
    this->Invalidate();
  }

  TFont FDefaultFont;
  int FDefaultWidth = 0, FDefaultHeight = 0;

 private:
  static const TlwPixelBuffer* Picture(const TlwSkinData& SD, int Index) {
    if (Index < 0 || size_t(Index) >= SD.ActivePictures.size()) return nullptr;
    const TlwPixelBuffer& P = SD.ActivePictures[size_t(Index)];
    return P.Empty() ? nullptr : &P;
  }

  TlwEntryGeometry FGeometry;
  TlwStretchMode FStretchMode = TlwStretchMode::None;
  TlwSizedEntry FSized;
  const TlwPixelBuffer* FPicture = nullptr;
  const TlwPixelBuffer* FMask = nullptr;
  bool FFitted = false;
};


template <class Base>
bool TlwSkinCustomized<Base>::DrawSkinPictureOn(HDC DC, const TRect& Source) {
  TlwSkinData* SD = this->ActiveSkinData();
  if (!SD || !FPicture) return false;
  const TlwLayout L = lwEntryLayout(FGeometry, FStretchMode, Source, FPicture->Width,
                                    FPicture->Height, this->Width(), this->Height());
  if (L.Empty()) return false;
  lwDrawSkinLayout(DC, *SD, *FPicture, L);
  return true;
}

// Windowed skinned controls.
class TlwSkinControl : public TlwSkinPainted<TCustomControl> {
 public:
  explicit TlwSkinControl(TComponent* AOwner) : TlwSkinPainted<TCustomControl>(AOwner) {}

 protected:
  // Set while the control paints inside its own paint message.
  bool FromPaintMessage = false;
  void Paint() override;
};

class TlwSkinCustomControl : public TlwSkinCustomized<TlwSkinControl> {
 public:
  explicit TlwSkinCustomControl(TComponent* AOwner) : TlwSkinCustomized<TlwSkinControl>(AOwner) {}
  // True while a window shape from the skin's mask is set.
  bool HasSkinRegion() const { return FHasRegion; }

 protected:
  void UpdateSkinRegion() override;
  void HandleCreated() override;
  // False when the control's picture does not follow the mask (it is stretched, say).
  virtual bool UsesSkinMask() const { return true; }

 private:
  bool FHasRegion = false;
};

// Windowless skinned controls, drawn on the parent.
class TlwGraphicSkinControl : public TlwSkinPainted<TGraphicControl> {
 public:
  explicit TlwGraphicSkinControl(TComponent* AOwner) : TlwSkinPainted<TGraphicControl>(AOwner) {}
};

class TlwGraphicSkinCustomControl : public TlwSkinCustomized<TlwGraphicSkinControl> {
 public:
  explicit TlwGraphicSkinCustomControl(TComponent* AOwner)
      : TlwSkinCustomized<TlwGraphicSkinControl>(AOwner) {}
};

// The character set a skinned control draws text with: that of the skin's interface strings
// when the skin data has them, else that of the control's default font.
int lwTextCharSet(const TlwSkinData* SD, TFont& DefaultFont);

// Colours and pieces of the built-in look, shared by the controls.
namespace lwLook {
constexpr TColor Navy = RGBColor(0, 0, 128);
constexpr TColor HotFill = RGBColor(182, 189, 210);
constexpr TColor DownFill = RGBColor(133, 146, 181);
// A one-pixel frame in Frame filled with Fill.
void FramedBox(TCanvas& C, const TRect& R, TColor Frame, TColor Fill);
// The built-in push-button face: navy frame on the pressed fill while Pressed, on the hot
// fill while Hot, otherwise a shadow frame on button face.
void ButtonBox(TCanvas& C, const TRect& R, bool Hot, bool Pressed);
// Two-colour frame: First on top and left, Second on bottom and right.
void Frame3D(TCanvas& C, const TRect& R, TColor First, TColor Second);
// A check mark of three strokes with its left end at (X, Y + 3).
void CheckMark(TCanvas& C, int X, int Y, TColor Color);
}  // namespace lwLook
