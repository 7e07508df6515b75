/*
 * Converts between calendar dates and TDateTime day numbers, using the Gregorian leap rule for
 * every year from 1 to 9999. Encoding adds DaysBeforeYear, the month lengths and the day, then
 * subtracts kDelta; decoding adds kDelta back, estimates the year and corrects it. DayOfWeek works
 * only on the floored day number.
 */
#include "ui/DateUtils.h"

#include <cmath>

#include "ui/SysUtils.h"

namespace {
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int64_t kDelta = 693594;

// Counts the days in all years before y, with day 1 being 0001-01-01; for y = 1900 this is 693595.
int64_t DaysBeforeYear(int64_t y) {
  --y;
  return y * 365 + y / 4 - y / 100 + y / 400;
}
}  // namespace

bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInMonth(int Year, int Month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return days[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

bool IsValidDate(int Year, int Month, int Day) {
  return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
         Day <= DaysInMonth(Year, Month);
}

// Example: 1900-01-01 gives 693595 + 0 + 1 = 693596, and 693596 - kDelta = 2.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date) {
  if (!IsValidDate(Year, Month, Day)) return false;
  int64_t d = DaysBeforeYear(Year);
  for (int m = 1; m < Month; ++m) d += DaysInMonth(Year, m);
  d += Day;
  Date = static_cast<double>(d - kDelta);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime r = 0;
  if (!TryEncodeDate(Year, Month, Day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day) {
  int64_t n = static_cast<int64_t>(std::floor(Date)) + kDelta;  // day number from 0001-01-01 = 1
  if (n < 1 || n > 3652059) {
    Year = Month = Day = 0;
    return;
  }
  // The estimate uses 146097 days per 400 years; the two loops then move y until DaysBeforeYear(y)
  // < n <= DaysBeforeYear(y + 1).
  int64_t y = (n - 1) * 400 / 146097 + 1;
  while (DaysBeforeYear(y) >= n) --y;
  while (DaysBeforeYear(y + 1) < n) ++y;
  int64_t rest = n - DaysBeforeYear(y);
  int m = 1;
  while (rest > DaysInMonth(static_cast<int>(y), m)) rest -= DaysInMonth(static_cast<int>(y), m++);
  Year = static_cast<int>(y);
  Month = m;
  Day = static_cast<int>(rest);
}

int DayOfWeek(TDateTime Date) {
  int64_t d = static_cast<int64_t>(std::floor(Date));
  // 1899-12-30 was a Saturday (7).
  int64_t w = ((d + 6) % 7 + 7) % 7;  // 0 = Sunday
  // The double modulo keeps negative days in 0..6: d = 0 gives 6 (Saturday), and d = -1 gives 5.
  return static_cast<int>(w) + 1;
}
