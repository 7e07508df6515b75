// Month calendar (drawn by us, one month as a grid with navigation buttons) and
// the masked date edit with its popup calendar.
#pragma once

#include <windows.h>

#include <string>

#include "skin/controls/lwSkinBoxCtrls.h"
#include "skin/controls/lwSkinCtrls.h"
#include "ui/DateUtils.h"

enum TlwDaysOfWeek { Sun, Mon, Tue, Wed, Thu, Fri, Sat };

// Today's date (date part only).
TDateTime lwToday();

// The month calendar's navigation buttons, left to right as they are placed.
enum TlwCalendarNav { cnPriorYear, cnPriorMonth, cnNextMonth, cnNextYear };

// A navigation arrow glyph: the bitmap resource Resource of this program, or, when the
// program carries none, Arrows (1 or 2) arrows drawn here, pointing left or right. Both have
// their transparent colour in the bottom-left pixel.
void lwLoadNavGlyph(TBitmap& Glyph, const char* Resource, int Arrows, bool PointsLeft);

// One month as a grid with the day names over it, the month and year as its title and four
// repeating arrow buttons to step by month and by year. A skinned panel: it takes the
// panel's entry, and its text colours from the "stdlabel" entry.
class TlwSkinMonthCalendar : public TlwSkinPanel {
 public:
  explicit TlwSkinMonthCalendar(TComponent* AOwner);
  // The selected day (date part only); starts at today.
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime V);
  bool TodayDefault() const { return FTodayDefault; }
  // True sets Date to today at once and again when loading finishes.
  void SetTodayDefault(bool V);
  TlwDaysOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TlwDaysOfWeek V);
  // A day number was clicked (Date has already moved to it).
  TNotifyEvent OnNumberClick;
  // Also gives the skin data to the navigation buttons.
  void SetSkinData(TlwSkinData* Value);

  // Navigation, as the four buttons do it; each step runs the click handling. The day is
  // reduced to the new month's length; years stay within 1761..9999.
  void NextMonth();
  void PriorMonth();
  void NextYear();
  void PriorYear();

  // Cell of Day of the shown month in client coordinates; empty when the month
  // has no such day.
  TRect DayRect(int Day);
  // Day number under a client point, 0 when none.
  int DayAtPos(int X, int Y);
  TlwSkinSpeedButton* NavButton(TlwCalendarNav Index) const { return FButtons[Index]; }
  // Day numbers and day names; title and selection frame. From the skin's "stdlabel"
  // entry, else the default font's colour.
  TColor FontColor() const;
  TColor ActiveFontColor() const;

  void ApplySkin() override;

 protected:
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  void Loaded() override;
  void AlignControls(TRect& R) override;

 private:
  struct TLayout {
    TRect Area;
    int CellWidth = 0, RowHeight = 0, NamesTop = 0, LineY = 0, GridTop = 0;
  };
  TLayout ComputeLayout();
  TRect DayRect(int Day, const TLayout& Layout) const;
  void PlaceButtons();
  void ReadColors();
  void Step(int Months, int Years);
  TDateTime FDate = 0;
  bool FTodayDefault = false;
  TlwDaysOfWeek FFirstDayOfWeek = Sun;
  TlwSkinSpeedButton* FButtons[4] = {};
  bool FSkinColors = false;  // the skin gave the two colours below
  TColor FFontColor = clBtnText, FActiveFontColor = clBtnText;
};

// Field layout of the locale's short date format: three fields in locale order,
// their widths and the separator, the edit mask built from them, and the
// checks that decide which texts the date edit accepts.
struct TlwDateMask {
  char Order[3] = {'M', 'D', 'Y'};  // 'D' day, 'M' month, 'Y' year
  int Width[3] = {2, 2, 4};
  bool MonthName = false;  // the month field holds a name
  char Separator = '/';

  // From a probe date (31 December 9999) formatted in the short format.
  static TlwDateMask FromProbe(const std::string& Probe, char Separator);
  // From the user's locale.
  static TlwDateMask FromLocale();

  // "!99/99/0000;1; " for month/day/four-digit year.
  std::string EditMask() const;
  int Length() const;
  bool IsLiteral(int Pos) const;
  // The unfilled text: blanks with the separators ("  /  /    ").
  std::string Blank() const;
  // Text has the mask's length and separators.
  bool Fits(const std::string& Text) const;
  // Could Text still become a date as the user goes on typing?
  bool CanBecomeDate(const std::string& Text) const;
  // A complete, real date (a day its month does not have gives false).
  bool TryGetDate(const std::string& Text, TDateTime& Date) const;
  // Date in the short format, each field padded to its width with leading blanks.
  std::string Format(TDateTime Date) const;
};

class TlwSkinPopupMonthCalendar;

// One-line date entry: a mask from the locale's short date format, typing that
// only keeps texts that can still become a date, and a drop-down month calendar.
// Texts are given and taken as they are; only complete dates reach the calendar.
class TlwSkinDateEdit : public TlwSkinEdit {
 public:
  explicit TlwSkinDateEdit(TComponent* AOwner);
  ~TlwSkinDateEdit() override;

  // Empty gives the unfilled entry; any other text is shown as it is.
  void SetText(const std::string& V);
  const TlwDateMask& Mask() const { return FMask; }
  std::string EditMask() const { return FMask.EditMask(); }

  // The calendar's date. Setting it writes the text and fires OnDateChange.
  TDateTime Date() const;
  void SetDate(TDateTime V);
  bool TodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool V);
  TlwDaysOfWeek FirstDayOfWeek() const;
  void SetFirstDayOfWeek(TlwDaysOfWeek V);
  int CalendarWidth() const;
  void SetCalendarWidth(int V);
  int CalendarHeight() const;
  void SetCalendarHeight(int V);
  // Font of the popup calendar (its DefaultFont).
  TFont& CalendarFont();
  TNotifyEvent OnDateChange;
  // The popup shown translucent at AlphaBlendValue, or faded in to it with
  // AlphaBlendAnimation; only on the systems whose layered windows do it smoothly
  // (versions 5.0 to 5.2), opaque elsewhere.
  bool AlphaBlend = false;
  BYTE AlphaBlendValue = 200;
  bool AlphaBlendAnimation = false;

  // The popup: open, close (Accept writes the calendar's date into the text).
  bool DroppedDown() const;
  void DropDown();
  void CloseUp(bool Accept);
  TlwSkinMonthCalendar* Calendar() const;
  // A mouse press somewhere in this thread while the popup is open.
  void MousePressed(HWND Wnd, UINT Msg, WPARAM HitTest);

  void ButtonClick() override;
  void WndProc(TMessage& Message) override;

 protected:
  void Loaded() override;
  void DoExit() override;

 private:
  // Puts a typed character at the caret; false when refused.
  bool TypeChar(char Ch);
  // Chars typed in turn at the caret into a copy of the text; false when one is refused.
  bool PlaceChars(const std::string& Chars, std::string& Result, int& Caret);
  void BlankSelection(bool Backwards);
  void WriteText(const std::string& Text, int Caret);
  void UserTextChanged();
  void Paste();
  TlwDateMask FMask;
  TlwSkinPopupMonthCalendar* FPopup = nullptr;
  bool FTodayDefault = false;
  HHOOK FMouseHook = nullptr;
};
