/*
 * Checks that number and date text follows only the LocaleConventions passed in: a
 * default-constructed set (decimal point, comma grouping, dates like 2012-2-29) and the
 * decimal-comma set from CommaLocale. The conversions are pure functions of value and conventions.
 * The only process state touched is the C locale, which one test switches and then resets to "C".
 */
#include <gtest/gtest.h>

#include <clocale>

#include "config/Locale.h"
#include "support/ProcessLocale.h"

namespace volten {
namespace {

// The slash in the date format stands for dateSeparator, so 2012-02-29 comes out as 29.02.2012.
LocaleConventions CommaLocale() {
    LocaleConventions loc;
    loc.decimalSeparator = ',';
    loc.thousandSeparator = '.';
    loc.dateSeparator = '.';
    loc.shortDateFormat = "dd/mm/yyyy";
    loc.longTimeFormat = "hh:nn:ss";
    return loc;
}

// At most 15 significant digits (12.3456789012345678 gives 12.3456789012346) and no grouping. E
// notation is used below 1E-5 or from 1E15 up: 0.00001 and 999999999999999 stay fixed, while 1E-6
// and 1E15 do not.
TEST(Locale, RealsAreWrittenInGeneralFormatWithFifteenDigits) {
    const LocaleConventions zh;
    const LocaleConventions comma = CommaLocale();
    struct Case {
        double value;
        const char* zh;
        const char* comma;
    } cases[] = {
        {0.6, "0.6", "0,6"},
        {12.3456, "12.3456", "12,3456"},
        {12.3456789012345678, "12.3456789012346", "12,3456789012346"},
        {1e-6, "1E-6", "1E-6"},
        {1.5e-7, "1.5E-7", "1,5E-7"},
        {0.00001, "0.00001", "0,00001"},
        {0, "0", "0"},
        {-2.5, "-2.5", "-2,5"},
        {1234.5, "1234.5", "1234,5"},
        {100, "100", "100"},
        {1e15, "1E15", "1E15"},
        {999999999999999.0, "999999999999999", "999999999999999"},
    };
    // Only the decimal separator differs between the two columns.
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStr(c.value, zh), c.zh);
        EXPECT_EQ(FloatToStr(c.value, comma), c.comma);
    }
}

// Only the conventions' own decimal separator is accepted, and the other one is not read as
// grouping, so 1,5 fails under the dot conventions. Blanks around the number and a bare leading
// separator (.5) are allowed. Empty text, a second separator or a bare exponent fail.
TEST(Locale, RealsParseOnlyInTheirOwnNotation) {
    const LocaleConventions zh;
    const LocaleConventions comma = CommaLocale();
    struct Case {
        const char* text;
        bool zhOk;
        double zhValue;
        bool commaOk;
        double commaValue;
    } cases[] = {
        {"1.5", true, 1.5, false, 0},     {"1,5", false, 0, true, 1.5},  {" 0.6 ", true, 0.6, false, 0},
        {"1E-6", true, 1e-6, true, 1e-6}, {"-3", true, -3, true, -3},    {"", false, 0, false, 0},
        {"abc", false, 0, false, 0},      {"1.2.3", false, 0, false, 0}, {"1e", false, 0, false, 0},
        {".5", true, 0.5, false, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, v, zh), c.zhOk) << c.text;
        if (c.zhOk) {
            EXPECT_DOUBLE_EQ(v, c.zhValue) << c.text;
        }
        EXPECT_EQ(TryStrToFloat(c.text, v, comma), c.commaOk) << c.text;
        if (c.commaOk) {
            EXPECT_DOUBLE_EQ(v, c.commaValue) << c.text;
        }
    }
}

// Groups by threes and pads to four decimals; -0.00001 rounds to zero and loses its sign.
TEST(Locale, FigurePatternsGroupAndRound) {
    const LocaleConventions zh;
    EXPECT_EQ(FormatFloat("#,##0.0000", 1234.5, zh), "1,234.5000");
    EXPECT_EQ(FormatFloat("#,##0.0000", 0, zh), "0.0000");
    EXPECT_EQ(FormatFloat("#,##0.0000", 740.7, zh), "740.7000");
    EXPECT_EQ(FormatFloat("#,##0.0000", 1234567.89, zh), "1,234,567.8900");
    EXPECT_EQ(FormatFloat("#,##0.0000", 0.00166666, zh), "0.0017");
    EXPECT_EQ(FormatFloat("#,##0.0000", -0.00001, zh), "0.0000");
    EXPECT_EQ(FormatFloat("#,##0.0000", 1234.5, CommaLocale()), "1.234,5000");
    EXPECT_EQ(FormatFixed(0.012, 4, CommaLocale()), "0,0120");
    EXPECT_EQ(FormatFixed(2.0, 4, zh), "2.0000");

    // Exact ties go away from zero; values just under a tie (2.675 is
    // 2.67499999...) go down.
    struct Case {
        const char* pattern;
        double value;
        const char* text;
    } ties[] = {
        {"#,##0.0000", 0.03125, "0.0313"},
        {"#,##0.0000", -0.03125, "-0.0313"},
        {"#,##0.0000", 1234.03125, "1,234.0313"},
        {"#,##0", 0.5, "1"},
        {"#,##0", 2.5, "3"},
        {"#,##0", 9999.5, "10,000"},
        {"#,##0.00", 2.675, "2.67"},
        {"#,##0.00", 1.005, "1.00"},
        {"#,##0.0000", 0.00004999, "0.0000"},
    };
    // 0.03125 is exact in binary, a true tie, so it goes up to 0.0313; 9999.5 becomes 10000 and
    // opens a new group: 10,000.
    for (const auto& c : ties) EXPECT_EQ(FormatFloat(c.pattern, c.value, zh), c.text) << c.pattern << " " << c.value;
    EXPECT_EQ(FormatFixed(0.03125, 4, zh), "0.0313");
    // An exact tie: away from zero gives -0,13, where half to even would give -0,12.
    EXPECT_EQ(FormatFixed(-0.125, 2, CommaLocale()), "-0,13");
    EXPECT_EQ(FormatFixed(19.205, 2, zh), "19.20");  // 19.2049999...
    EXPECT_EQ(FormatFixed(0.5, 0, zh), "1");
}

// The process locale (set from the environment by the toolkit) plays no part:
// under a decimal-comma locale the text is the injected conventions' only.
TEST(Locale, NumberTextIgnoresTheProcessLocale) {
    const LocaleConventions zh;
    const struct {
        const char* name;
        char point;  // the locale's own decimal point, so that it is seen to be in force
    } locales[] = {{test::kDecimalCommaLocale, ','}, {test::kChineseLocale, '.'}};
    for (const auto& [name, point] : locales) {
        // setlocale answers null for a locale that is not installed; stopping here avoids checking
        // under the wrong one.
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name << " is not generated (scripts/setup.sh does it)";
        // The decimal point read back proves the locale is in force.
        ASSERT_EQ(std::localeconv()->decimal_point[0], point) << name;
        EXPECT_EQ(FloatToStr(1234.5, zh), "1234.5") << name;
        EXPECT_EQ(FloatToStr(1.5e-7, zh), "1.5E-7") << name;
        EXPECT_EQ(FloatToStr(1234.5, CommaLocale()), "1234,5") << name;
        double v = 0;
        EXPECT_TRUE(TryStrToFloat("1234.5", v, zh)) << name;
        EXPECT_DOUBLE_EQ(v, 1234.5) << name;
        EXPECT_FALSE(TryStrToFloat("1234,5", v, zh)) << name;
        EXPECT_TRUE(TryStrToFloat("0,25", v, CommaLocale())) << name;
        EXPECT_DOUBLE_EQ(v, 0.25) << name;
        EXPECT_EQ(FormatFloat("#,##0.0000", 1234.5, zh), "1,234.5000") << name;
        EXPECT_EQ(FormatFixed(0.012, 4, zh), "0.0120") << name;
    }
    // Resets the locale so later tests do not inherit it.
    std::setlocale(LC_ALL, "C");
}

// The time part is left out at exactly midnight, and each written text parses back to within 1e-9
// of a day, about 86 microseconds.
TEST(Locale, DateTimesAreShortDateBlankLongTimeAndRoundTrip) {
    const LocaleConventions zh;
    const LocaleConventions comma = CommaLocale();
    const DateTime noon = EncodeDateTime({2012, 2, 29, 9, 5, 40, 0});
    const DateTime midnight = EncodeDateTime({2009, 3, 1, 0, 0, 0, 0});
    EXPECT_EQ(DateTimeToStr(noon, zh), "2012-2-29 9:05:40");
    EXPECT_EQ(DateTimeToStr(midnight, zh), "2009-3-1");
    EXPECT_EQ(DateTimeToStr(noon, comma), "29.02.2012 09:05:40");
    for (const auto* loc : {&zh, &comma}) {
        for (DateTime v : {noon, midnight}) {
            DateTime back = 0;
            ASSERT_TRUE(TryStrToDateTime(DateTimeToStr(v, *loc), back, *loc));
            EXPECT_NEAR(back, v, 1e-9);
        }
    }
    DateTime v = 0;
    EXPECT_TRUE(TryStrToDateTime("9:05", v, zh));
    // A time alone is a bare fraction of a day: 9:05 is 545 of 1440 minutes.
    EXPECT_NEAR(v, (9 * 60 + 5) / 1440.0, 1e-12);
    EXPECT_FALSE(TryStrToDateTime("2012-2-30 1:00:00", v, zh));
    EXPECT_FALSE(TryStrToDateTime("29.02.2012", v, zh));
    EXPECT_FALSE(TryStrToDateTime("", v, zh));
    EXPECT_FALSE(TryStrToDateTime("2012-2-29 25:00:00", v, zh));
}

// mm right after an hour means minutes (h:mm gives 21:07). AM/PM switches to a twelve-hour clock,
// so 21 becomes 9 PM. Quoted text is copied as it stands.
TEST(Locale, DateTimePatterns) {
    const LocaleConventions zh;
    const DateTime t = EncodeDateTime({2012, 2, 29, 21, 7, 3, 0});
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", t, zh), "2012-02-29 21:07:03");
    EXPECT_EQ(FormatDateTime("h:mm", t, zh), "21:07");
    EXPECT_EQ(FormatDateTime("dddd", t, zh), "星期三");
    EXPECT_EQ(FormatDateTime("ddddd", t, zh), "2012-2-29");
    EXPECT_EQ(FormatDateTime("dddddd", t, zh), "2012年2月29日");
    EXPECT_EQ(FormatDateTime("tt", t, zh), "21:07:03");
    EXPECT_EQ(FormatDateTime("h:nn AM/PM", t, zh), "9:07 PM");
    EXPECT_EQ(FormatDateTime("'每天' h:nn", t, zh), "每天 21:07");
}

}  // namespace
}  // namespace volten
