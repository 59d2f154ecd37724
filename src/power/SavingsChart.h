#pragma once
// The figures of the "节能记录" window, from the savings journal: the last 30
// days and the last 12 months as bars stacked by cause, the totals per cause,
// the tip of a bar (kWh and the money at the present rate) and the CSV export.
#include <array>
#include <cstddef>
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
    // Writes the CSV to path (UTF-8 with its byte order mark, which
    // spreadsheets take as the sign of UTF-8) in one replace; false when it cannot.
    bool ExportCsv(const std::string& path) const;

    // The table beside the bars: its column headers, then one row a bar
    // (label, kWh per cause, their sum, the money at rate) and the row of
    // totals over every day of the journal last.
    static std::vector<std::string> TableHeaders();
    std::vector<std::vector<std::string>> TableRows(const std::vector<ChartBar>& bars, double rate,
                                                    const LocaleConventions& loc) const;
    // What the bars show, for screen readers.
    static const char* Description(bool months);
    // The bars in one sentence for a screen reader: what they show and their sum,
    // "最近30天每天的节能量，按原因分段：共 1.5000 千瓦时".
    static std::string Summary(bool months, const std::vector<ChartBar>& bars, const LocaleConventions& loc);
    // The bar under x of bars drawn side by side from left over width; -1 outside.
    static int BarAt(double x, double left, double width, std::size_t count);

    struct Rgb {
        std::uint8_t r, g, b;
    };
    // Each cause's colour in the bars and the legend.
    static constexpr std::array<Rgb, kSavingCauseCount> kCauseColors{
        {{0x2e, 0x8b, 0x57}, {0x46, 0x82, 0xb4}, {0x70, 0x70, 0x70}, {0x8a, 0x5c, 0xc2}, {0xe0, 0x9a, 0x20}}};

private:
    const std::map<std::int64_t, SavingsJournal::DayFigures>& days_;
    std::int64_t today_;
};

}  // namespace volten
