// Calendar dates as TDateTime: days since 30 December 1899, time as the fraction (portable).
#pragma once

#include <cstdint>

using TDateTime = double;

bool IsValidDate(int Year, int Month, int Day);
// Throws EConvertError for an invalid date (years 1..9999).
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
// Date part of Date (the fraction is ignored, rounding towards minus infinity).
void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day);
int DaysInMonth(int Year, int Month);
bool IsLeapYear(int Year);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime Date);
