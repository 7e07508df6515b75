// Month calendar (the system's month calendar for now), weeks starting on Sunday.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "skin/controls/lwSkinControl.h"
#include "ui/DateUtils.h"

class TlwSkinMonthCalendar : public TlwSkinned<TWinControl> {
 public:
  explicit TlwSkinMonthCalendar(TComponent* AOwner);
  // The selected day (date part only).
  TDateTime Date() const;
  void SetDate(TDateTime V);
  // 0 = Monday ... 6 = Sunday (the system's numbering).
  int FirstDayOfWeek = 6;
  // A day number was clicked (the date has already moved to it).
  TNotifyEvent OnNumberClick;
  // The selected date changed (by a click, the month buttons or code).
  TNotifyEvent OnChange;
  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void HandleCreated() override;
  void Resize() override;
  void FontChanged() override { FitFont(); }

 private:
  void FitFont();
  TDateTime FDate = 0;
  TFont FFitFont;
};
