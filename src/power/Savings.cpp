/*
 * Holds the PC's power model and the running account of saved energy. The free functions turn the
 * rating total and the leave and close minutes into piecewise-linear factors for the view. Savings
 * credits energy through CreditTick or BookEnergySaving. Both go through CreditSaving, which
 * raises the total, books the journal, refreshes the view and sets savingsDirty.
 * TimerSaveOptimizePowerTimer or StoreTotalPowerWith then stores the total and clears the mark.
 * The [Calculate] section holds the shutdown and standby stamps, which are read later for booking.
 */
#include "power/Savings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "power/OptionsSettings.h"

namespace volten {
namespace {

// A whole number cut to the range of an int (NaN gives 0).
template <typename T>
int ClampToInt(T v) {
    // Only NaN compares unequal to itself.
    if (!(v == v)) return 0;
    if (v >= static_cast<T>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<T>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

int PowerRatings::Total() const {
    // The sum is taken in 64 bits so seven ints cannot overflow; seven INT_MAX ratings clamp to
    // INT_MAX.
    const std::int64_t sum =
        static_cast<std::int64_t>(wCPU) + wMainBoard + wMonitor + wVedioAdapter + wHardDisk + wSoundAdapter + wOthers;
    return ClampToInt(sum);
}

// The pieces join at 15, 30, 60 and 120 minutes (0.79, 0.86, 0.91, 0.93). 0 minutes is 0.965 and
// 10 minutes is 0.74.
long double CloseFactor(unsigned ct) {
    if (ct == 0) return 0.965L;
    if (ct < 15) return 0.79L - 0.01L * (15 - static_cast<long double>(ct));
    if (ct < 30) return 0.79L + (0.07L / 15) * (ct - 15);
    if (ct < 60) return 0.86L + (0.05L / 30) * (ct - 30);
    if (ct < 120) return 0.91L + (0.02L / 60) * (ct - 60);
    return 0.93L + (0.04L / 879) * (static_cast<long double>(ct) - 120);
}

// The pieces join at 5, 10, 15 and 30 minutes (0.83, 0.88, 0.92, 0.94). 0 minutes is 0.965 and 1
// minute is 0.71.
long double LeaveFactor(unsigned lt) {
    if (lt == 0) return 0.965L;
    if (lt < 5) return 0.83L - 0.03L * (5 - static_cast<long double>(lt));
    if (lt < 10) return 0.83L + 0.01L * (lt - 5);
    if (lt < 15) return 0.88L + 0.008L * (lt - 10);
    if (lt < 30) return 0.92L + (0.02L / 15) * (lt - 15);
    return 0.94L + (0.01L / 969) * (static_cast<long double>(lt) - 30);
}

int OptimizedPower(int totalWatts, int leaveTime, int closeWindowsTime) {
    // Negative minutes become large unsigned values and fall into the last piece.
    const long double c = CloseFactor(static_cast<unsigned>(closeWindowsTime));
    const long double h = LeaveFactor(static_cast<unsigned>(leaveTime));
    // With the desktop ratings (250 W), leave 10 (h 0.88) and close 30 (c 0.86), 250 × 0.866 =
    // 216.5 gives 216.
    return ClampToInt(std::trunc(totalWatts * (c * 0.7L + h * 0.3L)));
}

double ProlongLifePercent(int totalWatts, int leaveTime, int closeWindowsTime) {
    if (totalWatts == 0) return 0;
    const long double c = CloseFactor(static_cast<unsigned>(closeWindowsTime));
    const long double h = LeaveFactor(static_cast<unsigned>(leaveTime));
    const long double p = totalWatts;
    // p cancels out, giving (1 − (0.8c + 0.2h)) × 100; the example above gives 13.6.
    const long double v = ((p - p * (c * 0.8L + h * 0.2L)) * 100) / p;
    return static_cast<double>(v);
}

std::string EnergyReportText(const std::string& reason, double kwh, double rate, const LocaleConventions& loc) {
    // Below kReportThreshold the text is empty, and BookEnergySaving then shows no balloon.
    if (kwh < Savings::kReportThreshold) return {};
    return "通过" + reason + "，沃腾星软件为您：\r\n节省电能:" + FormatFixed(kwh, 4, loc) + "度," +
           "节省电费:" + FormatFixed(kwh * rate, 4, loc) + "元";
}

Savings::Savings(IniFile& settings, const Clock& clock, Balloons& balloons, MainView& view)
    : settings_(settings), clock_(clock), balloons_(balloons), view_(view) {}

void Savings::ShowSavings() {
    const long double total = totalPower;
    const long double money = total * static_cast<long double>(rate);
    view_.savedKwh = static_cast<double>(total);
    view_.savedMoney = static_cast<double>(money);
    view_.savedOil = static_cast<double>((money * 0.1724L) * 0.264L);
    view_.savedCO2 = static_cast<double>(total * 0.024969697L);
    view_.Changed();
}

void Savings::CreditSaving(double kwh, SavingCause cause, DateTime from, DateTime to) {
    const double total = totalPower + kwh;
    // kwh > 0 also refuses NaN, and isfinite refuses a sum that overflows to infinity.
    if (kwh > 0 && std::isfinite(total)) {
        totalPower = total;
        if (journal_) journal_->Book(cause, kwh, from, to);
    }
    // The view and the dirty mark are refreshed even when the credit was refused.
    ShowSavings();
    const bool wasDirty = savingsDirty;
    savingsDirty = true;
    // onDirty fires only when the mark goes from clear to set.
    if (!wasDirty && onDirty) onDirty();
}

void Savings::CreditTick(int intervalMs, int watts, SavingCause cause) {
    const DateTime now = clock_.Now();
    CreditSaving(TickCredit(intervalMs, watts), cause, now - intervalMs / kMsPerDay, now);
}

double Savings::TickCredit(int intervalMs, int watts) {
    // For example, 60000 ms at 250 W gives 15000 W·s, which is about 0.0041667 kWh.
    return ((intervalMs / 1000.0) * watts) * kKwhPerWattSecond;
}

double Savings::BookEnergySaving(int watts, bool showReport, const std::string& reason, DateTime a, DateTime b,
                                 SavingCause cause) {
    // Whole seconds of the span, measured to the millisecond first: two
    // date-times a whole number of seconds apart rarely differ by exactly that
    // many seconds in binary, and truncating at once would drop one of them.
    // Spans beyond what 64 bits of milliseconds hold are cut to that.
    double span = std::fabs(a - b) * 86400000.0;
    // NaN gives 0, and infinity or any span past the cap is held at 9e18 ms.
    if (!(span < 9.0e18)) span = std::isnan(span) ? 0 : 9.0e18;
    const auto ms = static_cast<std::int64_t>(std::llround(span));
    // Rounding to milliseconds before truncating turns a measured 59.9996 s into 60000 ms, so 60 s
    // are booked.
    const std::int64_t s = ms / 1000;
    const double e = static_cast<double>(s) * (watts * kKwhPerWattSecond);
    CreditSaving(e, cause, a, b);
    if (showReport) {
        const std::string text = EnergyReportText(reason, e, rate, settings_.Locale());
        if (!text.empty()) balloons_.ShowBalloon("节能报告", text);
    }
    return e;
}

void Savings::UpdateOptimizedPower(int leaveTime, int closeWindowsTime) {
    view_.optimizedWatts = OptimizedPower(TotalWatts(), leaveTime, closeWindowsTime);
    view_.prolongLifePercent = ProlongLifePercent(TotalWatts(), leaveTime, closeWindowsTime);
    view_.prolongLifeComputed = true;
    view_.Changed();
}

void Savings::TimerSaveOptimizePowerTimer() {
    if (!savingsDirty) return;
    SaveTotalPower(settings_, totalPower);  // a refusal leaves the mark set
    savingsDirty = false;
    if (journal_) journal_->Flush();
}

void Savings::StoreTotalPowerWith(const std::function<void(IniFile&)>& alongside) {
    IniFile batch = settings_.Batch();
    // The total is written only when it changed; the alongside edits are always applied to the
    // batch.
    if (savingsDirty) SaveTotalPower(batch, totalPower);
    alongside(batch);
    batch.Commit();  // a refusal leaves the mark set
    savingsDirty = false;
    if (journal_) journal_->Flush();
}

void Savings::TimerCloseWindowCalculateTimer() {
    // fabs in BookEnergySaving makes the order of the two stamps irrelevant.
    BookEnergySaving(TotalWatts(), true, "关闭计算机", startupTime, shutdownTime, SavingCause::kComputerOff);
}

void Savings::TimerStandByWindowCalculateTimer() {
    const DateTime t = TakeStandbyTime();
    // The subtraction is done in 64 bits and then clamped, so ratings near the int limits cannot
    // overflow.
    BookEnergySaving(ClampToInt(static_cast<std::int64_t>(TotalWatts()) - standbyPower), true, "待机(或休眠)",
                     clock_.Now(), t, SavingCause::kSleep);
}

void Savings::MarkShutdownTime(bool set) {
    if (set)
        settings_.WriteDateTime("Calculate", "CloseWindowTime", clock_.Now());
    else
        settings_.EraseSection("Calculate");
}

void Savings::MarkStandbyTime(bool set) {
    if (set)
        settings_.WriteDateTime("Calculate", "StandbyWindowTime", clock_.Now());
    else
        settings_.EraseSection("Calculate");
}

DateTime Savings::TakeStandbyTime() {
    // A missing stamp defaults to now, which makes the span about zero. Erasing afterwards means
    // each stamp is taken only once.
    const DateTime t = settings_.ReadDateTime("Calculate", "StandbyWindowTime", clock_.Now());
    settings_.EraseSection("Calculate");
    return t;
}

}  // namespace volten
