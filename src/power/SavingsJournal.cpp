/*
 * Keeps the journal of savings by day and cause. FormatJournalLine builds each line with a
 * checksum, ParseJournalLine checks it back, and ReadJournalText reads only lines that end in a
 * line end. SavingsJournal::Open loads the file into days_, drops days older than kKeptDays and
 * rewrites the file with one line per day and cause. Book splits each credit over the local days
 * of its span, into both days_ and pending_, and Flush appends pending_ to the file. So days_
 * includes unflushed bookings, and several lines for one day and cause are summed when read.
 */
#include "power/SavingsJournal.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "config/IniFileDisk.h"

namespace volten {
namespace {

// Both tables are indexed by the SavingCause value, so their order must follow the enum: monitor,
// devices, off, sleep, dimming.
constexpr const char* kKeys[kSavingCauseCount] = {"monitor", "devices", "off", "sleep", "dimming"};
constexpr const char* kNames[kSavingCauseCount] = {"关闭显示器", "关闭设备", "关机", "待机或休眠", "调暗屏幕"};

// Bitwise CRC-32 in reflected form. The term 0u - (crc & 1u) is all ones when the low bit is set
// and zero otherwise, so the polynomial is XORed in without a branch.
std::uint32_t Crc32(std::string_view text) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// "2026-12-13 monitor 0.012500000": the part the checksum covers.
std::string Body(const JournalRecord& r) {
    // Nine decimals and a point whatever the locale, so the same record always gives the same text
    // and therefore the same checksum.
    std::string body = JournalDay(r.day) + " " + kKeys[static_cast<int>(r.cause)] + " ";
    // The point, whatever the process's locale.
    char number[64];
    const auto [end, ec] = std::to_chars(number, number + sizeof number, r.kwh, std::chars_format::fixed, 9);
    // On a to_chars error the number is left empty, and ParseJournalLine later rejects that line
    // because from_chars finds no digits.
    body.append(number, ec == std::errc() ? end : number);
    return body;
}

}  // namespace

const char* SavingCauseKey(SavingCause cause) {
    return kKeys[static_cast<int>(cause)];
}

const char* SavingCauseName(SavingCause cause) {
    return kNames[static_cast<int>(cause)];
}

// Treats the day count as a DateTime with no time part and prints it zero-padded, so text order
// matches day order.
std::string JournalDay(std::int64_t day) {
    const CivilDateTime c = DecodeDateTime(static_cast<DateTime>(day));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

std::string FormatJournalLine(const JournalRecord& record) {
    const std::string body = Body(record);
    char crc[16];
    // One space and then eight lowercase hex digits: exactly the nine chars ParseJournalLine
    // expects after the last space.
    std::snprintf(crc, sizeof crc, " %08x", Crc32(body));
    return body + crc;
}

std::optional<JournalRecord> ParseJournalLine(std::string_view line) {
    // "YYYY-MM-DD key number crc"
    const size_t crcAt = line.rfind(' ');
    // The checksum field must be exactly the last nine chars, space included, which rejects a line
    // cut anywhere inside its checksum.
    if (crcAt == std::string_view::npos || line.size() - crcAt != 9) return std::nullopt;
    std::uint32_t crc = 0;
    const auto crcText = line.substr(crcAt + 1);
    // from_chars in base 16 must use all eight chars. The checksum is then compared over
    // everything before the space, so a line cut in its number or key fails here.
    if (std::from_chars(crcText.data(), crcText.data() + crcText.size(), crc, 16).ptr != crcText.data() + 8)
        return std::nullopt;
    const std::string_view body = line.substr(0, crcAt);
    if (Crc32(body) != crc) return std::nullopt;
    int y = 0, m = 0, d = 0;
    char key[16] = {};
    // At least 12 chars: the 10-char date, a space and one key char. The day is checked against
    // DaysInMonth, so a month-2 day 30 is rejected.
    if (body.size() < 12 || std::sscanf(std::string(body.substr(0, 10)).c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 ||
        m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return std::nullopt;
    const size_t keyEnd = body.find(' ', 11);
    // A key of 16 or more chars is rejected before the lookup, matching the size of key.
    if (keyEnd == std::string_view::npos || keyEnd - 11 >= sizeof key) return std::nullopt;
    const std::string_view keyText = body.substr(11, keyEnd - 11);
    int cause = -1;
    for (int i = 0; i < kSavingCauseCount; ++i)
        if (keyText == kKeys[i]) cause = i;
    if (cause < 0) return std::nullopt;
    const std::string_view number = body.substr(keyEnd + 1);
    double kwh = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), kwh);
    // The rest of the body must be one finite, non-negative number, so text such as "1.5x", "nan",
    // "inf" or "-1" is rejected.
    if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() || !std::isfinite(kwh) || kwh < 0)
        return std::nullopt;
    return JournalRecord{DaysFromCivil(y, m, d), static_cast<SavingCause>(cause), kwh};
}

std::vector<JournalRecord> ReadJournalText(std::string_view text) {
    std::vector<JournalRecord> records;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // A last line without its line end was cut short.
        if (end == std::string_view::npos) break;
        // A bad line is skipped and reading goes on with the next one.
        if (auto r = ParseJournalLine(text.substr(start, end - start))) records.push_back(*r);
        start = end + 1;
    }
    return records;
}

void SavingsJournal::Open(std::int64_t today) {
    days_.clear();
    pending_.clear();
    newlineFirst_ = false;
    std::string text;
    if (ReadSettingsFile(path_, text))
        for (const JournalRecord& r : ReadJournalText(text)) Add(r.day, r.cause, r.kwh);
    // Keeps the days from today - kKeptDays on: with today 1000, day 269 is kept and day 268 and
    // earlier are dropped.
    days_.erase(days_.begin(), days_.lower_bound(today - kKeptDays));
    std::string compacted;
    for (const auto& [day, figures] : days_)
        for (int c = 0; c < kSavingCauseCount; ++c)
            if (figures[c] > 0) compacted += FormatJournalLine({day, static_cast<SavingCause>(c), figures[c]}) + '\n';
    // No write happens when the compacted text equals the file byte for byte, which includes an
    // empty or unreadable file with no records.
    if (compacted == text) return;
    try {
        ReplaceSettingsFile(path_, compacted);
    } catch (const std::exception&) {
        // The next start tries again; bookings are appended meanwhile, on a
        // line of their own after a line that was cut short.
        newlineFirst_ = !text.empty() && text.back() != '\n';
    }
}

void SavingsJournal::Book(SavingCause cause, double kwh, DateTime from, DateTime to) {
    // !(kwh > 0) also rejects NaN; infinite amounts are rejected by the second test.
    if (!(kwh > 0) || !std::isfinite(kwh)) return;
    if (to < from) std::swap(from, to);
    const double span = to - from;
    const std::int64_t first = static_cast<std::int64_t>(std::floor(from));
    const std::int64_t last = static_cast<std::int64_t>(std::floor(to));
    // A span of no length, or longer than the kept days, lands on its last day.
    if (!(span > 0) || last - first > kKeptDays) {
        Add(last, cause, kwh);
        pending_.push_back({last, cause, kwh});
        return;
    }
    for (std::int64_t day = first; day <= last; ++day) {
        // Each day gets its share of the span. From 10.75 to 11.25 with 1 kWh, day 10 gets (11 -
        // 10.75) / 0.5 = 0.5 and day 11 gets 0.5. A span ending exactly at 11.0 gives day 11 a
        // zero share, which the next line skips.
        const double part = (std::min<double>(to, day + 1) - std::max<double>(from, day)) / span * kwh;
        if (!(part > 0)) continue;
        Add(day, cause, part);
        pending_.push_back({day, cause, part});
    }
}

void SavingsJournal::Flush() {
    if (pending_.empty()) return;
    // One line a day and cause for what came since the last flush.
    std::map<std::pair<std::int64_t, int>, double> sums;
    // The map orders the sums by day, then cause, and merges bookings on the same day and cause.
    for (const JournalRecord& r : pending_) sums[{r.day, static_cast<int>(r.cause)}] += r.kwh;
    std::string lines = newlineFirst_ ? "\n" : "";
    for (const auto& [key, kwh] : sums)
        lines += FormatJournalLine({key.first, static_cast<SavingCause>(key.second), kwh}) + '\n';
    // What cannot be written is missing from the history, never counted twice.
    if (AppendToFile(path_, lines)) newlineFirst_ = false;
    // pending_ is cleared even when the append fails; days_ still holds those figures for the rest
    // of the run.
    pending_.clear();
}

void SavingsJournal::Add(std::int64_t day, SavingCause cause, double kwh) {
    // A day seen for the first time gets a value-initialized array, all zeros, before the add.
    days_[day][static_cast<int>(cause)] += kwh;
}

}  // namespace volten
