#pragma once
// The leave state: at every tick the machine looks at the idle time (its
// rules are those of a tick once a second; LeaveWakeups ticks only when one
// can act). After LeaveTime minutes it locks the session, disables the chosen device kinds,
// mutes the speakers and switches the monitor off; 15 s before CloseWindowsTime
// minutes it announces the final power action with the countdown window and,
// unless cancelled, performs it. Excluded programs keep both from happening,
// and so do other programs' block inhibitors (idle for the leave state, sleep
// or shutdown for the final action).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/Prompts.h"
#include "core/Timers.h"
#include "devices/DeviceKinds.h"
#include "hardware/Platform.h"
#include "leave/LeaveSettings.h"
#include "power/Savings.h"

namespace volten {

// The main window's leave-state flags; all false or zero at creation.
struct LeaveFlags {
    bool InLeave = false;         // entered and not yet ended
    bool MonitorOff = false;      // entering switched the monitor off; not yet booked
    DateTime MonitorOffTime = 0;  // when it was switched off
    bool SavedMute = false;       // the speakers' mute switch as it was on entering
    bool FinalStarted = false;    // the countdown was shown during the present idle period
    bool StandbyPending = false;  // standby or hibernation requested; book it when the user is back
};

struct LeavePorts {
    const Clock& clock;
    Prompts& prompts;
    CountdownPrompt& countdown;
    Platform platform;                     // power, display, mixer, idle, processes; missing ones are skipped
    DeviceKindControl* devices = nullptr;  // null: no device kinds to switch
    // Asked, on fresh readings, right before the leave state or the final
    // action would start: true when a reason to stay awake holds (the owner
    // then reports it as the user's presence).
    std::function<bool()> heldAwake;
};

// When the machine's next tick is needed, computed from the idle time now:
// nothing can change before idle has grown by delayMs unless the user returns,
// and a return matters only when watchReturn (the idle time falling below
// returnBelowMs).
struct LeaveWake {
    std::uint32_t delayMs = 0;
    bool watchReturn = false;
    std::uint32_t returnBelowMs = 0;
    // Not 0: the delay ends when the idle time reaches this (a threshold), and
    // an idle source that reports that moment can wake the tick instead.
    std::uint32_t idleReachesMs = 0;
};

class LeaveMachine {
public:
    // The longest sleep between two ticks; and the period while something must
    // be watched by asking (an excluded program holding an action back).
    static constexpr std::uint32_t kLongestWakeMs = 3600000;
    static constexpr std::uint32_t kWatchPeriodMs = 1000;

    static constexpr std::uint8_t kSpeakers = 0;
    static constexpr const char* kCountdownCaption = "沃腾星 - 进入离开状态";
    static constexpr const char* kCountdownHeading = "离开执行(移动鼠标或按动键盘即可取消)：";
    static constexpr int kCountdownOuterHeight = 170;
    static constexpr const char* kErrorCaption = "错误";
    // The longest a sleep waits for the session to report itself locked.
    static constexpr int kLockWaitMs = 5000;

    // settings are the main window's copies, read afresh at every tick;
    // standbyCalculate is TimerStandByWindowCalculate, which books the standby.
    LeaveMachine(LeavePorts ports, const LeaveSettings& settings, LeaveFlags& flags, Savings& savings,
                 Timer& standbyCalculate);

    // The once-a-second tick: the leave state, then the final action.
    void TimerLeaveTaskTimer();
    void EnterLeaveState();
    void RestoreLeaveState();
    // The next moment a tick can do something, from a fresh idle reading: a
    // tick at any moment before it would find nothing to do (delay 0: a tick
    // is due now).
    LeaveWake NextWake();
    // Whether a program of the ";"-separated list runs: case-insensitive substring
    // of the names, on a fresh process list; empty items never match.
    bool IsUnLeaveSoftRunning(const std::string& list);
    // Before a sleep, while the lock rule is on: locks the session (unless
    // requestLock is false: the lock was asked for already) and waits, running
    // the event loop, until it reports itself locked (at most kLockWaitMs), so
    // the desktop is never seen after the resume.
    void LockForSleep(bool requestLock = true);

    LeavePorts ports;

    // 90 % of the monitor's rating, rounded down (45 W gives 40).
    static int MonitorSavingPower(int wMonitor);
    // What the PC draws asleep: 5 % of the total in standby, 1 % in hibernation.
    static int StandbyDraw(int totalWatts);
    static int HibernationDraw(int totalWatts);

private:
    // The two steps of the tick on an idle reading; UpdateLeaveState answers
    // whether it entered or ended the leave state.
    bool UpdateLeaveState(std::uint32_t idle);
    void UpdateFinalAction(std::uint32_t idle);
    void FinalAction(std::uint8_t mode);
    // Whether another program holds a block inhibitor against the leave state
    // (idle), or against the final action of the mode (idle, and sleep for
    // standby and hibernation or shutdown for the safe shutdown), on a fresh
    // reading.
    bool IdleInhibited();
    bool HeldAwake();
    bool FinalActionInhibited(std::uint8_t mode);
    // Books the monitor's saving up to now without a report (the final action's).
    void BookMonitorQuietly();
    std::uint32_t Idle();
    void ForEachKind(const std::function<void(DeviceKind, bool)>& fn) const;

    const LeaveSettings& settings_;
    LeaveFlags& flags_;
    Savings& savings_;
    Timer& standbyCalculate_;
};

// The lower-casing the exclusion check applies (ASCII letters only, so
// multi-byte names stay intact).
std::string LowerAscii(std::string s);

// Whether an item of the ";"-separated list is part of one of the names, as
// the exclusion list matches (ASCII case ignored; empty items never match).
bool ListMatches(const std::string& list, const std::vector<std::string>& names);

}  // namespace volten
