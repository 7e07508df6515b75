// Timers and the still image control.
#pragma once

#include <windows.h>

#include "ui/Controls.h"

// A window timer on the application's hidden window, delivered by the message
// loop. OnTimer runs inside the catch-all; a test may call Timer->OnTimer(Timer).
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned Ms);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V);
  TNotifyEvent OnTimer;
  // Fires OnTimer (called by the loop).
  void Timer();
  static TTimer* FindTimer(UINT_PTR Id);

 protected:
  void Loaded() override { UpdateTimer(); }

 private:
  void UpdateTimer();
  void Kill();
  unsigned FInterval = 1000;
  bool FEnabled = true;
  UINT_PTR FId = 0;
  bool FRunning = false;
};

// A still picture: sizes itself to it with AutoSize, or stretches / centres it.
class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* AOwner);
  TPicture& Picture() { return FPicture; }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool V);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool V);
  bool Center() const { return FCenter; }
  void SetCenter(bool V);
  bool Proportional = false;
  bool Transparent = false;

 protected:
  void Paint() override;

 private:
  void PictureChanged();
  TPicture FPicture;
  bool FAutoSize = false, FStretch = false, FCenter = false;
};
