#pragma once
// The savings account's history: every credit is also booked, by local day and
// by what earned it, into a journal beside the settings. One record a line in
// plain UTF-8 text, "2026-12-13 monitor 0.012500000 1a2b3c4d" (the day, the
// cause, the kWh booked, and a CRC-32 of what comes before it), so that a line
// cut short by a killed program is told from a whole one. The journal is read
// and written back compacted (one line a day and cause, two years at most)
// when the program starts; bookings are appended at each store of the total,
// after it. The total stays the account of record: the journal never changes
// it, and a missing or damaged journal never stops the program.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"

namespace volten {

enum class SavingCause { kMonitor, kDevices, kComputerOff, kSleep, kDimming };
inline constexpr int kSavingCauseCount = 5;

// The cause's word in the journal ("monitor") and its name in the window ("关闭显示器").
const char* SavingCauseKey(SavingCause cause);
const char* SavingCauseName(SavingCause cause);

struct JournalRecord {
    std::int64_t day = 0;  // local days since 1899-12-30
    SavingCause cause = SavingCause::kMonitor;
    double kwh = 0;
    bool operator==(const JournalRecord&) const = default;
};

// "2026-12-13": a day as the journal and its CSV write it.
std::string JournalDay(std::int64_t day);
std::string FormatJournalLine(const JournalRecord& record);
// A whole, valid line (without its line end); nothing for anything else.
std::optional<JournalRecord> ParseJournalLine(std::string_view line);
// The records of a journal's text, in order; a damaged line is skipped.
std::vector<JournalRecord> ReadJournalText(std::string_view text);

class SavingsJournal {
public:
    static constexpr const char* kFileName = "Savings.journal";
    // Days kept before today: two years.
    static constexpr std::int64_t kKeptDays = 731;

    explicit SavingsJournal(std::string path) : path_(std::move(path)) {}

    // Reads the file and writes it back compacted, keeping the days from two
    // years before today on. Nothing fails: what cannot be read is not there.
    void Open(std::int64_t today);
    // Books kwh earned between from and to (local date-times, either order)
    // on the local days of that span, in proportion to the time on each.
    void Book(SavingCause cause, double kwh, DateTime from, DateTime to);
    // Appends what was booked since the last flush.
    void Flush();

    // kWh per local day and cause, what is not yet flushed included.
    using DayFigures = std::array<double, kSavingCauseCount>;
    const std::map<std::int64_t, DayFigures>& Days() const { return days_; }
    const std::string& Path() const { return path_; }

private:
    void Add(std::int64_t day, SavingCause cause, double kwh);

    std::string path_;
    std::map<std::int64_t, DayFigures> days_;
    std::vector<JournalRecord> pending_;
    bool newlineFirst_ = false;
};

}  // namespace volten
