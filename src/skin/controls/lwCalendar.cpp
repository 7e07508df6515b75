#include "skin/controls/lwCalendar.h"

#include <cmath>

namespace {
SYSTEMTIME ToSystemTime(TDateTime D) {
  int y, m, d;
  DecodeDate(D, y, m, d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wDayOfWeek = static_cast<WORD>(DayOfWeek(D) - 1);
  return st;
}
}  // namespace

TlwSkinMonthCalendar::TlwSkinMonthCalendar(TComponent* AOwner) : TlwSkinned<TWinControl>(AOwner) {
  SkinDataName = "monthcalendar";
  FWidth = 200;
  FHeight = 150;
  FColor = clWindow;
  FTabStop = true;
  FClickEvents = false;
  SYSTEMTIME st;
  GetLocalTime(&st);
  FDate = EncodeDate(st.wYear, st.wMonth, st.wDay);
}

void TlwSkinMonthCalendar::CreateParams(TCreateParams& P) {
  TWinControl::CreateParams(P);
  P.WinClassName = MONTHCAL_CLASSA;
  P.Style |= WS_BORDER;
}

void TlwSkinMonthCalendar::FitFont() {
  if (!FHandle) return;
  // The system calendar does not shrink to its window: pick the largest font
  // (down to 8 pixels) with which a whole month fits.
  RECT need;
  for (int h = FFont.Height(); h >= 8; --h) {
    FFitFont.Assign(FFont);
    FFitFont.SetHeight(h);
    SendMessageA(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFitFont.Handle()), FALSE);
    if (!MonthCal_GetMinReqRect(FHandle, &need)) break;
    RECT cr;
    GetClientRect(FHandle, &cr);
    if (need.right - need.left <= cr.right && need.bottom - need.top <= cr.bottom) break;
  }
  ::InvalidateRect(FHandle, nullptr, TRUE);
}

void TlwSkinMonthCalendar::Resize() {
  TlwSkinned<TWinControl>::Resize();
  FitFont();
}

void TlwSkinMonthCalendar::HandleCreated() {
  TWinControl::HandleCreated();
  FitFont();
  MonthCal_SetFirstDayOfWeek(FHandle, FirstDayOfWeek);
  SYSTEMTIME st = ToSystemTime(FDate);
  MonthCal_SetCurSel(FHandle, &st);
}

TDateTime TlwSkinMonthCalendar::Date() const {
  if (!FHandle) return FDate;
  SYSTEMTIME st{};
  if (!MonthCal_GetCurSel(FHandle, &st)) return FDate;
  TDateTime d;
  return TryEncodeDate(st.wYear, st.wMonth, st.wDay, d) ? d : FDate;
}

void TlwSkinMonthCalendar::SetDate(TDateTime V) {
  FDate = std::floor(V);
  if (FHandle) {
    SYSTEMTIME st = ToSystemTime(FDate);
    MonthCal_SetCurSel(FHandle, &st);
  }
}

void TlwSkinMonthCalendar::WndProc(TMessage& M) {
  if (M.Msg == CN_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(M.LParam);
    if (h->code == MCN_SELECT) {
      FDate = Date();
      if (OnNumberClick) OnNumberClick(this);
      return;
    }
    if (h->code == MCN_SELCHANGE) {
      FDate = Date();
      if (OnChange) OnChange(this);
      return;
    }
  }
  TlwSkinned<TWinControl>::WndProc(M);
}
