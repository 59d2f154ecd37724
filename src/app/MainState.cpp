#include "app/MainState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/TrayRules.h"
#include "config/DataDir.h"
#include "core/DateTime.h"
#include "hardware/ShutdownModes.h"
#include "power/OptionsSettings.h"

namespace volten {
namespace {

// Where no reminder window is given, text tasks fire without showing one.
class NoReminder : public ReminderPrompt {
public:
    void ShowReminder(const std::string&, const std::string&) override {}
};

ReminderPrompt& ReminderOrNone(ReminderPrompt* reminder) {
    static NoReminder none;
    return reminder ? *reminder : none;
}

// Start-up steps run one after another: a step that fails does not keep the
// next ones from running, and the first error is thrown once all have run.
class Steps {
public:
    template <class Step>
    void Run(Step&& step) {
        try {
            step();
        } catch (const std::exception&) {
            if (!first_) first_ = std::current_exception();
        }
    }
    void ThrowFirst() const {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::exception_ptr first_;
};

}  // namespace

MainState::MainState(MainPorts p, std::string dir, LocaleConventions locale)
    : ports_(p),
      settings(dir + "/" + kSettingsFileName, std::move(locale)),
      dataDir(std::move(dir)),
      journal_(dataDir + "/" + SavingsJournal::kFileName),
      savings(settings, p.clock, p.balloons, view_),
      plans(leave, view_, settings, [this] { UpdateOptimizedPower(); }),
      devices(p.timers, *p.platform.devices, savings),
      tasks(TaskPorts{p.clock, p.timers, p.countdown, ReminderOrNone(p.reminder), *p.platform.shell, *p.platform.power,
                      *p.platform.inhibitors, p.balloons,
                      // A task's sleep locks first, as the leave state's does.
                      [this] {
                          if (leaveMachine_) leaveMachine_->LockForSleep();
                      }},
            dataDir + "/" + kTaskFileName, settings.Locale()) {
    ports_.timers.SetErrorHandler([this](const std::exception& e) { ports_.prompts.ErrorBox(e.what()); });
    CreateTimers();
    // The leave rules read the idle time through the reasons to stay awake.
    awakeIdle_ = std::make_unique<AwakeIdle>(*ports_.platform.idle, awake_);
    Platform leavePlatform = ports_.platform;
    leavePlatform.idle = awakeIdle_.get();
    LeavePorts leavePorts{ports_.clock, ports_.prompts, ports_.countdown, leavePlatform, &devices, {}};
    leavePorts.heldAwake = [this] { return HeldAwakeNow(); };
    leaveMachine_ =
        std::make_unique<LeaveMachine>(leavePorts, leave, leaveFlags, savings, *TimerStandByWindowCalculate);
    screen = std::make_unique<ScreenBrightness>(ScreenLight{*ports_.platform.gamma, *ports_.platform.backlight},
                                                savings, *TimerMonitorBrightness, ports_.timers);
    notices = std::make_unique<OnlineNotices>(*ports_.platform.http, *ports_.platform.shell, settings, ports_.clock,
                                              view_, *TimerAD, *TimerShowAD);
    update = std::make_unique<UpdateCheck>(*ports_.platform.http, *ports_.platform.shell, ports_.prompts, settings,
                                           *TimerUpdate);
    leaveWakeups_ = std::make_unique<LeaveWakeups>(*leaveMachine_, *TimerLeaveTask, *awakeIdle_);
    // A reason that starts is the user's return to the leave rules, and a
    // countdown on the screen ends as input ends it; one that ends lets idle
    // count from then. Either way the next tick comes within a second.
    awake_.onHeld = [this] {
        awakeIdle_->ReasonStarted();
        ports_.countdown.CancelCountdowns(leaveMachine_.get());
        leaveWakeups_->SettingsChanged();
    };
    awake_.onReleased = [this] { leaveWakeups_->SettingsChanged(); };
    ports_.platform.inhibitors->Watch([this] { InhibitorsChanged(); });
    InhibitorsChanged();
    ports_.platform.sessionLock->WatchResume([this] { Resumed(); });
    ports_.platform.sound->Watch([this] { SoundChanged(); });
}

MainState::~MainState() {
    // The leave machine holds the savings, the device kinds and a timer declared after it: it goes first.
    leaveWakeups_.reset();
    leaveMachine_.reset();
}

void MainState::CreateTimers() {
    // Each timer event that may change figures reports them to the window once, at its end.
    auto& t = ports_.timers;
    // Its period follows the leave machine's next deadline (LeaveWakeups): an
    // exact timer, since a coarse one may come late by a twentieth of a long period.
    TimerLeaveTask = t.CreateExactTimer("TimerLeaveTask", 1000, true, [this] {
        MainView::Batch batch(view_);
        if (leaveWakeups_) leaveWakeups_->Tick();
    });
    // The store keeps the beat of a minute from the start, but wakes only
    // while there is a change to store (ArmStore).
    storeBeat_ = ports_.clock.Now();
    TimerSaveOptimizePower = t.CreateTimer("TimerSaveOptimizePower", kStoreMs, false, [this] {
        // A refused store keeps the change, and the timer, for the next minute.
        struct Rearm {
            MainState& s;
            ~Rearm() { s.ArmStore(true); }
        } rearm{*this};
        StoreSavings();
    });
    savings.onDirty = [this] { ArmStore(false); };
    TimerMonitorBrightness = t.CreateTimer("TimerMonitorBrightness", 600000, true, [this] {
        MainView::Batch batch(view_);
        screen->TimerMonitorBrightnessTimer();
    });
    TimerAD = t.CreateTimer("TimerAD", 10000, true, [this] { notices->TimerADTimer(); });
    TimerShowAD = t.CreateTimer("TimerShowAD", 10000, false, [this] { notices->TimerShowADTimer(); });
    TimerUpdate = t.CreateTimer("TimerUpdate", 60000, true, [this] { update->TimerUpdateTimer(); });
    TimerCloseWindowCalculate = t.CreateTimer("TimerCloseWindowCalculate", 5000, false, [this] {
        MainView::Batch batch(view_);
        BookShutdownTime(true);
    });
    TimerAwakePoll = t.CreateTimer("TimerAwakePoll", 5000, false, [this] {
        MainView::Batch batch(view_);
        FullScreenChanged();
    });
    TimerPause = t.CreateExactTimer("TimerPause", 3600000, false, [this] {
        MainView::Batch batch(view_);
        ArmPauseEnd();
    });
    TimerStandByWindowCalculate = t.CreateTimer("TimerStandByWindowCalculate", 5000, false, [this] {
        MainView::Batch batch(view_);
        TimerStandByWindowCalculate->SetEnabled(false);
        savings.TimerStandByWindowCalculateTimer();
    });
}

void MainState::FormCreate(const std::function<void()>& addTrayIcon) {
    MainView::Batch batch(view_);
    Steps steps;
    leaveFlags.InLeave = false;
    steps.Run([this] {
        journal_.Open(static_cast<std::int64_t>(std::floor(ports_.clock.Now())));
        savings.KeepJournal(&journal_);
    });
    steps.Run([this] { LoadSettings(); });
    if (!NoTray && addTrayIcon) steps.Run(addTrayIcon);
    steps.Run([this] { devices.ScanDevices(); });
    steps.Run([this] { view_.totalWatts = savings.TotalWatts(); });
    view_.Changed();
    steps.Run([this] {
        tasks.TaskCount = -1;
        tasks.LoadTaskTimers();
    });
    steps.ThrowFirst();
}

void MainState::LoadSettings() {
    MainView::Batch batch(view_);
    Steps steps;
    steps.Run([this] {
        const bool battery = ports_.platform.powerStatus->IsBatteryPowered();
        const OptionsSettings options = LoadOptionsSettings(settings, battery);
        NoTray = options.NoTray;
        NoSplash = options.NoSplash;
        savings.rate = options.rate;
        savings.totalPower = options.TotalPower;
        savings.batteryFlag = battery ? -1 : 0;
        savings.ratings = options.ratings;
    });
    steps.Run([this] { savings.ShowSavings(); });

    steps.Run([this] { screen->LoadSettings(settings); });

    steps.Run([this] {
        leave = LoadLeaveSettings(settings);
        // A mode without a word leaves the word shown as it is.
        if (FindShutdownMode(leave.ColseSystemMode)) view_.shutdownMode = leave.ColseSystemMode;
        view_.closeMonitorMinutes = leave.LeaveTime;
        view_.closeWindowsMinutes = leave.CloseWindowsTime;
    });

    steps.Run([this] {
        plans.PlanIndex = MatchEnergyPlan(leave.LeaveTime, leave.CloseWindowsTime, leave.CloseCDROM, leave.CloseMonitor,
                                          leave.ColseSystemMode);
        plans.ShowEnergyPlan(plans.PlanIndex);
    });

    steps.Run([this] {
        if (!settings.ValueExists("Calculate", "CloseWindowTime")) return;
        const DateTime now = ports_.clock.Now();
        savings.shutdownTime = settings.ReadDateTime("Calculate", "CloseWindowTime", now);
        savings.startupTime = now;
        // The marker stays in the file until its booking is stored (StoreSavings).
        shutdownMarker_ = settings.ReadString("Calculate", "CloseWindowTime", "");
        TimerCloseWindowCalculate->SetEnabled(true);
    });

    steps.Run([this] { UpdateOptimizedPower(); });
    view_.Changed();
    steps.ThrowFirst();
}

void MainState::BookShutdownTime(bool report) {
    if (!TimerCloseWindowCalculate->Enabled()) return;  // nothing waiting, or booked already
    TimerCloseWindowCalculate->SetEnabled(false);
    if (report)
        savings.TimerCloseWindowCalculateTimer();
    else
        savings.BookEnergySaving(savings.TotalWatts(), false, "关闭计算机", savings.startupTime, savings.shutdownTime,
                                 SavingCause::kComputerOff);
    shutdownBooked_ = true;
    StoreSavings();
}

void MainState::StoreSavings() {
    if (!shutdownBooked_) {
        savings.TimerSaveOptimizePowerTimer();
        return;
    }
    // The booked total and the erased marker in one replace of the file: a
    // kill between two writes would leave the booking to be made again.
    // A refusal throws and keeps both as they were.
    savings.StoreTotalPowerWith([this](IniFile& file) {
        // A marker written since by this run's own final action is a new one: it stays.
        if (file.ReadString("Calculate", "CloseWindowTime", "") == shutdownMarker_) file.EraseSection("Calculate");
    });
    shutdownBooked_ = false;
}

void MainState::ArmStore(bool atBeat) {
    if (!savings.savingsDirty) {
        TimerSaveOptimizePower->SetEnabled(false);
        return;
    }
    long long toNext = kStoreMs;
    if (!atBeat) {
        // Whole milliseconds: the clock's fractions of a day are not exact.
        const long long sinceBeat = std::max(0LL, std::llround((ports_.clock.Now() - storeBeat_) * kMsPerDay));
        toNext = kStoreMs - sinceBeat % kStoreMs;
    }
    TimerSaveOptimizePower->SetInterval(static_cast<int>(toNext));
    TimerSaveOptimizePower->SetEnabled(true);
}

void MainState::LeaveSettingsChanged() {
    // With the lock rule on, sleeps others start wait for the lock too.
    ports_.platform.sessionLock->GuardSleeps(leave.LockSystem);
    // The programs whose sound does not count may have changed.
    SoundChanged();
    if (leaveWakeups_) leaveWakeups_->SettingsChanged();
}

void MainState::UpdateOptimizedPower() {
    savings.UpdateOptimizedPower(leave.LeaveTime, leave.CloseWindowsTime);
    // Every change of the leave times ends here (plans, dialogs, loading).
    LeaveSettingsChanged();
}

void MainState::ClickPlan(int index) {
    MainView::Batch batch(view_);
    plans.ClickPlanButton(index);
}

void MainState::ShowSettingsPanel() {
    view_.settingsPanelInFront = true;
    view_.Changed();
}

void MainState::ShowDashboard() {
    view_.settingsPanelInFront = false;
    view_.Changed();
}

GeneralSettingsPorts MainState::GeneralSettingsDialog() {
    return {settings, savings, NoSplash, devices, *ports_.platform.names, *ports_.platform.autorun};
}

EnergyPlanPorts MainState::EnergyPlanDialog() {
    return {leave, settings, devices, *ports_.platform.power, ports_.prompts};
}

int MainState::CurrentPlan() const {
    return plans.PlanIndex;
}

const Timer& MainState::TimerOf(std::string_view name) const {
    const std::pair<std::string_view, const std::unique_ptr<Timer>*> timers[] = {
        {"TimerLeaveTask", &TimerLeaveTask},
        {"TimerSaveOptimizePower", &TimerSaveOptimizePower},
        {"TimerMonitorBrightness", &TimerMonitorBrightness},
        {"TimerAD", &TimerAD},
        {"TimerShowAD", &TimerShowAD},
        {"TimerUpdate", &TimerUpdate},
        {"TimerCloseWindowCalculate", &TimerCloseWindowCalculate},
        {"TimerStandByWindowCalculate", &TimerStandByWindowCalculate},
        {"TimerPause", &TimerPause},
        {"TimerAwakePoll", &TimerAwakePoll},
    };
    for (const auto& [n, timer] : timers)
        if (n == name) return **timer;
    throw std::out_of_range("no main window timer " + std::string(name));
}

BrightnessDialogPorts MainState::BrightnessDialog() {
    return {*ports_.platform.gamma, settings, *ports_.platform.backlight};
}

TaskEditorPorts MainState::TaskEditorDialog() {
    return {tasks.File().Path(), ports_.clock, ports_.prompts, tasks.File().Locale(), {}};
}

void MainState::AfterGeneralSettingsDialog() {
    MainView::Batch batch(view_);
    view_.totalWatts = savings.TotalWatts();
    view_.Changed();
    UpdateOptimizedPower();
}

void MainState::AfterEnergyPlanDialog(int confirmedPlan) {
    MainView::Batch batch(view_);
    // The dialog stored the mode; its word follows even when the plan stays.
    if (FindShutdownMode(leave.ColseSystemMode)) view_.shutdownMode = leave.ColseSystemMode;
    plans.PlanIndex = confirmedPlan;
    plans.ShowEnergyPlan(plans.PlanIndex);
    UpdateOptimizedPower();
}

void MainState::AfterBrightnessDialog(int brightness) {
    screen->AfterBrightnessDialog(brightness);
}

void MainState::AfterTaskEditor() {
    tasks.LoadTaskTimers();
}

void MainState::Pause(PauseLength length) {
    MainView::Batch batch(view_);
    const DateTime now = ports_.clock.Now();
    paused_ = true;
    pausedUntil_ = length == PauseLength::kOneHour         ? now + 1.0 / 24
                   : length == PauseLength::kUntilTomorrow ? std::floor(now) + 1
                                                           : 0;
    std::string what = "已暂停节能，";
    if (pausedUntil_ == 0) {
        what += "直到恢复";
    } else {
        // A whole minute, rounded to the nearest (an hour from 9:30:40 reads 10:31).
        const CivilDateTime until = DecodeDateTime(pausedUntil_ + 30.0 / 86400);
        char text[64];
        if (std::floor(pausedUntil_) == std::floor(now))
            std::snprintf(text, sizeof text, "至 %d:%02d", until.hour, until.minute);
        else
            std::snprintf(text, sizeof text, "至 %d月%d日 %d:%02d", until.month, until.day, until.hour, until.minute);
        what += text;
    }
    awake_.Set("pause", {{kPauseWho, what}});
    ArmPauseEnd();
    ShowAwake();
}

void MainState::Resume() {
    MainView::Batch batch(view_);
    paused_ = false;
    pausedUntil_ = 0;
    TimerPause->SetEnabled(false);
    awake_.Set("pause", {});
    ShowAwake();
}

void MainState::ArmPauseEnd() {
    if (!paused_ || pausedUntil_ == 0) {
        TimerPause->SetEnabled(false);
        return;
    }
    const double ms = std::ceil((pausedUntil_ - ports_.clock.Now()) * 86400000.0);
    if (ms <= 0) {
        Resume();
        return;
    }
    // Long pauses wake once an hour and look at the wall clock again.
    TimerPause->SetInterval(static_cast<int>(std::min(ms, 3600000.0)));
    TimerPause->SetEnabled(true);
}

namespace {

// "阻止关机（Updating packages）": what the program blocks, with its reason when it gave one.
std::string Blocks(const char* what, const std::string& why) {
    return why.empty() ? std::string(what) : std::string(what) + "（" + why + "）";
}

}  // namespace

void MainState::InhibitorsChanged() {
    MainView::Batch batch(view_);
    std::vector<AwakeReason> idle;
    blockers_.clear();
    for (const Inhibitor& i : ports_.platform.inhibitors->Blocking()) {
        if (i.idle) idle.push_back({i.who, Blocks("阻止进入离开状态", i.why)});
        if (i.sleep || i.shutdown) blockers_.push_back({i.who, BlocksText(i)});
    }
    awake_.Set("inhibitors", std::move(idle));
    ShowAwake();
}

void MainState::SoundChanged() {
    MainView::Batch batch(view_);
    std::vector<AwakeReason> reasons;
    for (const SoundStream& s : ports_.platform.sound->Playing()) {
        // The programs the user listed never count.
        if (ListMatches(leave.IgnoreSound, {s.application, s.binary})) continue;
        const std::string who = !s.application.empty() ? s.application : !s.binary.empty() ? s.binary : "一个程序";
        if (std::none_of(reasons.begin(), reasons.end(), [&](const AwakeReason& r) { return r.who == who; }))
            reasons.push_back({who, "正在播放声音"});
    }
    awake_.Set("sound", std::move(reasons));
    ShowAwake();
}

void MainState::FullScreenChanged() {
    const std::optional<std::string> title = ports_.platform.fullScreen->FullScreenWindow();
    std::vector<AwakeReason> reasons;
    if (title) {
        // Long titles are cut, on a whole UTF-8 character.
        std::string shown = *title;
        if (shown.size() > kTitleBytes) {
            size_t cut = kTitleBytes;
            while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
            shown = shown.substr(0, cut) + "…";
        }
        reasons.push_back({"“" + shown + "”", "全屏显示"});
    }
    awake_.Set("fullscreen", std::move(reasons));
    // Its end is seen by looking again while it lasts.
    TimerAwakePoll->SetEnabled(title.has_value());
    ShowAwake();
}

bool MainState::HeldAwakeNow() {
    MainView::Batch batch(view_);
    // The inhibitors are watched, and the leave machine reads them afresh
    // itself; the full-screen window is only seen by looking.
    FullScreenChanged();
    return awake_.Held();
}

void MainState::ShowAwake() {
    std::vector<AwakeReason> shown = awake_.Reasons();
    shown.insert(shown.end(), blockers_.begin(), blockers_.end());
    std::string lines;
    for (const AwakeReason& r : shown) {
        if (!lines.empty()) lines += '\n';
        lines += r.who + "：" + r.what;
    }
    view_.awakeReasons = lines;
    view_.paused = paused_;
    view_.Changed();
}

SavingsChart MainState::SavingsRecords() const {
    return SavingsChart(journal_.Days(), static_cast<std::int64_t>(std::floor(ports_.clock.Now())));
}

void MainState::Resumed() {
    // Waking up is the user's return to the leave rules: a leave state ends
    // and idle counts from now, so nothing sleeps again at once and the
    // monitor goes off a whole leave time later. The clock jumped as well.
    awake_.Set("resume", {{kPauseWho, "刚从睡眠中恢复"}});
    awake_.Set("resume", {});
    ClockChanged();
}

void MainState::ClockChanged() {
    ArmPauseEnd();
    tasks.ClockChanged();
    if (leaveWakeups_) leaveWakeups_->ClockChanged();
}

void MainState::lblADClick() {
    notices->lblADClick();
}

void MainState::WindowShown(bool shown) {
    notices->WindowShown(shown);
}

void MainState::menuUpdateClick() {
    update->menuUpdateClick();
}

void MainState::OpenHelp() {
    // Opened as one argument by the desktop's handler; the result is not looked at.
    const std::string url = HelpPageUrl(ProductWebServer(settings));
    ports_.platform.shell->OpenWithDefaultProgram(url);
}

bool MainState::ConfirmQuit() {
    return ports_.prompts.MessageBox("退出后将不能实现节省电能，您确定要退出吗？", "沃腾星 - 退出",
                                     mb::kTopMost | mb::kIconQuestion | mb::kYesNo) == mb::kIdYes;
}

void MainState::ShowError(const std::string& text) {
    ports_.prompts.ErrorBox(text);
}

void MainState::StoreSavingsOnExit() {
    try {
        if (TimerCloseWindowCalculate->Enabled())
            BookShutdownTime(false);  // no report: the program is ending
        else
            StoreSavings();
    } catch (const std::exception&) {
        // The program is ending; there is nobody left to tell.
    }
}

}  // namespace volten
