/*
 * Converts between calendar fields and a double day count with the time of day as its fraction.
 * DaysFromCivil and EncodeDateTime go from fields to days, while DecodeDateTime and DayOfWeek
 * round to whole milliseconds and floor to a day before mapping back.
 */
#include "core/DateTime.h"

#include <cmath>

namespace volten {
namespace {

// Howard Hinnant's days_from_civil, counted from 1970-01-01.
constexpr std::int64_t UnixDays(std::int64_t y, unsigned m, unsigned d) {
    // Counts the year from March so the leap day ends it; for example, 2024-02-10 is handled as
    // year 2023.
    y -= m <= 2;
    // Floors the division for negative years, which plain integer division would truncate toward
    // zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Counts days from March 1: March 1 gives (153*0+2)/5+0 = 0, and January 1 (m+9 = 10) gives
    // 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromUnixDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, so their year is moved back up by one.
    year = static_cast<int>(y + (month <= 2));
}

// A constant of the compiler: a day count made while other files' globals start up is right too.
constexpr std::int64_t kEpochOffset = UnixDays(1899, 12, 30);

}  // namespace

// Example: 1899-12-31 gives 1 and 1900-01-01 gives 2.
std::int64_t DaysFromCivil(int year, int month, int day) {
    return UnixDays(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset;
}

DateTime EncodeDateTime(const CivilDateTime& c) {
    const double days = static_cast<double>(DaysFromCivil(c.year, c.month, c.day));
    const double ms = ((c.hour * 60.0 + c.minute) * 60.0 + c.second) * 1000.0 + c.millisecond;
    // Example: 12:00:00.000 is 43200000 ms, which adds 0.5 day.
    return days + ms / kMsPerDay;
}

CivilDateTime DecodeDateTime(DateTime value) {
    // Work in whole milliseconds so that 9:05:00 never shows as 9:04:59.999.
    const auto total = static_cast<std::int64_t>(std::llround(value * kMsPerDay));
    std::int64_t days = total / 86400000;
    std::int64_t ms = total % 86400000;
    // Integer division truncates toward zero, so a negative remainder is folded into the previous
    // day. For example, -0.25 gives ms -21600000, which becomes 64800000 (18:00) on day -1,
    // 1899-12-29.
    if (ms < 0) {
        ms += 86400000;
        days -= 1;
    }
    CivilDateTime c;
    CivilFromUnixDays(days + kEpochOffset, c.year, c.month, c.day);
    c.hour = static_cast<int>(ms / 3600000);
    c.minute = static_cast<int>(ms / 60000 % 60);
    c.second = static_cast<int>(ms / 1000 % 60);
    c.millisecond = static_cast<int>(ms % 1000);
    return c;
}

int DayOfWeek(DateTime value) {
    const auto total = static_cast<std::int64_t>(std::llround(value * kMsPerDay));
    // Floors the day in the same way, so any time on a day before the epoch counts as that earlier
    // day.
    std::int64_t days = total / 86400000 - (total % 86400000 < 0 ? 1 : 0);
    // 1899-12-30 was a Saturday (7).
    std::int64_t w = (days + 6) % 7;
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    // Expects month 1 to 12; the modulo keeps months above 12 in range.
    return kDays[(month - 1) % 12];
}

}  // namespace volten
