// The savings journal: its lines, the days a booking lands on, compaction at
// start, and (on POSIX) a storm of kill -9 during bookings.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "config/IniFile.h"
#include "core/VirtualTime.h"
#include "power/Savings.h"
#include "power/SavingsChart.h"
#include "power/SavingsJournal.h"
#include "support/RecordingBalloons.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#endif

namespace volten {
namespace {

const std::int64_t kDay = DaysFromCivil(2026, 12, 13);

double Sum(const SavingsJournal& journal) {
    double sum = 0;
    for (const auto& [day, figures] : journal.Days()) sum = std::accumulate(figures.begin(), figures.end(), sum);
    return sum;
}

TEST(SavingsJournal, LinesReadBackWholeAndADamagedLineIsToldApart) {
    const JournalRecord record{kDay, SavingCause::kDimming, 0.0125};
    const std::string line = FormatJournalLine(record);
    EXPECT_EQ(line.substr(0, 31), "2026-12-13 dimming 0.012500000 ");
    EXPECT_EQ(ParseJournalLine(line), record);
    struct Case {
        const char* what;
        std::string line;
    } damaged[] = {
        {"a digit changed", std::string(line).replace(22, 1, "3")},
        {"cut short", line.substr(0, line.size() - 3)},
        {"no checksum", line.substr(0, 30)},
        {"empty", ""},
        {"an unknown cause", "2026-12-13 lamp 0.1 00000000"},
    };
    for (const Case& c : damaged) EXPECT_FALSE(ParseJournalLine(c.line)) << c.what;
    // A line cut short at the end of the text is dropped, never the lines before it.
    const std::string text =
        line + "\n" + "garbage\n" + FormatJournalLine({kDay, SavingCause::kSleep, 1}) + "\n" + line.substr(0, 20);
    EXPECT_EQ(ReadJournalText(text), (std::vector<JournalRecord>{record, {kDay, SavingCause::kSleep, 1}}));
}

// A booking lands on the local days of its span, in proportion.
TEST(SavingsJournal, BookingsLandOnTheLocalDaysOfTheirSpan) {
    test::TempDir dir;
    SavingsJournal journal(dir.File("Savings.journal"));
    journal.Open(kDay);
    const DateTime evening = kDay + 23.0 / 24;  // 23:00
    // Two hours across midnight: half on each day; back to front the same.
    journal.Book(SavingCause::kSleep, 2.0, evening, evening + 2.0 / 24);
    journal.Book(SavingCause::kMonitor, 1.0, evening + 2.0 / 24, evening);
    // A moment: its day.
    journal.Book(SavingCause::kDevices, 0.5, kDay + 0.5, kDay + 0.5);
    // Nothing, or not a number: nothing.
    journal.Book(SavingCause::kDevices, 0, kDay, kDay + 1);
    journal.Book(SavingCause::kDevices, NAN, kDay, kDay + 1);
    const auto& days = journal.Days();
    ASSERT_EQ(days.size(), 2u);
    const auto& first = days.at(kDay);
    const auto& second = days.at(kDay + 1);
    EXPECT_NEAR(first[static_cast<int>(SavingCause::kSleep)], 1.0, 1e-9);
    EXPECT_NEAR(second[static_cast<int>(SavingCause::kSleep)], 1.0, 1e-9);
    EXPECT_NEAR(first[static_cast<int>(SavingCause::kMonitor)], 0.5, 1e-9);
    EXPECT_NEAR(first[static_cast<int>(SavingCause::kDevices)], 0.5, 1e-9);
    EXPECT_NEAR(Sum(journal), 3.5, 1e-9);

    // Written, read again, compacted to a line a day and cause; days older
    // than two years are dropped at the start.
    journal.Book(SavingCause::kComputerOff, 4.0, kDay - 800, kDay - 800);
    journal.Flush();
    journal.Book(SavingCause::kSleep, 1.0, kDay + 0.25, kDay + 0.25);
    journal.Flush();
    SavingsJournal again(dir.File("Savings.journal"));
    again.Open(kDay + 1);
    EXPECT_NEAR(Sum(again), 4.5, 1e-9);
    EXPECT_NEAR(again.Days().at(kDay)[static_cast<int>(SavingCause::kSleep)], 2.0, 1e-9);
    EXPECT_EQ(ReadJournalText(test::ReadFile(dir.File("Savings.journal"))).size(), 5u);
}

// The account books into the journal by cause, and writes it at the store of
// the total, after it.
TEST(SavingsJournal, TheAccountBooksByCauseAndWritesAtTheStore) {
    test::TempDir dir;
    IniFile settings(dir.File("config.dll"));
    VirtualTime clock(kDay + 0.5);
    test::RecordingBalloons balloons;
    MainView view;
    Savings savings(settings, clock, balloons, view);
    SavingsJournal journal(dir.File("Savings.journal"));
    journal.Open(kDay);
    savings.KeepJournal(&journal);
    savings.CreditTick(3600000, 100, SavingCause::kDevices);
    savings.BookEnergySaving(40, false, "", kDay + 0.25, kDay + 0.5, SavingCause::kMonitor);
    EXPECT_EQ(test::ReadFile(dir.File("Savings.journal")), "") << "nothing before the store";
    savings.TimerSaveOptimizePowerTimer();
    const auto records = ReadJournalText(test::ReadFile(dir.File("Savings.journal")));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[0].kwh + records[1].kwh, savings.totalPower, 1e-9);
    EXPECT_NEAR(journal.Days().at(kDay)[static_cast<int>(SavingCause::kMonitor)], 6 * 3600 * 40 / 3.6e6, 1e-9);
}

// The chart's figures from a fixture journal: days and months stacked by
// cause, totals, the tip with the money, and the CSV.
TEST(SavingsChart, FiguresOfDaysMonthsTotalsTipAndCsv) {
    test::TempDir dir;
    const std::int64_t today = DaysFromCivil(2026, 3, 2);
    const std::int64_t feb28 = DaysFromCivil(2026, 2, 28), yearAgo = DaysFromCivil(2025, 3, 15);
    test::WriteFile(dir.File("Savings.journal"), FormatJournalLine({today, SavingCause::kMonitor, 0.5}) + "\n" +
                                                     FormatJournalLine({today, SavingCause::kSleep, 1.25}) + "\n" +
                                                     FormatJournalLine({feb28, SavingCause::kDimming, 0.125}) + "\n" +
                                                     FormatJournalLine({yearAgo, SavingCause::kComputerOff, 2}) + "\n");
    SavingsJournal journal(dir.File("Savings.journal"));
    journal.Open(today);
    const SavingsChart chart(journal.Days(), today);

    const std::vector<ChartBar> days = chart.LastDays();
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days.back().label, "03-02");
    EXPECT_EQ(days[27].label, "02-28");
    EXPECT_DOUBLE_EQ(days.back().Sum(), 1.75);
    EXPECT_DOUBLE_EQ(days.back().kwh[static_cast<int>(SavingCause::kSleep)], 1.25);
    EXPECT_DOUBLE_EQ(days[27].kwh[static_cast<int>(SavingCause::kDimming)], 0.125);
    EXPECT_DOUBLE_EQ(days[28].Sum(), 0);

    const std::vector<ChartBar> months = chart.LastMonths();
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front().label, "2025-04");
    EXPECT_EQ(months.back().label, "2026-03");
    EXPECT_DOUBLE_EQ(months.back().Sum(), 1.75);
    EXPECT_DOUBLE_EQ(months[10].Sum(), 0.125);
    EXPECT_DOUBLE_EQ(months.front().Sum(), 0) << "March 2025 is outside the twelve months";

    const SavingsJournal::DayFigures totals = chart.Totals();
    EXPECT_DOUBLE_EQ(totals[static_cast<int>(SavingCause::kComputerOff)], 2);
    EXPECT_DOUBLE_EQ(totals[static_cast<int>(SavingCause::kMonitor)], 0.5);

    EXPECT_EQ(SavingsChart::Tip(days.back(), 0.6, LocaleConventions::ZhCn()), "03-02：1.7500 千瓦时，约 1.05 元");
    const std::string csv = chart.Csv();
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "日期,关闭显示器,关闭设备,关机,待机或休眠,调暗屏幕,合计");
    EXPECT_NE(csv.find("2026-03-02,0.500000,0.000000,0.000000,1.250000,0.000000,1.750000\r\n"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("2025-03-15,"), std::string::npos);
}

// Which bar a point is over, as both windows ask it: ten bars of 10 from 40.
TEST(SavingsChart, BarUnderAPoint) {
    struct Case {
        double x;
        std::size_t count;
        int bar;
    };
    const Case cases[] = {
        {40, 10, 0}, {49.9, 10, 0}, {50, 10, 1}, {139.9, 10, 9}, {140, 10, -1}, {39.9, 10, -1}, {90, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavingsChart::BarAt(c.x, 40, 100, c.count), c.bar) << c.x << " of " << c.count;
}

#ifndef _WIN32
// A program killed at any moment while it books and stores leaves a journal
// that reads, and that never holds more than the stored total.
TEST(SavingsJournal, AKillStormLeavesAJournalThatReadsAndSumsToNoMoreThanTheTotal) {
    test::TempDir dir;
    std::mt19937 random(12345);
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            IniFile settings(dir.File("config.dll"));
            VirtualTime clock(kDay + round * 0.1);
            test::RecordingBalloons balloons;
            MainView view;
            Savings savings(settings, clock, balloons, view);
            savings.totalPower = settings.ReadFloat("Options", "TotalPower", 0);
            SavingsJournal journal(dir.File("Savings.journal"));
            journal.Open(kDay);
            savings.KeepJournal(&journal);
            for (;;) {
                savings.CreditTick(60000, 100, static_cast<SavingCause>(random() % kSavingCauseCount));
                clock.Advance(60000);
                savings.TimerSaveOptimizePowerTimer();
            }
        }
        usleep(2000 + random() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
    }
    const double total = IniFile(dir.File("config.dll")).ReadFloat("Options", "TotalPower", 0);
    SavingsJournal journal(dir.File("Savings.journal"));
    journal.Open(kDay + 5);
    EXPECT_GT(total, 0);
    EXPECT_GT(Sum(journal), 0);
    EXPECT_LE(Sum(journal), total + 1e-9);
}
#endif

}  // namespace
}  // namespace volten
