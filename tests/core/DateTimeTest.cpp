/*
 * Checks the serial DateTime: whole days counted from 1899-12-30 plus the time as a fraction of a
 * day, with weekdays numbered 1 for Sunday to 7 for Saturday.
 */
#include <gtest/gtest.h>

#include "core/DateTime.h"

namespace volten {
namespace {

TEST(DateTime, EncodesAndDecodesAcrossTheCalendar) {
    struct Case {
        CivilDateTime c;
        double serial;
        int weekday;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0, 7},
        {{1900, 1, 1, 12, 0, 0, 0}, 2.5, 2},
        {{2009, 3, 1, 0, 0, 0, 0}, 39873.0, 1},
        {{2012, 2, 29, 18, 0, 0, 0}, 40968.75, 4},
        {{2026, 12, 12, 9, 5, 40, 0}, 46368.0 + (9 * 3600 + 5 * 60 + 40) / 86400.0, 7},
    };
    // Each case goes both ways: 2012-02-29 18:00 is day 40968 plus 0.75.
    for (const auto& k : cases) {
        EXPECT_DOUBLE_EQ(EncodeDateTime(k.c), k.serial) << k.c.year << "-" << k.c.month << "-" << k.c.day;
        const CivilDateTime d = DecodeDateTime(k.serial);
        EXPECT_EQ(d.year, k.c.year);
        EXPECT_EQ(d.month, k.c.month);
        EXPECT_EQ(d.day, k.c.day);
        EXPECT_EQ(d.hour, k.c.hour);
        EXPECT_EQ(d.minute, k.c.minute);
        EXPECT_EQ(d.second, k.c.second);
        EXPECT_EQ(DayOfWeek(k.serial), k.weekday);
    }
}

TEST(DateTime, DecodingRoundsToTheMillisecondSoWholeMinutesStayWhole) {
    // 1e-12 of a day is about 86 nanoseconds short of 9:05; rounding to the millisecond gives
    // 9:05:00 instead of 9:04:59.
    const double nineOFive = EncodeDateTime({2012, 5, 1, 9, 5, 0, 0}) - 1e-12;
    const CivilDateTime d = DecodeDateTime(nineOFive);
    EXPECT_EQ(d.hour, 9);
    EXPECT_EQ(d.minute, 5);
    EXPECT_EQ(d.second, 0);
}

TEST(DateTime, MonthLengths) {
    EXPECT_EQ(DaysInMonth(2009, 2), 28);
    EXPECT_EQ(DaysInMonth(2012, 2), 29);
    // 1900 is no leap year and 2000 is: the century rule.
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2026, 4), 30);
    EXPECT_EQ(DaysInMonth(2026, 12), 31);
}

}  // namespace
}  // namespace volten
