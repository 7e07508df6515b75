// The skinned hint window and the component that provides it. The window is drawn from the
// skin's hint-window record (a nine-part picture around the text, cut to its mask); without a
// skin, or with a skin that has no hint picture, it looks like the platform's tooltip.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "skin/lwHintLayout.h"
#include "skin/lwSkinData.h"
#include "ui/ExtCtrls.h"
#include "ui/Graphics.h"
#include "ui/WinHandles.h"

class TlwSkinHint;
class TControl;

class TlwSkinHintWindow {
 public:
  // Hint may be null: the window then finds the first active hint component among the main
  // form's components each time it shows.
  explicit TlwSkinHintWindow(TlwSkinHint* Hint = nullptr);
  ~TlwSkinHintWindow();
  TlwSkinHintWindow(const TlwSkinHintWindow&) = delete;
  TlwSkinHintWindow& operator=(const TlwSkinHintWindow&) = delete;

  // The window's size for Text with the current skin.
  TlwHintFrame CalcHintFrame(const std::string& Text);
  // Shows Text with the window's top-left corner at the screen point At, moved back from the
  // edges of the work area there; topmost, never activated.
  void ActivateHint(TPoint At, const std::string& Text);
  void ReleaseHint();
  bool Showing() const;
  HWND Handle() const { return FWnd; }
  const std::string& Text() const { return FText; }
  // Whether the last showing used the skin's picture.
  bool Skinned() const { return FFrame.Skinned; }
  // Paints the window as it is now into DC (window coordinates).
  void PaintTo(HDC DC);
  // The work area a hint is kept in; tests set their own screen.
  std::function<TRect(TPoint At)> WorkArea;

 private:
  static LRESULT CALLBACK WindowProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  TlwSkinHint* ActiveHint() const;
  TlwSkinData* Skin() const;
  const TlwPixelBuffer* HintPicture(TlwSkinData* SD, int Index) const;
  void ApplyFont(HDC DC, TFont& Font);
  void ApplyAlpha();

  TlwSkinHint* FHint;
  HWND FWnd = nullptr;
  std::string FText;
  TlwHintFrame FFrame;
  TFont FFont;
  bool FLayered = false;
  int FAlpha = -1;
};

class TlwSkinHint : public TComponent {
 public:
  explicit TlwSkinHint(TComponent* AOwner);
  ~TlwSkinHint() override;

  TlwSkinData* SkinData() const { return FSkinData; }
  void SetSkinData(TlwSkinData* Value);
  // Makes the skinned window the one hints are shown in.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool AlphaBlend = false;
  BYTE AlphaBlendValue = 200;
  TFont DefaultFont;
  bool UseSkinFont = true;
  // Asked before a hint shows; may change the text or clear CanShow.
  std::function<void(std::string& Text, bool& CanShow)> OnShowHint;

  // Shows Text at the screen point At in the skinned window (the application's hint window
  // while Active).
  void ShowHint(TPoint At, const std::string& Text);
  void HideHint();
  TlwSkinHintWindow& Window();

  // Hints over controls (while Active, fed from the application's message loop): the pointer is
  // over Control (null for none) at the screen point At, at Now milliseconds; the timer came
  // round; a click or key. Tests drive these with a clock of their own.
  void PointerOver(TControl* Control, TPoint At, uint64_t Now);
  void HintTick(uint64_t Now);
  void HintCancel();
  TlwHintTiming& Timing() { return FTiming; }
  // The control whose hint shows or is waiting to show.
  TControl* HintControl() const { return FHintControl; }
  // The control, Control or one of its parents, that has a hint to show; null when none does.
  static TControl* HintTarget(TControl* Control);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void HintMessage(const MSG& Msg);
  void ScheduleTick(uint64_t Now);
  void Apply(TlwHintTiming::TAction Action);

  TlwSkinData* FSkinData = nullptr;
  bool FActive = false;
  TlwSkinHintWindow* FWindow = nullptr;
  TlwHintTiming FTiming;
  TControl* FHintControl = nullptr;
  TPoint FHintAt;
  TTimer* FTimer = nullptr;
};
