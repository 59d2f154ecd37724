#pragma once
// What the "节能记录" window shows over one fixture journal, whichever toolkit
// draws it: the Qt window's tests and the Win32 window's tests check these
// same cells and export line.
#include <cstdint>
#include <string>

#include "core/DateTime.h"
#include "power/SavingsJournal.h"

namespace volten::test {

inline constexpr double kSavingsRate = 0.6;
inline std::int64_t SavingsToday() {
    return DaysFromCivil(2026, 12, 13);
}
// Today's monitor saving and a standby forty days back, outside the 30 days.
inline std::string SavingsFixtureJournal() {
    const std::int64_t today = SavingsToday();
    return FormatJournalLine({today, SavingCause::kMonitor, 1.5}) + "\n" +
           FormatJournalLine({today - 40, SavingCause::kSleep, 2}) + "\n";
}

struct SavingsCell {
    const char* why;
    bool months;
    int row, column;
    const char* text;
};
// 30 day rows (or 12 month rows), then the totals over every day.
inline constexpr int kSavingsDayRows = 31, kSavingsMonthRows = 13;
inline constexpr SavingsCell kSavingsCells[] = {
    {"today is the last day", false, 29, 0, "12-13"},
    {"today's monitor saving", false, 29, 1, "1.5000"},
    {"the money at the rate", false, 29, 7, "0.90"},
    {"a day without savings", false, 0, 6, "0.0000"},
    {"the totals hold every day", false, 30, 4, "2.0000"},
    {"the totals' label", false, 30, 0, "全部记录合计"},
    {"this month is the last month", true, 11, 0, "2026-12"},
    {"the standby falls in last month", true, 10, 4, "2.0000"},
    {"a month's sum", true, 11, 6, "1.5000"},
};
inline constexpr const char* kSavingsLastBarTip = "12-13：1.5000 千瓦时，约 0.90 元";
// Today's line of the CSV, with points whatever the locale.
inline constexpr const char* kSavingsCsvToday = "2026-12-13,1.500000,0.000000,0.000000,0.000000,0.000000,1.500000\r\n";

}  // namespace volten::test
