#pragma once
// The figures of the "节能记录" window, from the savings journal: the last 30
// days and the last 12 months as bars stacked by cause, the totals per cause,
// the tip of a bar (kWh and the money at the present rate) and the CSV export.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/Locale.h"
#include "power/SavingsJournal.h"

namespace volten {

struct ChartBar {
    std::string label;  // "12-13" for a day, "2026-12" for a month
    SavingsJournal::DayFigures kwh{};
    double Sum() const;
};

class SavingsChart {
public:
    static constexpr const char* kCaption = "节能记录";
    static constexpr const char* kEstimateNote = "图中数字是本软件按自己的规则估算的节能量，仅供参考。";
    static constexpr int kDays = 30;
    static constexpr int kMonths = 12;

    SavingsChart(const std::map<std::int64_t, SavingsJournal::DayFigures>& days, std::int64_t today)
        : days_(days), today_(today) {}

    // Oldest first, today (this month) last.
    std::vector<ChartBar> LastDays() const;
    std::vector<ChartBar> LastMonths() const;
    // Every day the journal holds, per cause.
    SavingsJournal::DayFigures Totals() const;
    // "12-13：0.0125 千瓦时，约 0.01 元", with the figures in the program's conventions.
    static std::string Tip(const ChartBar& bar, double rate, const LocaleConventions& loc);
    // One line a day, oldest first: "日期,关闭显示器,…,合计" then "2026-12-13,0.012500,…".
    std::string Csv() const;

private:
    const std::map<std::int64_t, SavingsJournal::DayFigures>& days_;
    std::int64_t today_;
};

}  // namespace volten
