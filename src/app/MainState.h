#pragma once
// Everything the main window owns, without the window: the copies of the
// settings, the savings, the plans, the leave-state flags and every timer. The
// Qt window holds one and forwards clicks to it; tests run it in virtual time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "core/MainView.h"
#include "core/Prompts.h"
#include "core/Timers.h"
#include "devices/DeviceKinds.h"
#include "devices/GeneralSettings.h"
#include "hardware/Platform.h"
#include "leave/EnergyPlanDialog.h"
#include "leave/EnergyPlans.h"
#include "leave/LeaveMachine.h"
#include "leave/LeaveSettings.h"
#include "leave/LeaveWakeups.h"
#include "leave/StayAwake.h"
#include "online/OnlineNotices.h"
#include "online/UpdateCheck.h"
#include "power/Savings.h"
#include "power/SavingsChart.h"
#include "screen/BrightnessDialog.h"
#include "screen/ScreenBrightness.h"
#include "tasks/ReminderPrompt.h"
#include "tasks/TaskEditor.h"
#include "tasks/TaskScheduler.h"

namespace volten {

struct MainPorts {
    Clock& clock;
    TimerService& timers;
    Prompts& prompts;
    Balloons& balloons;
    CountdownPrompt& countdown;
    Platform platform;
    ReminderPrompt* reminder = nullptr;  // the reminder window of text tasks; none: not shown
};

class MainState {
    // The platform and the window's view come first: the rules below are built
    // holding them. The window reaches them only through the verbs and View().
    MainPorts ports_;
    MainView view_;
    // The reasons to stay awake, and the idle time the leave rules read through them.
    StayAwake awake_{ports_.timers};
    std::unique_ptr<AwakeIdle> awakeIdle_;
    // Driven by TimerLeaveTask; its device kinds are set by their owner (the platform's devices).
    std::unique_ptr<LeaveMachine> leaveMachine_;
    // When TimerLeaveTask next fires.
    std::unique_ptr<LeaveWakeups> leaveWakeups_;

public:
    static constexpr const char* kCaption = "沃腾星(Volten)";
    static constexpr const char* kTitle = "沃腾星(Volten)V1.0";

    // dataDir holds config.dll and Task.dat.
    MainState(MainPorts ports, std::string dataDir, LocaleConventions locale = LocaleConventions::ZhCn());
    ~MainState();
    MainState(const MainState&) = delete;
    MainState& operator=(const MainState&) = delete;

    // The window-independent steps of the main window's creation; addTrayIcon
    // runs after the settings are loaded and before the device scan, unless
    // NoTray. A step that fails leaves the later ones to run: the first error is
    // thrown when every step has run.
    void FormCreate(const std::function<void()>& addTrayIcon = {});
    // Reads the settings file into the state; the same rule for a failing step.
    void LoadSettings();
    // Books the time the PC was off (the shutdown marker found at start) and
    // stores the new total at once; report shows the energy report.
    void BookShutdownTime(bool report);
    // TimerSaveOptimizePower's store: TotalPower when it changed since the last
    // store. The shutdown marker is erased in the same replace of the file that
    // stores its booking, so an end of the program at any moment leaves either
    // the marker and the old total or the booked total without the marker.
    void StoreSavings();
    // Books a shutdown still waiting for its timer and stores the saved-energy
    // total; run when the program ends and when the session ends, so no credit
    // is lost.
    void StoreSavingsOnExit();
    // Recomputes the optimized power from the ratings and the two leave times,
    // and tells the leave state's timer the times may have changed.
    void UpdateOptimizedPower();
    // The leave settings changed: the leave state's next tick is computed anew
    // (a change takes effect within a second, as at the next tick it always did).
    void LeaveSettingsChanged();

    // What the main window shows, and the one notification of a change: a verb
    // or a timer event that changes many figures reports once, at its end.
    const MainView& View() const { return view_; }
    void OnViewChanged(std::function<void()> repaint) { view_.changed = std::move(repaint); }
    // The number conventions the window formats its figures with.
    const LocaleConventions& Locale() const { return settings.Locale(); }

    // The window's verbs. Each one is one user event: the view reports at most
    // one change for it, with every figure already in place.
    //
    // A click on a plan button (rbBest ... rbUseDefined: 0 ... 3).
    void ClickPlan(int index);
    // Panel switching: the settings panel over the dashboard, or out of view.
    void ShowSettingsPanel();
    void ShowDashboard();
    // What the general settings dialog works on: the settings file, the
    // ratings and price, NoSplash, the device kinds, component names, autorun.
    GeneralSettingsPorts GeneralSettingsDialog();
    // What the energy plan dialog works on (the main window's [Leave], the
    // settings file, the device kinds, the power actions, the prompts), and
    // the plan it opens on.
    EnergyPlanPorts EnergyPlanDialog();
    int CurrentPlan() const;
    // What the brightness dialog works on: the screen's gamma ramp, its
    // backlight and the settings file.
    BrightnessDialogPorts BrightnessDialog();
    // What the task list editor works on: Task.dat, the clock, the prompts and
    // the number conventions.
    TaskEditorPorts TaskEditorDialog();
    // The main window's refresh after a settings dialog has closed.
    void AfterGeneralSettingsDialog();  // the total power rating and the optimized power
    // The plan the energy plan dialog confirmed becomes PlanIndex; its button,
    // the two times and the optimized power follow.
    void AfterEnergyPlanDialog(int confirmedPlan);
    // The level the brightness dialog stored becomes the screen's Brightness:
    // the brightness credit follows it from the next tick.
    void AfterBrightnessDialog(int brightness);
    // The task list editor has stored the tasks: they are read again.
    void AfterTaskEditor();
    // "暂停节能": the leave rules rest for an hour, until tomorrow (the next
    // midnight) or until resumed. The pause uses more energy, is shown in the
    // view, and is forgotten when the program ends.
    enum class PauseLength { kOneHour, kUntilTomorrow, kUntilResumed };
    static constexpr const char* kPauseWho = "沃腾星";
    void Pause(PauseLength length);
    // "恢复节能": the pause ends; idle counts from now.
    void Resume();
    // What holds the PC awake now.
    std::vector<AwakeReason> AwakeReasons() const { return awake_.Reasons(); }

    // The wall clock was set, its offset or the time zone changed, or the PC
    // woke up: the task checks waiting for a wall-clock moment and the leave
    // state's next tick compute their moments afresh.
    void ClockChanged();
    // A click on the notice line: its address opened when it is a web address.
    void lblADClick();
    // The main window was shown or hidden: the notice line rotates only while it can be seen.
    void WindowShown(bool shown);
    // The tray menu's update check ("软件升级(&U)").
    void menuUpdateClick();
    // Opens the help page in the desktop's default program.
    void OpenHelp();
    // The exit question; true when the user confirmed.
    bool ConfirmQuit();
    // Shows an error a window's handler met.
    void ShowError(const std::string& text);

    // The parts, read by the program's wiring and by tests; a window reaches
    // them through the verbs and View() only.
    bool TrayHidden() const { return NoTray; }  // [Options] NoTray
    const LeaveFlags& LeaveState() const { return leaveFlags; }
    const LeaveSettings& Leave() const { return leave; }
    const EnergyPlans& Plans() const { return plans; }
    const DeviceKinds& Devices() const { return devices; }
    const TaskScheduler& Tasks() const { return tasks; }
    const ScreenBrightness& Screen() const { return *screen; }
    // One of the main window's timers by its name ("TimerLeaveTask" ...
    // "TimerStandByWindowCalculate"); throws std::out_of_range for another name.
    const Timer& TimerOf(std::string_view name) const;
    // The parts other rules write to as well: the settings file (every dialog
    // stores into it), the savings account (the leave state, the device kinds
    // and the screen credit it), the notice line's and the update check's
    // downloads.
    IniFile& Settings() { return settings; }
    Savings& Account() { return savings; }
    // The history of the savings (the chart's figures).
    const SavingsJournal& Journal() const { return journal_; }
    // The "节能记录" window's figures, up to today.
    SavingsChart SavingsRecords() const;
    OnlineNotices& Notices() { return *notices; }
    UpdateCheck& Update() { return *update; }

private:
    void CreateTimers();
    // The pause's end timer from the wall clock (ended at once when gone by).
    void ArmPauseEnd();
    // Runs TimerSaveOptimizePower to the next minute of its beat while the total
    // has a change to store (a minute on when atBeat: called from its tick), and
    // stops it otherwise.
    void ArmStore(bool atBeat);
    static constexpr long long kStoreMs = 60000;
    DateTime storeBeat_ = 0;  // the start of the store's minutes
    // The reasons into the view.
    void ShowAwake();
    // Other programs' block inhibitors read again: an idle block holds the
    // leave rules; sleep and shutdown blocks are shown (the final action
    // checks them itself when it is due).
    void InhibitorsChanged();
    // The PC woke up from a sleep.
    void Resumed();
    // The programs playing sound changed.
    void SoundChanged();
    // The full-screen window looked at again: a reason to stay awake while it
    // lasts (looked at every few seconds then).
    void FullScreenChanged();
    // The sources that are not watched read afresh: whether a reason to stay awake holds.
    bool HeldAwakeNow();
    static constexpr size_t kTitleBytes = 60;

    // [Options]
    bool NoTray = false;
    bool NoSplash = false;
    // Leave-state flags.
    LeaveFlags leaveFlags;

    IniFile settings;
    std::string dataDir;
    // The history of the savings, beside the settings.
    SavingsJournal journal_;
    LeaveSettings leave;
    Savings savings;
    EnergyPlans plans;
    DeviceKinds devices;  // owns TimerCDROMOptimize ... TimerBluetoothOptimize

    // The main window's timers, with their intervals and initial states.
    std::unique_ptr<Timer> TimerLeaveTask;
    std::unique_ptr<Timer> TimerSaveOptimizePower;  // runs only while the total has a change to store
    std::unique_ptr<Timer> TimerMonitorBrightness;
    std::unique_ptr<Timer> TimerAD;
    std::unique_ptr<Timer> TimerShowAD;
    std::unique_ptr<Timer> TimerUpdate;
    std::unique_ptr<Timer> TimerCloseWindowCalculate;
    std::unique_ptr<Timer> TimerStandByWindowCalculate;
    std::unique_ptr<Timer> TimerPause;      // ends the pause
    std::unique_ptr<Timer> TimerAwakePoll;  // looks at a full-screen window again while it lasts

    // The scheduled tasks: TRemind, TTimers, TaskCount and their check timers.
    TaskScheduler tasks;

    // The screen's brightness and its credit (TimerMonitorBrightness), the
    // notice line (TimerAD, TimerShowAD) and the update check (TimerUpdate);
    // after the timers they hold, so they go first.
    std::unique_ptr<ScreenBrightness> screen;
    std::unique_ptr<OnlineNotices> notices;
    std::unique_ptr<UpdateCheck> update;

    // The shutdown marker's text as read at start, and whether its booking waits
    // for a store before the marker may go.
    std::string shutdownMarker_;
    bool shutdownBooked_ = false;
    // The pause: whether on, and until when (0: until resumed).
    bool paused_ = false;
    DateTime pausedUntil_ = 0;
    // Sleep and shutdown blocks of other programs, as shown.
    std::vector<AwakeReason> blockers_;
};

}  // namespace volten
