/*
 * Turns the journal's map of kWh per day and cause into what the records window shows: bars for
 * the last 30 days or 12 months, per-cause totals, table rows, tip text, a screen-reader summary
 * and a CSV of every day. The chart holds only a reference to the map and today's day number, so
 * each call reads the map as it is at that moment and nothing is cached. LastDays or LastMonths
 * build the bars. TableRows, Tip, Summary and BarAt then work from those bars, while Totals and
 * Csv go over the whole map.
 */
#include "power/SavingsChart.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <numeric>

#include "config/IniFileDisk.h"

namespace volten {
namespace {

// Adds cause by cause, so the sum keeps the split by cause that the stacked bars and the table
// columns need.
void AddTo(SavingsJournal::DayFigures& sum, const SavingsJournal::DayFigures& more) {
    for (int c = 0; c < kSavingCauseCount; ++c) sum[c] += more[c];
}

// With a point, whatever the process's locale.
std::string Fixed(double value, int digits) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

double ChartBar::Sum() const {
    return std::accumulate(kwh.begin(), kwh.end(), 0.0);
}

// Builds kDays bars, from today - 29 through today. A day with no journal entry keeps its zeroed
// figures, so a gap shows as an empty bar instead of being left out.
std::vector<ChartBar> SavingsChart::LastDays() const {
    std::vector<ChartBar> bars;
    for (std::int64_t day = today_ - kDays + 1; day <= today_; ++day) {
        const CivilDateTime c = DecodeDateTime(static_cast<DateTime>(day));
        char label[16];
        std::snprintf(label, sizeof label, "%02d-%02d", c.month, c.day);
        ChartBar bar{label, {}};
        if (const auto it = days_.find(day); it != days_.end()) bar.kwh = it->second;
        bars.push_back(bar);
    }
    return bars;
}

std::vector<ChartBar> SavingsChart::LastMonths() const {
    const CivilDateTime now = DecodeDateTime(static_cast<DateTime>(today_));
    std::vector<ChartBar> bars;
    // Counts back from 11 months ago to this month. A month below 1 wraps into the year before: in
    // month 3, back 11 gives -8, which becomes month 4 of the previous year.
    for (int back = kMonths - 1; back >= 0; --back) {
        int year = now.year, month = now.month - back;
        while (month < 1) {
            month += 12;
            --year;
        }
        char label[16];
        std::snprintf(label, sizeof label, "%04d-%02d", year, month);
        ChartBar bar{label, {}};
        const std::int64_t first = DaysFromCivil(year, month, 1);
        const std::int64_t end = first + DaysInMonth(year, month);
        // The map is ordered by day, so lower_bound finds the month's first recorded day, and the
        // loop stops at the first day of the next month, since end is one past the month's last
        // day.
        for (auto it = days_.lower_bound(first); it != days_.end() && it->first < end; ++it) AddTo(bar.kwh, it->second);
        bars.push_back(bar);
    }
    return bars;
}

// Sums every day in the map, not only the bars shown, so this matches the days the CSV holds.
SavingsJournal::DayFigures SavingsChart::Totals() const {
    SavingsJournal::DayFigures sum{};
    for (const auto& [day, figures] : days_) AddTo(sum, figures);
    return sum;
}

std::string SavingsChart::Tip(const ChartBar& bar, double rate, const LocaleConventions& loc) {
    const double kwh = bar.Sum();
    return bar.label + "：" + FormatFloat("#,##0.0000", kwh, loc) + " 千瓦时，约 " +
           FormatFloat("#,##0.00", kwh * rate, loc) + " 元";
}

// Writes only days the map holds, in ascending day order, each row ending with the sum of its
// causes and a CRLF. The cause columns follow the enum order, the same order as the DayFigures
// indices.
std::string SavingsChart::Csv() const {
    // The figures with a point and no grouping, as spreadsheets read CSV everywhere.
    std::string csv = "日期";
    for (int c = 0; c < kSavingCauseCount; ++c) csv += std::string(",") + SavingCauseName(static_cast<SavingCause>(c));
    csv += ",合计\r\n";
    for (const auto& [day, figures] : days_) {
        csv += JournalDay(day);
        for (double kwh : figures) csv += "," + Fixed(kwh, 6);
        csv += "," + Fixed(std::accumulate(figures.begin(), figures.end(), 0.0), 6) + "\r\n";
    }
    return csv;
}

// Any std::exception from the replacing write becomes false, so a failed export never throws into
// the window.
bool SavingsChart::ExportCsv(const std::string& path) const {
    try {
        ReplaceSettingsFile(path, "\xEF\xBB\xBF" + Csv());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Eight columns: the date, one per cause, the sum and the money. TableRows puts the same count of
// cells in each row.
std::vector<std::string> SavingsChart::TableHeaders() {
    std::vector<std::string> headers{"日期"};
    for (int c = 0; c < kSavingCauseCount; ++c)
        headers.push_back(std::string(SavingCauseName(static_cast<SavingCause>(c))) + "（千瓦时）");
    headers.push_back("合计（千瓦时）");
    headers.push_back("约合（元）");
    return headers;
}

std::vector<std::vector<std::string>> SavingsChart::TableRows(const std::vector<ChartBar>& bars, double rate,
                                                              const LocaleConventions& loc) const {
    std::vector<std::vector<std::string>> rows;
    // Each row holds the label, each cause at four decimals, their sum, and that sum times rate as
    // money at two decimals.
    const auto put = [&](const std::string& label, const SavingsJournal::DayFigures& kwh) {
        std::vector<std::string> row{label};
        for (double v : kwh) row.push_back(FormatFloat("#,##0.0000", v, loc));
        const double sum = std::accumulate(kwh.begin(), kwh.end(), 0.0);
        row.push_back(FormatFloat("#,##0.0000", sum, loc));
        row.push_back(FormatFloat("#,##0.00", sum * rate, loc));
        rows.push_back(std::move(row));
    };
    for (const ChartBar& bar : bars) put(bar.label, bar.kwh);
    // The last row comes from Totals over the whole journal, not from the bars above it, so with
    // 30 day bars it can exceed their total.
    put("全部记录合计", Totals());
    return rows;
}

const char* SavingsChart::Description(bool months) {
    return months ? "最近12个月每月的节能量，按原因分段" : "最近30天每天的节能量，按原因分段";
}

std::string SavingsChart::Summary(bool months, const std::vector<ChartBar>& bars, const LocaleConventions& loc) {
    double sum = 0;
    for (const ChartBar& bar : bars) sum += bar.Sum();
    return std::string(Description(months)) + "：共 " + FormatFloat("#,##0.0000", sum, loc) + " 千瓦时";
}

// With left 44, width 548 and 30 bars, each slot is about 18.27 wide, so x 100 gives (100 - 44) /
// 18.27 ≈ 3.07, which is bar 3. The clamp keeps rounding near the right edge within 0..count-1.
// Only x is checked; a caller must test y itself.
int SavingsChart::BarAt(double x, double left, double width, std::size_t count) {
    if (count == 0 || width <= 0 || x < left || x >= left + width) return -1;
    const int i = static_cast<int>((x - left) / (width / static_cast<double>(count)));
    return std::clamp(i, 0, static_cast<int>(count) - 1);
}

}  // namespace volten
