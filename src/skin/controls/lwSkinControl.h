// What every skinned control shares: a non-owned reference to the skin component
// (TlwSkinData, cleared when that component goes away), the name of the control
// entry it binds to, and the skin-change operations. Until a skin engine installs
// its entry lookup (lwFindControlEntry) every control draws its built-in look.
#pragma once

#include <cstddef>
#include <string>

#include "ui/Controls.h"
#include "ui/Graphics.h"

class TlwSkinData;

// Index of the first control entry named Name in Data, or -1. Installed by the
// skin engine; nullptr means there is no skin support yet.
using TlwFindControlEntry = int (*)(TlwSkinData* Data, const std::string& Name);
extern TlwFindControlEntry lwFindControlEntry;

// Implemented by every skinned control, so the skin engine can walk a form.
class IlwSkinnable {
 public:
  virtual ~IlwSkinnable() = default;
  virtual TlwSkinData* SkinData() const = 0;
  virtual void ApplySkin() = 0;
  virtual void ReleaseSkin() = 0;
};

// Adds the skin binding to any control class.
template <class Base>
class TlwSkinned : public Base, public IlwSkinnable {
 public:
  explicit TlwSkinned(TComponent* AOwner) : Base(AOwner) {}

  // Entry name; takes effect at the next paint, resize or skin change.
  std::string SkinDataName;
  // Index of the bound entry, -1 when none.
  int SkinIndex = -1;

  TlwSkinData* SkinData() const override { return FSkinData; }
  // T is TlwSkinData (complete where the caller uses it).
  template <class T>
  void SetSkinData(T* Value) {
    BindSkinData(Value, Value);
  }
  void SetSkinData(std::nullptr_t) { BindSkinData(nullptr, nullptr); }

  virtual void ReadSkinEntry() {
    SkinIndex = (FSkinData && lwFindControlEntry) ? lwFindControlEntry(FSkinData, SkinDataName) : -1;
  }
  void ApplySkin() override {
    ReadSkinEntry();
    this->Invalidate();
  }
  void ReleaseSkin() override { SkinIndex = -1; }

 protected:
  void BindSkinData(TlwSkinData* Data, TComponent* AsComponent) {
    if (FSkinDataComponent) this->RemoveFreeNotification(FSkinDataComponent);
    FSkinData = Data;
    FSkinDataComponent = AsComponent;
    if (AsComponent) this->FreeNotification(AsComponent);
    ApplySkin();
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    Base::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSkinDataComponent) {
      FSkinData = nullptr;
      FSkinDataComponent = nullptr;
      SkinIndex = -1;
    }
  }

 private:
  TlwSkinData* FSkinData = nullptr;
  TComponent* FSkinDataComponent = nullptr;
};

// Default font, default size and the skin-font switch of the "custom" bases.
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
  void ApplySkin() override {
    this->ReadSkinEntry();
    if (this->SkinIndex == -1) {
      if (FDefaultWidth > 0) this->SetWidth(FDefaultWidth);
      if (FDefaultHeight > 0) this->SetHeight(FDefaultHeight);
    }
    this->Invalidate();
  }

 protected:
  virtual void DefaultFontChanged() {}
  TFont FDefaultFont;
  int FDefaultWidth = 0, FDefaultHeight = 0;
};

// Windowed skinned controls.
class TlwSkinControl : public TlwSkinned<TCustomControl> {
 public:
  explicit TlwSkinControl(TComponent* AOwner) : TlwSkinned<TCustomControl>(AOwner) {}
};

class TlwSkinCustomControl : public TlwSkinCustomized<TlwSkinControl> {
 public:
  explicit TlwSkinCustomControl(TComponent* AOwner) : TlwSkinCustomized<TlwSkinControl>(AOwner) {}

 protected:
  // Built-in look of the base: the client area in button face.
  void Paint() override;
};

// Windowless skinned controls, drawn on the parent.
class TlwGraphicSkinControl : public TlwSkinned<TGraphicControl> {
 public:
  explicit TlwGraphicSkinControl(TComponent* AOwner) : TlwSkinned<TGraphicControl>(AOwner) {}
};

class TlwGraphicSkinCustomControl : public TlwSkinCustomized<TlwGraphicSkinControl> {
 public:
  explicit TlwGraphicSkinCustomControl(TComponent* AOwner)
      : TlwSkinCustomized<TlwGraphicSkinControl>(AOwner) {}

 protected:
  void Paint() override;
};

// Colours and pieces of the built-in look, shared by the controls.
namespace lwLook {
constexpr TColor Navy = RGBColor(0, 0, 128);
constexpr TColor HotFill = RGBColor(182, 189, 210);
constexpr TColor DownFill = RGBColor(133, 146, 181);
// A one-pixel frame in Frame filled with Fill.
void FramedBox(TCanvas& C, const TRect& R, TColor Frame, TColor Fill);
// Two-colour frame: First on top and left, Second on bottom and right.
void Frame3D(TCanvas& C, const TRect& R, TColor First, TColor Second);
// A check mark of three strokes with its left end at (X, Y + 3).
void CheckMark(TCanvas& C, int X, int Y, TColor Color);
}  // namespace lwLook
