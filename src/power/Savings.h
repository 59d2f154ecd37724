#pragma once
// The power model of the PC and the running account of saved energy.
#include <functional>
#include <string>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "core/MainView.h"
#include "core/Prompts.h"
#include "power/SavingsJournal.h"

namespace volten {

struct PowerRatings {
    int wCPU = 60, wMainBoard = 20, wMonitor = 45, wVedioAdapter = 20, wHardDisk = 15, wSoundAdapter = 10, wOthers = 80;
    static PowerRatings Desktop() { return {}; }
    static PowerRatings Battery() { return {15, 5, 12, 5, 4, 4, 20}; }
    // The sum, held within the range of an int (ratings come from an editable file).
    int Total() const;
};

// Factors of the optimized power, by minutes (taken as unsigned 32-bit).
long double CloseFactor(unsigned closeWindowsTime);
long double LeaveFactor(unsigned leaveTime);
// Integer part of P x (0.7 c + 0.3 h), held within the range of an int.
int OptimizedPower(int totalWatts, int leaveTime, int closeWindowsTime);
// The life extension in percent; 0 when the total rating is 0 (nothing to divide).
double ProlongLifePercent(int totalWatts, int leaveTime, int closeWindowsTime);

// The energy report's text for a booking, or empty when it is too small to report.
std::string EnergyReportText(const std::string& reason, double kwh, double rate, const LocaleConventions& loc);

class Savings {
public:
    static constexpr double kKwhPerWattSecond = 1.0 / 3600000.0;
    static constexpr double kReportThreshold = 0.00005;

    Savings(IniFile& settings, const Clock& clock, Balloons& balloons, MainView& view);

    PowerRatings ratings;
    double rate = 0.6;
    double totalPower = 0;  // kWh saved since the first start
    bool savingsDirty = false;
    int batteryFlag = 0;  // -1 on a battery PC, else 0
    DateTime shutdownTime = 0, startupTime = 0;
    int standbyPower = 0;

    int TotalWatts() const { return ratings.Total(); }
    // Puts the saved energy, money, oil and CO2 into the view.
    void ShowSavings();
    // Adds kwh to the total; a credit that is not a positive finite amount
    // (from hostile ratings) leaves it as it is: the total never goes down.
    // The journal, when kept, books it by cause on the days from from to to.
    void CreditSaving(double kwh, SavingCause cause, DateTime from, DateTime to);
    // The credit of one tick of a saving timer, ending now.
    void CreditTick(int intervalMs, int watts, SavingCause cause);
    // Books watts over the whole seconds between a and b; answers the kWh booked.
    double BookEnergySaving(int watts, bool showReport, const std::string& reason, DateTime a, DateTime b,
                            SavingCause cause);
    // Credits are booked into journal as well, which is written at each store
    // of the total, after it (so it never holds more than the total).
    void KeepJournal(SavingsJournal* journal) { journal_ = journal; }
    // Puts the optimized power and the life extension into the view.
    void UpdateOptimizedPower(int leaveTime, int closeWindowsTime);

    // The once-a-minute store: writes TotalPower when it changed since the last store.
    void TimerSaveOptimizePowerTimer();
    // Called when the total changes while the last store holds it (savingsDirty
    // turns true): the store's timer need wake only then.
    std::function<void()> onDirty;
    // The same store together with other edits of the settings, all in one
    // replace of the file: a fact that the total and those edits stand for
    // together is on disk whole or not at all. A refusal throws and keeps the mark.
    void StoreTotalPowerWith(const std::function<void(IniFile&)>& alongside);
    void TimerCloseWindowCalculateTimer();    // books the time the PC was off
    void TimerStandByWindowCalculateTimer();  // books the time the PC slept

    void MarkShutdownTime(bool set);
    void MarkStandbyTime(bool set);
    DateTime TakeStandbyTime();

    // Fixed-rate credit of one tick of a saving timer: (interval / 1000) x W kWh-seconds.
    static double TickCredit(int intervalMs, int watts);

private:
    IniFile& settings_;
    const Clock& clock_;
    Balloons& balloons_;
    MainView& view_;
    SavingsJournal* journal_ = nullptr;
};

}  // namespace volten
