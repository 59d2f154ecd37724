// The savings journal over any file, as the program reads it at start: the
// records of whole, valid lines only, each written again to the same line;
// the chart's figures and CSV from whatever was read.
#include <cmath>

#include "FuzzFile.h"
#include "power/SavingsChart.h"
#include "power/SavingsJournal.h"

using namespace volten;
using volten::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    std::map<std::int64_t, SavingsJournal::DayFigures> days;
    for (const JournalRecord& r : ReadJournalText(text)) {
        Check(std::isfinite(r.kwh) && r.kwh >= 0, "a record holds a finite, non-negative amount");
        const std::string line = FormatJournalLine(r);
        const auto again = ParseJournalLine(line);
        Check(again.has_value(), "a record written reads back");
        Check(again->day == r.day && again->cause == r.cause, "a record reads back on its day and cause");
        Check(line.find('\n') == std::string::npos, "a record is one line");
        days[r.day][static_cast<int>(r.cause)] += r.kwh;
    }
    if (days.empty()) return 0;
    const SavingsChart chart(days, days.rbegin()->first);
    Check(chart.LastDays().size() == SavingsChart::kDays, "thirty days");
    Check(chart.LastMonths().size() == SavingsChart::kMonths, "twelve months");
    const std::string csv = chart.Csv();
    std::size_t lines = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++lines;
    Check(lines == days.size() + 1, "the CSV has its heading and a line a day");
    return 0;
}
