#pragma once
// The user's regional conventions for numbers and date-times. One object is
// injected wherever a real or a date-time is formatted or parsed; nothing here
// reads the process locale.
#include <array>
#include <string>

#include "core/DateTime.h"

namespace volten {

struct LocaleConventions {
    char decimalSeparator = '.';
    char thousandSeparator = ',';
    char dateSeparator = '-';
    char timeSeparator = ':';
    std::string shortDateFormat = "yyyy-M-d";
    std::string longDateFormat = "yyyy'年'M'月'd'日'";
    std::string shortTimeFormat = "H:mm";
    std::string longTimeFormat = "H:mm:ss";
    std::string timeAMString = "上午";
    std::string timePMString = "下午";
    std::array<std::string, 7> shortDayNames{"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    std::array<std::string, 7> longDayNames{"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    std::array<std::string, 12> shortMonthNames{"一月", "二月", "三月", "四月", "五月",   "六月",
                                                "七月", "八月", "九月", "十月", "十一月", "十二月"};
    std::array<std::string, 12> longMonthNames{"一月", "二月", "三月", "四月", "五月",   "六月",
                                               "七月", "八月", "九月", "十月", "十一月", "十二月"};

    // The Chinese (PRC) conventions, the program's default on Linux.
    static LocaleConventions ZhCn() { return {}; }
};

// General format, up to 15 significant digits: 0.6, 12.3456, 1E-6, 1E15.
std::string FloatToStr(double value, const LocaleConventions& loc);
// Decimal text with the locale's separator, optional sign and exponent; blanks
// around it are allowed. False for anything else.
bool TryStrToFloat(const std::string& text, double& value, const LocaleConventions& loc);
// Patterns of the "#,##0.0000" family: grouping when the integer part has a
// comma, as many decimals as the pattern has after its point; an exact tie is
// rounded away from zero.
std::string FormatFloat(const std::string& pattern, double value, const LocaleConventions& loc);
// "%.Nf" with the locale's decimal separator and no grouping; an exact tie is
// rounded away from zero.
std::string FormatFixed(double value, int decimals, const LocaleConventions& loc);

// Date-time patterns: y, m/M, d, h/H, n, s, z, t, tt, c, ddddd, dddddd, am/pm,
// a/p, ampm, '/' and ':' for the separators, quoted literals.
std::string FormatDateTime(const std::string& pattern, DateTime value, const LocaleConventions& loc);
// Short date, a blank and the long time; the time is left out at exactly midnight.
std::string DateTimeToStr(DateTime value, const LocaleConventions& loc);
// Parses a date (in the short date's field order), a date and a time, or a time alone.
bool TryStrToDateTime(const std::string& text, DateTime& value, const LocaleConventions& loc);

}  // namespace volten
