/*
 * Converts numbers and date-times to and from text under a LocaleConventions, whose separators,
 * names and patterns replace fixed C-locale notation. FloatToStr gives up to 15 significant
 * digits, while FormatFloat and FormatFixed round through FixedHalfAway, which reads the exact
 * decimal expansion of a double. FormatDateTime walks a pattern in AppendDateTime, which recurses
 * into the locale's own date and time patterns at most two levels deep. TryStrToDateTime trims the
 * text, tries a date with an optional time after it through ScanDate and ScanTime, and otherwise
 * tries a time alone. A DateTime here counts days, with the time of day as a fraction of a day.
 */
#include "config/Locale.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace volten {
namespace {

std::string Trim(const std::string& s) {
    // Text that is all whitespace gives an empty string.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Only non-negative values are padded: Pad(7, 2) is "07", while Pad(-7, 2) stays "-7" and Pad(123,
// 2) stays "123".
std::string Pad(int value, int width) {
    std::string s = std::to_string(value);
    if (value >= 0 && static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

// A finite, non-negative value with exactly `decimals` digits after a "."
// (no grouping), an exact tie rounded away from zero: 0.03125 to 4 decimals
// is 0.0313. Every double's exact decimal expansion has at most 1074 digits
// after the point, so the digits read here are exact, not rounded already.
std::string FixedHalfAway(double value, int decimals) {
    constexpr int kExactDecimals = 1074;
    if (decimals < 0) decimals = 0;
    // The clamp keeps at least one digit after the kept ones, so the rounding digit read below
    // lies inside the 1074-digit expansion.
    if (decimals > kExactDecimals - 1) decimals = kExactDecimals - 1;
    // There is room for the largest double's integer digits, a sign, the point and 1074 decimals;
    // the buffer is static per thread, so it is not rebuilt on every call.
    static thread_local std::array<char, 310 + 2 + kExactDecimals> buf;
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, kExactDecimals);
    const std::string_view all(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
    // Fixed notation with a precision above zero always writes a point, so point is always found.
    const size_t point = all.find('.');
    std::string ip(all.substr(0, point));
    std::string fp(all.substr(point + 1, static_cast<size_t>(decimals)));
    // The first dropped digit decides, and '5' rounds up whatever follows, since the expansion is
    // exact. For 9.5 at 0 decimals, digits "9" turns to "0", i reaches 0, and "1" is put in front,
    // giving "10".
    if (all[point + 1 + static_cast<size_t>(decimals)] >= '5') {
        std::string digits = ip + fp;
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, "1");
        } else {
            ++digits[i - 1];
        }
        // fp keeps its length, so a carry that adds a digit lengthens only the integer part.
        ip = digits.substr(0, digits.size() - fp.size());
        fp = digits.substr(digits.size() - fp.size());
    }
    return fp.empty() ? ip : ip + "." + fp;
}

// Only infinity carries a sign; NaN has none.
std::string NonFinite(double value) {
    if (std::isnan(value)) return "NAN";
    return value > 0 ? "INF" : "-INF";
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only s is lowered, so word must be given in lower case.
bool StartsWithNoCase(const std::string& s, size_t pos, const char* word) {
    for (size_t i = 0; word[i]; ++i) {
        if (pos + i >= s.size() || Lower(s[pos + i]) != word[i]) return false;
    }
    return true;
}

}  // namespace

// Scientific notation with 14 decimals gives 15 significant digits, and trailing zeros are then
// stripped. For 1234.5, "1.23450000000000e+03" becomes digits "12345" with exp10 3, intLen 4,
// giving "1234" + separator + "5". An exponent below -5 or from 15 up switches to E form, as in
// "1E20".
std::string FloatToStr(double value, const LocaleConventions& loc) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Negative zero compares equal to 0, so it also gives "0", with no sign.
    if (value == 0) return "0";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);  // 15 digits
    std::string s(buf, r.ptr);
    std::string sign;
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const size_t ePos = s.find('e');
    int exp10 = 0;
    const char* expText = s.c_str() + ePos + 1;
    if (*expText == '+') ++expText;
    std::from_chars(expText, s.c_str() + s.size(), exp10);
    // These are the mantissa's digits with the point removed: "1.2345…" gives "12345…".
    std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (exp10 < -5 || exp10 >= 15) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += loc.decimalSeparator + digits.substr(1);
        out += "E" + std::string(exp10 < 0 ? "-" : "") + std::to_string(std::abs(exp10));
    } else if (exp10 < 0) {
        out = "0" + std::string(1, loc.decimalSeparator) + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
    } else {
        const size_t intLen = static_cast<size_t>(exp10) + 1;
        if (digits.size() <= intLen) {
            out = digits + std::string(intLen - digits.size(), '0');
        } else {
            out = digits.substr(0, intLen) + loc.decimalSeparator + digits.substr(intLen);
        }
    }
    return sign + out;
}

// Accepts an optional sign, digits with at most one locale decimal separator, and an optional
// exponent with at least one digit. Thousand separators are not accepted. The trimmed text must be
// used up, so "1,5,0" with ',' as separator stops at the second ',' and fails. "1,5" is rebuilt as
// "1.5" for from_chars.
bool TryStrToFloat(const std::string& text, double& value, const LocaleConventions& loc) {
    const std::string s = Trim(text);
    std::string c;  // the same number in the C locale's notation
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') c += '-';
        ++i;
    }
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            c += ch;
            digits = true;
        } else if (ch == loc.decimalSeparator && !point) {
            c += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) c += s[i++];
        bool expDigits = false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            c += s[i++];
            expDigits = true;
        }
        if (!expDigits) return false;
    }
    if (i != s.size()) return false;
    double v = 0;
    const auto r = std::from_chars(c.data(), c.data() + c.size(), v);
    // A result from_chars reports out of range, or one that comes out infinite, leaves value
    // untouched.
    if (r.ec != std::errc() || r.ptr != c.data() + c.size() || std::isinf(v)) return false;
    value = v;
    return true;
}

// Only the section before the first ';' is read. Each '0' in the integer part is a required digit,
// and a ',' anywhere there turns on grouping. In the fraction, '#' raises only the maximum, while
// '0' sets both the minimum and the maximum up to its own place. For "#,##0.0#" and 1234.567,
// maxDec is 2 and minDec 1, so "1234.57" is grouped to "1,234.57". Other characters in the pattern
// are ignored.
std::string FormatFloat(const std::string& pattern, double value, const LocaleConventions& loc) {
    const std::string section = pattern.substr(0, pattern.find(';'));
    const size_t point = section.find('.');
    const std::string intPart = section.substr(0, point);
    const std::string fracPart = point == std::string::npos ? "" : section.substr(point + 1);
    const bool grouping = intPart.find(',') != std::string::npos;
    int minInt = 0, minDec = 0, maxDec = 0;
    for (char ch : intPart) minInt += ch == '0';
    for (char ch : fracPart) {
        if (ch == '0') {
            minDec = ++maxDec;
        } else if (ch == '#') {
            ++maxDec;
        }
    }
    if (!std::isfinite(value)) return NonFinite(value);
    const std::string num = FixedHalfAway(std::fabs(value), maxDec);
    std::string ip = num.substr(0, num.find('.'));
    std::string fp = num.find('.') == std::string::npos ? "" : num.substr(num.find('.') + 1);
    while (static_cast<int>(fp.size()) > minDec && !fp.empty() && fp.back() == '0') fp.pop_back();
    // With no required integer digit, a zero integer part vanishes: 0.5 under "#.##" gives ".5".
    if (ip == "0" && minInt == 0) ip.clear();
    while (static_cast<int>(ip.size()) < minInt) ip.insert(0, "0");
    if (grouping && ip.size() > 3) {
        std::string g;
        const size_t n = ip.size();
        for (size_t k = 0; k < n; ++k) {
            g += ip[k];
            if ((n - k - 1) % 3 == 0 && k + 1 < n) g += loc.thousandSeparator;
        }
        ip = g;
    }
    std::string out = ip;
    if (!fp.empty()) out += loc.decimalSeparator + fp;
    // A negative value that rounds to zero gets no minus: -0.004 under "0.00" gives "0.00".
    const bool allZero =
        out.find_first_not_of(std::string("0") + loc.decimalSeparator + loc.thousandSeparator) == std::string::npos;
    if (value < 0 && !allZero) out.insert(0, "-");
    return out;
}

std::string FormatFixed(double value, int decimals, const LocaleConventions& loc) {
    if (!std::isfinite(value)) return NonFinite(value);
    std::string s = FixedHalfAway(std::fabs(value), decimals);
    if (std::signbit(value)) s.insert(0, "-");
    const size_t p = s.find('.');
    if (p != std::string::npos) s[p] = loc.decimalSeparator;
    return s;
}

namespace {

// Tokens are runs of one letter, compared without case. depth stops the nesting of locale patterns
// ('c', "ddddd", 't') after two levels, so a locale pattern that names such a token cannot recurse
// without end.
void AppendDateTime(std::string& out, const std::string& pattern, DateTime value, const LocaleConventions& loc,
                    int depth) {
    const CivilDateTime c = DecodeDateTime(value);
    bool twelveHour = false;
    {
        // A pattern with an am/pm marker shows hours on the 12-hour clock.
        bool quoted = false;
        char q = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (quoted) {
                if (pattern[i] == q) quoted = false;
                continue;
            }
            // Quoted text is skipped, so an "am/pm" inside quotes does not switch to the 12-hour
            // clock.
            if (pattern[i] == '"' || pattern[i] == '\'') {
                quoted = true;
                q = pattern[i];
            } else if (StartsWithNoCase(pattern, i, "am/pm") || StartsWithNoCase(pattern, i, "a/p") ||
                       StartsWithNoCase(pattern, i, "ampm")) {
                twelveHour = true;
            }
        }
    }
    // An 'm' run right after an hour token means minutes, as in "h:mm". Separators, spaces and
    // digits between them keep the flag, while any other letter token clears it.
    bool lastWasHour = false;
    size_t i = 0;
    while (i < pattern.size()) {
        const char ch = pattern[i];
        const char lc = Lower(ch);
        size_t n = 1;
        while (i + n < pattern.size() && Lower(pattern[i + n]) == lc) ++n;
        bool hourToken = false;
        switch (lc) {
            case '"':
            case '\'': {
                // An unclosed quote copies the rest of the pattern as literal text.
                const size_t end = pattern.find(ch, i + 1);
                out += pattern.substr(i + 1, (end == std::string::npos ? pattern.size() : end) - i - 1);
                i = end == std::string::npos ? pattern.size() : end + 1;
                continue;
            }
            case 'y':
                // One or two 'y' give a two-digit year; three or more, taken as one run, give four
                // digits.
                out += n <= 2 ? Pad(c.year % 100, 2) : Pad(c.year, 4);
                break;
            case 'm':
                if (lastWasHour) {
                    out += n == 1 ? std::to_string(c.minute) : Pad(c.minute, 2);
                    // Minutes use at most two letters, so in "hmmm" the third 'm' is read as a
                    // month.
                    n = std::min<size_t>(n, 2);
                } else if (n == 1) {
                    out += std::to_string(c.month);
                } else if (n == 2) {
                    out += Pad(c.month, 2);
                } else if (n == 3) {
                    out += loc.shortMonthNames[c.month - 1];
                } else {
                    // From four letters on, only four are consumed, and the letters left over
                    // start a new token.
                    out += loc.longMonthNames[c.month - 1];
                    n = 4;
                }
                break;
            case 'd':
                // Five letters insert the short date pattern, six or more the long one, and at
                // most six letters are consumed.
                if (n == 1)
                    out += std::to_string(c.day);
                else if (n == 2)
                    out += Pad(c.day, 2);
                else if (n == 3)
                    out += loc.shortDayNames[DayOfWeek(value) - 1];
                else if (n == 4)
                    out += loc.longDayNames[DayOfWeek(value) - 1];
                else if (depth < 2)
                    AppendDateTime(out, n == 5 ? loc.shortDateFormat : loc.longDateFormat, value, loc, depth + 1);
                n = std::min<size_t>(n, 6);
                break;
            case 'h': {
                int h = c.hour;
                if (twelveHour) {
                    // For the 12-hour clock, 0 shows as 12 and 13 as 1.
                    h %= 12;
                    if (h == 0) h = 12;
                }
                n = std::min<size_t>(n, 2);
                out += n == 1 ? std::to_string(h) : Pad(h, 2);
                hourToken = true;
                break;
            }
            case 'n':
                n = std::min<size_t>(n, 2);
                out += n == 1 ? std::to_string(c.minute) : Pad(c.minute, 2);
                break;
            case 's':
                n = std::min<size_t>(n, 2);
                out += n == 1 ? std::to_string(c.second) : Pad(c.second, 2);
                break;
            case 'z':
                // One or two 'z' are consumed one letter at a time, so "zz" writes the plain
                // milliseconds twice; three or more are consumed as one token of three padded
                // digits.
                n = n >= 3 ? 3 : 1;
                out += n == 1 ? std::to_string(c.millisecond) : Pad(c.millisecond, 3);
                break;
            case 't':
                n = std::min<size_t>(n, 2);
                if (depth < 2)
                    AppendDateTime(out, n == 1 ? loc.shortTimeFormat : loc.longTimeFormat, value, loc, depth + 1);
                break;
            case 'c':
                n = 1;
                if (depth < 2) {
                    AppendDateTime(out, loc.shortDateFormat, value, loc, depth + 1);
                    // The time part is shown only when the time of day is not exactly midnight.
                    if (c.hour || c.minute || c.second || c.millisecond) {
                        out += ' ';
                        AppendDateTime(out, loc.longTimeFormat, value, loc, depth + 1);
                    }
                }
                break;
            case 'a':
                if (StartsWithNoCase(pattern, i, "am/pm")) {
                    // Only the case of the first letter counts: "Am/pm" gives "AM".
                    const bool upper = std::isupper(static_cast<unsigned char>(ch));
                    out += c.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
                    n = 5;
                } else if (StartsWithNoCase(pattern, i, "a/p")) {
                    const bool upper = std::isupper(static_cast<unsigned char>(ch));
                    out += c.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
                    n = 3;
                } else if (StartsWithNoCase(pattern, i, "ampm")) {
                    out += c.hour < 12 ? loc.timeAMString : loc.timePMString;
                    n = 4;
                } else {
                    out += ch;
                    n = 1;
                }
                break;
            case '/':
                out += loc.dateSeparator;
                n = 1;
                break;
            case ':':
                out += loc.timeSeparator;
                n = 1;
                break;
            // Any other run, such as digits, spaces or punctuation, is copied as it stands.
            default:
                out += pattern.substr(i, n);
                break;
        }
        if (hourToken)
            lastWasHour = true;
        else if (lc != ' ' && lc != ':' && lc != '/' && std::isalpha(static_cast<unsigned char>(lc)))
            lastWasHour = false;
        i += n;
    }
}

// Reads an unsigned number at pos; false when there is none.
bool ScanNumber(const std::string& s, size_t& pos, int& value, int& digits) {
    const size_t start = pos;
    long v = 0;
    // At most 9 digits are read, so the value fits an int; a 10th digit is left in place for the
    // caller to fail on.
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && pos - start < 9) {
        v = v * 10 + (s[pos] - '0');
        ++pos;
    }
    digits = static_cast<int>(pos - start);
    value = static_cast<int>(v);
    return digits > 0;
}

// Only spaces are skipped; tabs end the skip.
void SkipBlanks(const std::string& s, size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
}

// Reads two or three numbers joined by the locale's date separator. Field order follows the first
// of y, m and d in the short date pattern, and month-day-year is used when none is there. A
// two-field date gets the year 2000.
bool ScanDate(const std::string& s, size_t& pos, const LocaleConventions& loc, DateTime& date) {
    int n[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    int count = 0;
    size_t p = pos;
    SkipBlanks(s, p);
    for (; count < 3; ++count) {
        if (!ScanNumber(s, p, n[count], digits[count])) return false;
        if (count == 2 || p >= s.size() || s[p] != loc.dateSeparator) {
            ++count;
            break;
        }
        ++p;
    }
    // A lone number is not a date, so "12" falls through to ScanTime.
    if (count < 2) return false;
    // Field order from the short date pattern: the first of y, m, d decides.
    char first = 'm';
    for (char ch : loc.shortDateFormat) {
        const char lc = Lower(ch);
        if (lc == 'y' || lc == 'm' || lc == 'd') {
            first = lc;
            break;
        }
    }
    int y = 0, m = 0, d = 0, yDigits = 4;
    const int thisYear = 2000;  // a two-field date needs a year; the caller's clock is not known here
    if (count == 3) {
        if (first == 'y') {
            y = n[0];
            yDigits = digits[0];
            m = n[1];
            d = n[2];
        } else if (first == 'd') {
            d = n[0];
            m = n[1];
            y = n[2];
            yDigits = digits[2];
        } else {
            m = n[0];
            d = n[1];
            y = n[2];
            yDigits = digits[2];
        }
    } else {
        y = thisYear;
        if (first == 'd') {
            d = n[0];
            m = n[1];
        } else {
            m = n[0];
            d = n[1];
        }
    }
    // Only a year written with one or two digits is moved: 49 becomes 2049 and 50 becomes 1950,
    // while "0049" stays the year 49.
    if (yDigits <= 2 && y < 100) y += y < 50 ? 2000 : 1900;
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return false;
    date = static_cast<double>(DaysFromCivil(y, m, d));
    // pos moves only on success, so a failed date leaves the text for the time parser.
    pos = p;
    return true;
}

// Reads h[:m[:s[.f]]] with an AM/PM marker either before or after it. For "1:30 pm", the parts are
// 1 and 30 and the marker after gives 2, so h is 13, and time is 48600000 ms over kMsPerDay.
bool ScanTime(const std::string& s, size_t& pos, const LocaleConventions& loc, double& time) {
    size_t p = pos;
    SkipBlanks(s, p);
    int part[4] = {0, 0, 0, 0}, digits = 0;
    int count = 0;
    // A leading AM/PM marker, as some locales write it.
    int ampm = 0;
    auto scanAmPm = [&](size_t& q) {
        SkipBlanks(s, q);
        if (!loc.timeAMString.empty() && s.compare(q, loc.timeAMString.size(), loc.timeAMString) == 0) {
            q += loc.timeAMString.size();
            return 1;
        }
        if (!loc.timePMString.empty() && s.compare(q, loc.timePMString.size(), loc.timePMString) == 0) {
            q += loc.timePMString.size();
            return 2;
        }
        if (StartsWithNoCase(s, q, "am")) {
            q += 2;
            return 1;
        }
        if (StartsWithNoCase(s, q, "pm")) {
            q += 2;
            return 2;
        }
        return 0;
    };
    ampm = scanAmPm(p);
    if (!ScanNumber(s, p, part[0], digits)) return false;
    count = 1;
    while (count < 3 && p < s.size() && s[p] == loc.timeSeparator) {
        ++p;
        if (!ScanNumber(s, p, part[count], digits)) return false;
        ++count;
    }
    // The fraction is read as a plain count of milliseconds, so a value above 999 fails at the
    // range check.
    if (count == 3 && p < s.size() && (s[p] == '.' || s[p] == loc.decimalSeparator)) {
        ++p;
        if (!ScanNumber(s, p, part[3], digits)) return false;
    }
    // A lone number is a time only with a marker after it, or with one before it, as in "pm 3".
    if (count < 2 && ampm == 0) {
        // A lone number is a time only with an AM/PM marker after it.
        size_t q = p;
        if (!scanAmPm(q)) return false;
    }
    // A marker after the time is read only when none came before it.
    if (ampm == 0) ampm = scanAmPm(p);
    int h = part[0];
    if (ampm) {
        // With a marker, the hour must be 1 to 12: 12 am becomes 0, and 12 pm stays 12.
        if (h > 12 || h == 0) return false;
        if (ampm == 1 && h == 12) h = 0;
        if (ampm == 2 && h < 12) h += 12;
    }
    if (h > 23 || part[1] > 59 || part[2] > 59 || part[3] > 999) return false;
    // The result is the fraction of a day, in [0, 1) once the range checks pass.
    time = (((h * 60.0 + part[1]) * 60.0 + part[2]) * 1000.0 + part[3]) / kMsPerDay;
    pos = p;
    return true;
}

}  // namespace

std::string FormatDateTime(const std::string& pattern, DateTime value, const LocaleConventions& loc) {
    std::string out;
    AppendDateTime(out, pattern, value, loc, 0);
    return out;
}

std::string DateTimeToStr(DateTime value, const LocaleConventions& loc) {
    return FormatDateTime("c", value, loc);
}

// Once a date is read, the text after it must be a time or nothing, and no fallback to a lone time
// is tried. A text holding only a time yields just the fraction of the day.
bool TryStrToDateTime(const std::string& text, DateTime& value, const LocaleConventions& loc) {
    const std::string s = Trim(text);
    if (s.empty()) return false;
    size_t pos = 0;
    DateTime date = 0;
    double time = 0;
    if (ScanDate(s, pos, loc, date)) {
        SkipBlanks(s, pos);
        if (pos < s.size()) {
            if (!ScanTime(s, pos, loc, time)) return false;
            SkipBlanks(s, pos);
        }
        if (pos != s.size()) return false;
        value = date + time;
        return true;
    }
    pos = 0;
    if (!ScanTime(s, pos, loc, time)) return false;
    SkipBlanks(s, pos);
    if (pos != s.size()) return false;
    value = time;
    return true;
}

}  // namespace volten
