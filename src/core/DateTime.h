#pragma once
// Date-times are day counts since 1899-12-30 with the time of day as the
// fraction, in local time (the form the settings and task files hold).
#include <cstdint>

namespace volten {

using DateTime = double;

struct CivilDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Days since 1899-12-30 of a calendar date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day);
DateTime EncodeDateTime(const CivilDateTime& c);
// Fields of a date-time; milliseconds are rounded to the nearest.
CivilDateTime DecodeDateTime(DateTime value);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(DateTime value);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

constexpr double kMsPerDay = 86400000.0;

}  // namespace volten
