/*
 * Tests the energy-savings bookkeeping: the power model that turns a total rating and the leave
 * and close-windows times into an optimized wattage and a life-extension percent, the figures the
 * main view shows, bookings with their balloon reports, the minute store to the settings file, the
 * standby catch-up, and bookings under edited ratings. The fixture wires one Savings to a settings
 * file in a temporary folder, a virtual clock the tests jump forward, a balloon recorder and a
 * main view whose saved fields are read back. Tests set Savings' public fields, call its booking
 * and timer methods, then check totalPower, the view, the recorded balloons and the file. A credit
 * sets savingsDirty, and that mark is what lets the next store write.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include "core/VirtualTime.h"
#include "power/Savings.h"
#include "support/RecordingBalloons.h"
#include "support/TempDir.h"

namespace volten {
namespace {

// A saved-energy figure as the main window shows it.
std::string Figure(double value) {
    // The pattern gives thousands grouping and four decimals under the zh-CN conventions, so
    // 1234.5 reads "1,234.5000" and 0.0016667 reads "0.0017".
    return FormatFloat("#,##0.0000", value, LocaleConventions::ZhCn());
}

// Each test gets a fresh set of these members; savings is declared last, so it is built after
// everything it is given.
struct SavingsFixture : ::testing::Test {
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    VirtualTime clock{EncodeDateTime({2026, 12, 12, 8, 0, 0, 0})};
    test::RecordingBalloons balloons;
    MainView view;
    Savings savings{settings, clock, balloons, view};
};

// Each row pairs ratings and the two times with the expected optimized wattage and the life
// percent at two decimals; the 0/0 and 999/999 desktop rows share the wattage 241 but differ in
// percent.
TEST(PowerModel, OptimizedPowerAndLifeExtensionTable) {
    const LocaleConventions zh = LocaleConventions::ZhCn();
    struct Case {
        PowerRatings ratings;
        int leaveTime, closeWindowsTime;
        int optimized;
        const char* life;
    } cases[] = {
        {PowerRatings::Desktop(), 10, 15, 204, "19.20"},
        {PowerRatings::Desktop(), 5, 15, 200, "20.20"},
        {PowerRatings::Desktop(), 10, 30, 216, "13.60"},
        {PowerRatings::Desktop(), 15, 60, 228, "8.80"},
        {PowerRatings::Desktop(), 0, 0, 241, "3.50"},
        {PowerRatings::Desktop(), 999, 999, 241, "3.40"},
        {PowerRatings::Desktop(), 1, 1, 167, "33.80"},
        {PowerRatings::Battery(), 10, 15, 53, "19.20"},
        // Ratings edited in the file: the sum and the figure stay within an int.
        {{60, 20, 45, 20, 15, 10, INT_MAX}, 10, 15, 1754494139, "19.20"},
        {{60, 20, 45, 20, 15, 10, 2147483000}, 10, -1, INT_MAX, "-15635822.44"},
        {{-60, -20, -45, -20, -15, -10, INT_MIN}, 10, -1, INT_MIN, "-15635822.44"},
    };
    for (const auto& c : cases) {
        // The streamed times label a failing row.
        EXPECT_EQ(OptimizedPower(c.ratings.Total(), c.leaveTime, c.closeWindowsTime), c.optimized)
            << c.leaveTime << "/" << c.closeWindowsTime;
        EXPECT_EQ(FormatFixed(ProlongLifePercent(c.ratings.Total(), c.leaveTime, c.closeWindowsTime), 2, zh), c.life)
            << c.leaveTime << "/" << c.closeWindowsTime;
    }
    EXPECT_EQ(PowerRatings::Desktop().Total(), 250);
    EXPECT_EQ(PowerRatings::Battery().Total(), 65);
    // The edited rows add 170 to INT_MAX, and Total() stops at INT_MAX (or INT_MIN for the
    // negative row) instead of wrapping.
    EXPECT_EQ((PowerRatings{60, 20, 45, 20, 15, 10, INT_MAX}.Total()), INT_MAX);
    EXPECT_EQ((PowerRatings{-60, -20, -45, -20, -15, -10, INT_MIN}.Total()), INT_MIN);
    // A total rating of 0 (only by editing the file) shows 0 and 0.00.
    EXPECT_EQ(OptimizedPower(0, 10, 15), 0);
    EXPECT_EQ(FormatFixed(ProlongLifePercent(0, 10, 15), 2, zh), "0.00");
}

// Money is total times rate: 1234.5 × 0.6 = 740.7.
TEST_F(SavingsFixture, FiguresFollowTotalAndRate) {
    savings.totalPower = 1234.5;
    savings.rate = 0.6;
    savings.ShowSavings();
    EXPECT_EQ(Figure(view.savedKwh), "1,234.5000");
    EXPECT_EQ(Figure(view.savedMoney), "740.7000");
    EXPECT_EQ(Figure(view.savedOil), "33.7119");
    EXPECT_EQ(Figure(view.savedCO2), "30.8251");
    // Doubling the rate doubles money to 1481.4 and also the oil figure, 33.7119 to 67.4238, so
    // oil follows the rate as well as the total.
    savings.rate = 1.2;
    savings.ShowSavings();
    EXPECT_EQ(Figure(view.savedMoney), "1,481.4000");
    EXPECT_EQ(Figure(view.savedOil), "67.4238");
}

// Every booking adds watts × seconds / 3 600 000 kWh to totalPower, but a balloon appears only
// from 5 seconds on: 40 W for 4 s adds about 4.4e-5 kWh with no report. The 5.999 s row expects
// the 5 s amount, so the span counts in whole seconds.
TEST_F(SavingsFixture, BookingsReportOnlyFromTheThreshold) {
    const DateTime off = clock.Now();
    const DateTime sec = 1.0 / 86400;
    struct Case {
        int watts;
        double seconds;
        bool reported;
        double kwh;
    } cases[] = {
        {40, 4, false, 40 * 4 / 3600000.0}, {40, 5, true, 40 * 5 / 3600000.0}, {40, 5.999, true, 40 * 5 / 3600000.0}};
    for (const auto& c : cases) {
        balloons.shown.clear();
        const double before = savings.totalPower;
        // Order of the two moments does not matter.
        const double e = savings.BookEnergySaving(c.watts, true, "关闭显示器", off, off + c.seconds * sec, SavingCause::kMonitor);
        EXPECT_NEAR(e, c.kwh, 1e-12);
        EXPECT_NEAR(savings.totalPower - before, c.kwh, 1e-12);
        EXPECT_EQ(balloons.shown.size(), c.reported ? 1u : 0u) << c.seconds;
    }
    balloons.shown.clear();
    savings.rate = 0.6;
    // Moments given in reverse, 1800 s at 40 W: 40 × 1800 / 3 600 000 = 0.02 kWh, and 0.02 × 0.6 =
    // 0.012 for the money, as the balloon text shows.
    savings.BookEnergySaving(40, true, "关闭显示器", off + 1800 * sec, off, SavingCause::kMonitor);
    ASSERT_EQ(balloons.shown.size(), 1u);
    EXPECT_EQ(balloons.shown[0].first, "节能报告");
    EXPECT_EQ(balloons.shown[0].second, "通过关闭显示器，沃腾星软件为您：\r\n节省电能:0.0200度,节省电费:0.0120元");
    // Without the report flag nothing is shown, whatever the amount.
    balloons.shown.clear();
    // 250 W for an hour books 0.25 kWh with no balloon, yet still marks the savings for the next
    // store.
    savings.BookEnergySaving(250, false, "", off, off + 3600 * sec, SavingCause::kMonitor);
    EXPECT_TRUE(balloons.shown.empty());
    EXPECT_TRUE(savings.savingsDirty);
}

// The store writes TotalPower only while savingsDirty is set: the first call finds nothing to
// write; a credit of 300000 ms at 20 W (20 × 300 / 3 600 000 ≈ 0.0016667 kWh) sets the mark; the
// store then writes 15 significant digits and clears it.
TEST_F(SavingsFixture, StoreWritesOnlyAfterACredit) {
    savings.TimerSaveOptimizePowerTimer();
    EXPECT_FALSE(settings.ValueExists("Options", "TotalPower"));
    savings.CreditTick(300000, 20, SavingCause::kDevices);
    EXPECT_EQ(Figure(view.savedKwh), "0.0017");
    savings.TimerSaveOptimizePowerTimer();
    EXPECT_EQ(settings.ReadString("Options", "TotalPower", ""), "0.00166666666666667");
    EXPECT_FALSE(savings.savingsDirty);
    settings.WriteFloat("Options", "TotalPower", 99);  // the next store would overwrite it only after a credit
    savings.TimerSaveOptimizePowerTimer();
    EXPECT_DOUBLE_EQ(settings.ReadFloat("Options", "TotalPower", 0), 99);
}

// The settings file lies in a folder that does not exist, so the store throws WriteError and
// savingsDirty stays set, leaving the amount for a later store.
TEST_F(SavingsFixture, ARefusedStoreKeepsTheMarkForTheNextMinute) {
    IniFile broken(dir.File("missing/config.dll"));
    Savings s(broken, clock, balloons, view);
    s.CreditTick(3600000, 500, SavingCause::kDevices);
    EXPECT_THROW(s.TimerSaveOptimizePowerTimer(), WriteError);
    EXPECT_TRUE(s.savingsDirty);
}

// standbyPower is the total rating times the factor, truncated to int: 250 × 0.05 = 12.5 gives 12,
// so an hour asleep books 250 − 12 = 238 Wh, that is 0.238 kWh; 65 × 0.01 = 0.65 gives 0, so the
// full 65 is booked.
TEST_F(SavingsFixture, StandbyCatchUpBooksTheSleepAtTheReducedRating) {
    struct Case {
        PowerRatings ratings;
        double factor;
        int bookedWatts;
    } cases[] = {{PowerRatings::Desktop(), 0.05, 238},
                 {PowerRatings::Desktop(), 0.01, 248},
                 {PowerRatings::Battery(), 0.05, 62},
                 {PowerRatings::Battery(), 0.01, 65}};
    for (const auto& c : cases) {
        savings.ratings = c.ratings;
        savings.standbyPower = static_cast<int>(savings.TotalWatts() * c.factor);
        // After the mark and an hour's jump of the clock, the catch-up timer books that hour,
        // leaves no Calculate section in the settings and shows one balloon with the standby text.
        savings.MarkStandbyTime(true);
        clock.Jump(3600 * 1000);  // one hour asleep
        const double before = savings.totalPower;
        balloons.shown.clear();
        savings.TimerStandByWindowCalculateTimer();
        EXPECT_NEAR(savings.totalPower - before, c.bookedWatts / 1000.0, 1e-9);
        EXPECT_FALSE(settings.SectionExists("Calculate"));
        ASSERT_EQ(balloons.shown.size(), 1u);
        EXPECT_EQ(balloons.shown[0].second.rfind("通过待机(或休眠)，", 0), 0u);
    }
    // A marker that is not there counts as now: nothing booked, no report.
    balloons.shown.clear();
    const double before = savings.totalPower;
    // With no mark left from the loop, the catch-up counts from now.
    savings.TimerStandByWindowCalculateTimer();
    EXPECT_EQ(savings.totalPower, before);
    EXPECT_TRUE(balloons.shown.empty());
}

// Ratings edited in the file: a booking never wraps and never lowers the total.
TEST_F(SavingsFixture, HostileRatingsNeitherWrapNorLowerTheTotal) {
    // An 8-hour shutdown books total watts × 8 h: 250 W gives 2 kWh. The second edited row expects
    // 2147483000 + 170 = 2147483170 W, beyond an int, so this booking does not use the stopped
    // Total(); negative totals book nothing.
    const DateTime hour = 1.0 / 24;
    struct Case {
        PowerRatings ratings;
        double booked;  // kWh of an 8-hour shutdown
    } cases[] = {
        {PowerRatings::Desktop(), 2.0},
        {{60, 20, 45, 20, 15, 10, INT_MAX}, 8 * 3600.0 * INT_MAX / 3600000},
        {{60, 20, 45, 20, 15, 10, 2147483000}, 8 * 3600.0 * 2147483170 / 3600000},
        {{0, 0, 0, 0, 0, 0, -1000}, 0},
        {{-60, -20, -45, -20, -15, -10, INT_MIN}, 0},
    };
    for (const auto& c : cases) {
        savings.ratings = c.ratings;
        savings.totalPower = 100;
        savings.shutdownTime = clock.Now() - 8 * hour;
        savings.startupTime = clock.Now();
        savings.TimerCloseWindowCalculateTimer();
        EXPECT_NEAR(savings.totalPower, 100 + c.booked, 1e-6) << c.ratings.wOthers;
        // The sleep catch-up with the leave state's reduced rating too.
        savings.standbyPower = static_cast<int>(savings.TotalWatts() * 0.05);
        savings.MarkStandbyTime(true);
        clock.Jump(3600 * 1000);
        const double before = savings.totalPower;
        savings.TimerStandByWindowCalculateTimer();
        EXPECT_GE(savings.totalPower, before) << c.ratings.wOthers;
    }
    // A credit below zero or beyond any number changes nothing.
    savings.totalPower = 100;
    // CreditSaving turns away negative, NaN and infinite amounts, leaving totalPower at 100.
    for (double kwh : {-5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        savings.CreditSaving(kwh, SavingCause::kDevices, 0, 0);
        EXPECT_EQ(savings.totalPower, 100) << kwh;
    }
}

}  // namespace
}  // namespace volten
