// The settings load path over any settings file, as the program's start runs
// it: [Options] with the power ratings and the saved total, [Monitor] applied
// to the screen, [Leave] and its plan, the booking of the time the PC was off
// or asleep and the optimized power. Then each section stored as loaded reads
// back as it was.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "FuzzFile.h"
#include "config/IniFile.h"
#include "core/MainView.h"
#include "core/VirtualTime.h"
#include "hardware/Platform.h"
#include "leave/EnergyPlans.h"
#include "leave/LeaveSettings.h"
#include "power/OptionsSettings.h"
#include "power/Savings.h"
#include "screen/Brightness.h"
#include "screen/MonitorSettings.h"
#include "screen/ScreenBrightness.h"

using namespace volten;
using volten::fuzz::Check;

namespace {

class QuietBalloons : public Balloons {
public:
    void ShowBalloon(const std::string&, const std::string&) override {}
};

class RecordingGamma : public Gamma {
public:
    void SetGammaRamp(const GammaRamp& ramp) override { set = ramp; }
    std::optional<GammaRamp> GetGammaRamp() override { return set; }
    std::optional<GammaRamp> set;
};

// The written text of a real keeps 15 significant digits.
bool SameStoredReal(double a, double b) {
    if (a == b || (std::isnan(a) && std::isnan(b))) return true;
    return std::fabs(a - b) <= 1e-14 * std::fmax(std::fabs(a), std::fabs(b));
}

// The field of each struct that a store writes, compared after a store and a load.
bool SameStoredLeave(const LeaveSettings& a, const LeaveSettings& b) {
    return a.LeaveTime == b.LeaveTime && a.CloseWindowsTime == b.CloseWindowsTime &&
           a.ColseSystemMode == b.ColseSystemMode && a.CloseMonitor == b.CloseMonitor && a.CloseCDROM == b.CloseCDROM &&
           a.CloseFloppy == b.CloseFloppy && a.CloseModem == b.CloseModem && a.ClosePCMCIA == b.ClosePCMCIA &&
           a.CloseInfrared == b.CloseInfrared && a.CloseBluetooth == b.CloseBluetooth && a.LockSystem == b.LockSystem &&
           a.NoSound == b.NoSound && a.RestoreLeave == b.RestoreLeave && a.UD_LeaveTime == b.UD_LeaveTime &&
           a.UD_CloseWindowsTime == b.UD_CloseWindowsTime && a.UD_CloseMonitor == b.UD_CloseMonitor &&
           a.UD_CloseCDROM == b.UD_CloseCDROM && a.UD_ColseSystemMode == b.UD_ColseSystemMode;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

bool SameRatings(const PowerRatings& a, const PowerRatings& b) {
    return a.wCPU == b.wCPU && a.wMainBoard == b.wMainBoard && a.wMonitor == b.wMonitor &&
           a.wVedioAdapter == b.wVedioAdapter && a.wHardDisk == b.wHardDisk && a.wSoundAdapter == b.wSoundAdapter &&
           a.wOthers == b.wOthers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile scratch("config.dll");
    scratch.Write(data, size);
    IniFile settings(scratch.Path());

    // 2026-12-12 08:00, a moment after any marker a real program left.
    VirtualTime loop(46368.0 + 8.0 / 24);
    QuietBalloons balloons;
    MainView view;
    Savings savings(settings, loop, balloons, view);
    const bool battery = size > 0 && data[size - 1] % 2 == 1;

    const OptionsSettings options = LoadOptionsSettings(settings, battery);
    Check(LoadNoSplash(settings) == options.NoSplash, "NoSplash reads alone as in the whole section");
    const std::string server = ProductWebServer(settings);
    Check(server.rfind("http://", 0) == 0 || server.rfind("https://", 0) == 0, "the web server is an http address");
    savings.rate = options.rate;
    savings.totalPower = options.TotalPower;
    savings.batteryFlag = battery ? -1 : 0;
    savings.ratings = options.ratings;
    savings.ShowSavings();

    RecordingGamma gamma;
    const auto brightnessTimer = loop.CreateTimer("TimerMonitorBrightness", 60000, true, [] {});
    // No backlight: the level goes to the gamma ramp, which the check below reads.
    ScreenBrightness screen(ScreenLight{gamma, NullBacklight()}, savings, *brightnessTimer, loop);
    screen.LoadSettings(settings);
    const MonitorSettings monitor = LoadMonitorSettings(settings);
    Check(screen.Brightness == monitor.Brightness, "the screen reads the stored level");
    Check(gamma.set && BrightnessOfRamp(*gamma.set) == StartupBrightness(monitor.Brightness),
          "the start applies the stored level's ramp, clamped");

    const LeaveSettings leave = LoadLeaveSettings(settings);
    const int plan = MatchEnergyPlan(leave.LeaveTime, leave.CloseWindowsTime, leave.CloseCDROM, leave.CloseMonitor,
                                     leave.ColseSystemMode);
    Check(plan >= epBest && plan <= epUserDefined, "a plan is one of the four");

    const double before = savings.totalPower;
    int calculateSections = 0;
    for (const std::string& name : settings.ReadSections()) calculateSections += EqualsNoCase(name, "Calculate");
    if (settings.ValueExists("Calculate", "CloseWindowTime")) {
        savings.shutdownTime = settings.ReadDateTime("Calculate", "CloseWindowTime", loop.Now());
        savings.startupTime = loop.Now();
        savings.TimerCloseWindowCalculateTimer();
    }
    if (settings.ValueExists("Calculate", "StandbyWindowTime")) savings.TimerStandByWindowCalculateTimer();
    screen.TimerMonitorBrightnessTimer();
    savings.UpdateOptimizedPower(leave.LeaveTime, leave.CloseWindowsTime);
    Check(!(savings.totalPower < before), "bookings never lower the saved total");
    // A hand-edited file may hold the section twice; each booking takes the first.
    if (calculateSections == 1)
        Check(!settings.ValueExists("Calculate", "StandbyWindowTime"), "the standby marker is gone once booked");

    // Each section as loaded, stored and loaded again.
    SaveLeaveSettings(settings, leave);
    SaveUserDefinedPlan(settings, leave);
    const LeaveSettings leaveAgain = LoadLeaveSettings(settings);
    Check(SameStoredLeave(leave, leaveAgain), "[Leave] stored as loaded reads back the same");
    SaveMonitorSettings(settings, monitor);
    Check(LoadMonitorSettings(settings).Brightness == monitor.Brightness, "[Monitor] reads back the same");
    SaveGeneralSettings(settings, options.rate, options.ratings);
    SaveTotalPower(settings, savings.totalPower);
    const OptionsSettings optionsAgain = LoadOptionsSettings(settings, battery);
    Check(SameRatings(options.ratings, optionsAgain.ratings), "the power ratings read back the same");
    Check(SameStoredReal(options.rate, optionsAgain.rate), "the price reads back the same");
    Check(SameStoredReal(savings.totalPower, optionsAgain.TotalPower), "the saved total reads back the same");
    return 0;
}
