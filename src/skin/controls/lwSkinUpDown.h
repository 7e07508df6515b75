// Two arrow buttons that move a position (the page control's tab scroller): drawn from an
// "hupdown" / "vupdown" entry or in the built-in look, with auto-repeat while held.
#pragma once

#include "skin/controls/lwSkinControl.h"

enum TUDOrientation { udHorizontal, udVertical };

class TlwSkinUpDown : public TlwSkinCustomControl {
 public:
  explicit TlwSkinUpDown(TComponent* AOwner);
  ~TlwSkinUpDown() override;

  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  // Pull Position inside without OnChange.
  void SetMin(int V);
  void SetMax(int V);
  // Ignored outside Min..Max; every accepted value fires OnChange, also an unchanged one.
  void SetPosition(int V);
  int Increment = 1;
  TUDOrientation Orientation = udHorizontal;
  bool UseSkinSize = true;
  TNotifyEvent OnChange, OnUpButtonClick, OnDownButtonClick;

  // 1: the increasing button, 2: the decreasing one (client coordinates).
  TRect ButtonRect(int Button);
  int PressedButton() const { return FPressed; }
  void WndProc(TMessage& Message) override;

 protected:
  void DrawDefaultImage() override;
  void DrawSkinImage() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;

 private:
  int ButtonAt(int X, int Y);
  void Step(int Button);
  void StopTimer();
  int FMin = 0, FMax = 100, FPosition = 0;
  int FPressed = 0, FHot = 0;
  bool FTimerOn = false, FFirstTick = false, FPaused = false;
};
