// The self-drawn scroll bar: two arrow buttons, a track and a thumb, drawn from a
// "hscrollbar" / "vscrollbar" entry or in the built-in look. Views that hide their own bars
// mirror their scroll state into it with SetRange and scroll when it changes.
#pragma once

#include <functional>

#include "skin/controls/lwSkinControl.h"
#include "skin/lwScrollGeometry.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

class TlwSkinScrollBar : public TlwSkinCustomControl {
 public:
  explicit TlwSkinScrollBar(TComponent* AOwner);
  ~TlwSkinScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  // Turns the bar upright or flat, with the matching entry name and default thickness.
  void SetKind(TScrollBarKind V);
  int Min() const { return FRange.Min; }
  int Max() const { return FRange.Max; }
  int PageSize() const { return FRange.PageSize; }
  int Position() const { return FRange.Position; }
  void SetMin(int V);
  void SetMax(int V);
  // Refused when the page would not leave room for the position.
  void SetPageSize(int V);
  // Clamped into the range; repaints and fires OnChange on a real change only.
  void SetPosition(int V);
  // All four at once, clamped, without OnChange: how views mirror their own state.
  void SetRange(int AMin, int AMax, int APageSize, int APosition);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int V);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int V);
  // A horizontal bar beside a vertical one leaves the corner free and takes the "both" entry.
  bool Both() const { return FBoth; }
  void SetBoth(bool V);
  int BothMarkerWidth() const { return FBothMarkerWidth; }
  void SetBothMarkerWidth(int V);
  std::string BothSkinDataName = "bothhscrollbar";
  // Takes the focus on a press and answers the arrow keys and the wheel.
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool V);

  TNotifyEvent OnChange, OnLastChange, OnUpButtonClick, OnDownButtonClick, OnPageUp, OnPageDown;

  // Parts: 0 thumb, 1 the button that raises Position (right / bottom), 2 the one that lowers
  // it (left / top). Rectangles in client coordinates at the current size.
  TRect PartRect(int Part);
  TRect TrackRect();
  int HotPart() const { return FHot; }
  int PressedPart() const { return FPressed; }
  void WndProc(TMessage& Message) override;

 protected:
  void DrawDefaultImage() override;
  void DrawSkinImage() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void EnabledChanged() override;

 private:
  struct TLayoutNow {
    TRect Parts[3];
    TRect Track;
    int ThumbBase = 16;
  };
  TLayoutNow Layout();
  bool Vertical() const { return FKind == sbVertical; }
  int PartAt(int X, int Y);
  void ButtonStep(int Part);
  // Pages towards the mouse; false once the thumb has reached it.
  bool PageStep();
  void StartTimer(UINT Ms);
  void StopTimer();
  void Timer();
  void DrawDefaultPart(int Part, const TRect& R);
  void DrawThumbSkin(const TlwDataSkinScrollBarControl& E, const TRect& R);

  TScrollBarKind FKind = sbHorizontal;
  TlwScrollRange FRange{0, 100, 0, 0};
  int FSmallChange = 1, FLargeChange = 1;
  bool FBoth = false;
  int FBothMarkerWidth = 19;
  std::string FSavedSkinDataName;
  bool FCanFocused = false;
  int FHot = -1, FPressed = -1;
  bool FDragging = false;
  int FDragStart = 0, FDragOffset = 0;
  int FRepeat = 0;  // 0 none, 1 down button, 2 up button, 3 page back, 4 page forward
  bool FTimerOn = false, FFirstTick = false, FRepeatPaused = false;
  int FMouseX = 0, FMouseY = 0;
};

// Platform views (tree, list) whose own scroll bars give way to external TlwSkinScrollBars.
// The view keeps its native scroll state, so GetScrollInfo stays exact; only the bars are
// hidden: the client area grows over them and the non-client paint draws the thin border only.
// True when Message was one of those and is answered (call after the default handling for
// WM_NCCALCSIZE, instead of it for WM_NCPAINT).
bool lwHideNativeBars(HWND View, TMessage& Message);
// Shows, hides and fills the external bars from the view's native state. Page sizes come from
// the native state, so the external bar matches it position for position. True when a bar's
// visibility changed.
bool lwMirrorNativeBars(HWND View, bool ViewVisible, TlwSkinScrollBar* V, TlwSkinScrollBar* H);

// The pair of external bars a view holds (by reference, not owned) and their synchronization.
// Scroll runs when the user moves a bar: it scrolls the view to the bar's Position.
class TlwExternalBars {
 public:
  using TScroll = std::function<void(bool Vertical, int Position)>;
  TlwExternalBars(TWinControl* View, TScroll Scroll) : FView(View), FScroll(std::move(Scroll)) {}
  TlwSkinScrollBar* V() const { return FV; }
  TlwSkinScrollBar* H() const { return FH; }
  // Stores the bar, enables and hides it and makes it scroll the view; then synchronizes.
  void SetV(TlwSkinScrollBar* Bar) { Attach(FV, Bar, true); }
  void SetH(TlwSkinScrollBar* Bar) { Attach(FH, Bar, false); }
  // Drops a bar that is being destroyed.
  void Forget(TComponent* C);
  // Mirrors the view's native state into the bars; the view's parent re-aligns when a bar
  // appeared or went. Does nothing while it runs already (showing a bar resizes the view).
  void Sync();
  bool Syncing() const { return FSyncing; }

 private:
  void Attach(TlwSkinScrollBar*& Slot, TlwSkinScrollBar* Bar, bool Vertical);
  TWinControl* FView;
  TScroll FScroll;
  TlwSkinScrollBar* FV = nullptr;
  TlwSkinScrollBar* FH = nullptr;
  bool FSyncing = false;
};

// The text and background colours a view takes from its entry (Text, Back), window colours
// without one; the font follows the entry's when UseSkinFont. True when an entry was found.
bool lwViewSkinColours(const TlwSkinData* SD, int SkinIndex, TFont& Font, TColor& Text, TColor& Back);
