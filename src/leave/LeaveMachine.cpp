#include "leave/LeaveMachine.h"

#include <algorithm>
#include <cmath>

#include "hardware/ShutdownModes.h"

namespace volten {

std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

LeaveMachine::LeaveMachine(LeavePorts p, const LeaveSettings& settings, LeaveFlags& flags, Savings& savings,
                           Timer& standbyCalculate)
    : ports(p), settings_(settings), flags_(flags), savings_(savings), standbyCalculate_(standbyCalculate) {}

int LeaveMachine::MonitorSavingPower(int wMonitor) {
    return static_cast<int>(std::trunc(wMonitor - wMonitor * 0.1));
}
int LeaveMachine::StandbyDraw(int totalWatts) {
    return static_cast<int>(std::trunc(totalWatts * 0.05));
}
int LeaveMachine::HibernationDraw(int totalWatts) {
    return static_cast<int>(std::trunc(totalWatts * 0.01));
}

std::uint32_t LeaveMachine::Idle() {
    return ports.platform.idle->IdleMilliseconds();
}

void LeaveMachine::TimerLeaveTaskTimer() {
    const std::uint32_t idle = Idle();
    // The final-action step asks again only when the leave step did something
    // that takes time (locking,
    // switching devices); otherwise the reading of a moment ago is as fresh, and
    // the once-a-second tick costs one query of the X server instead of two.
    const bool acted = UpdateLeaveState(idle);
    UpdateFinalAction(acted ? Idle() : idle);
}

bool LeaveMachine::UpdateLeaveState(std::uint32_t idle) {
    const LeaveSettings& s = settings_;
    if (s.LeaveTime != 0 && idle > static_cast<std::uint32_t>(s.LeaveTime) * 60000u) {
        // Flags first: when they already say "nothing to do", what runs cannot
        // change that, so no process list is taken on every tick while away.
        if (flags_.InLeave || flags_.FinalStarted) return false;
        if (IsUnLeaveSoftRunning(s.UnLeaveSoft) || IdleInhibited() || HeldAwake()) return false;
        flags_.InLeave = true;
        EnterLeaveState();
        return true;
    }
    if (flags_.InLeave) {
        if (flags_.MonitorOff && !flags_.FinalStarted) {
            savings_.BookEnergySaving(MonitorSavingPower(savings_.ratings.wMonitor), true, "关闭显示器",
                                      flags_.MonitorOffTime, ports.clock.Now(), SavingCause::kMonitor);
        }
        flags_.MonitorOff = false;
        flags_.InLeave = false;
        if (s.RestoreLeave) RestoreLeaveState();
        return true;
    }
    return false;
}

void LeaveMachine::UpdateFinalAction(std::uint32_t idle) {
    const LeaveSettings& s = settings_;
    if (s.CloseWindowsTime != 0 && idle > static_cast<std::uint32_t>(s.CloseWindowsTime) * 60000u - 15000u) {
        if (flags_.FinalStarted || IsUnLeaveSoftRunning(s.UnLeaveSoft) || FinalActionInhibited(s.ColseSystemMode) ||
            HeldAwake())
            return;
        // Set before the countdown shows: ticks during it must not start another.
        flags_.FinalStarted = true;
        FinalAction(s.ColseSystemMode);
    } else {
        if (flags_.FinalStarted) {
            // The user is back: a countdown of this idle period still on screen
            // announces an action that is no longer wanted.
            flags_.FinalStarted = false;
            ports.countdown.CancelCountdowns(this);
        }
        if (flags_.StandbyPending) {
            flags_.StandbyPending = false;
            standbyCalculate_.SetEnabled(true);
        }
    }
}

LeaveWake LeaveMachine::NextWake() {
    const LeaveSettings& s = settings_;
    const std::uint32_t idle = Idle();
    // The thresholds exactly as the tick computes them (unsigned, wrapping alike).
    const bool leaveOn = s.LeaveTime != 0;
    const bool finalOn = s.CloseWindowsTime != 0;
    const std::uint32_t leaveAt = static_cast<std::uint32_t>(s.LeaveTime) * 60000u;
    const std::uint32_t finalAt = static_cast<std::uint32_t>(s.CloseWindowsTime) * 60000u - 15000u;
    const bool beyondLeave = leaveOn && idle > leaveAt;
    const bool beyondFinal = finalOn && idle > finalAt;
    const bool waitsForLeave = leaveOn && !flags_.InLeave && !flags_.FinalStarted;
    const bool waitsForFinal = finalOn && !flags_.FinalStarted;
    const bool returnEndsLeave = flags_.InLeave;
    const bool returnEndsFinal = flags_.FinalStarted || flags_.StandbyPending;

    LeaveWake wake;
    // Already true: the user is back, a time was changed, or a threshold was passed.
    if ((returnEndsLeave && !beyondLeave) || (returnEndsFinal && !beyondFinal)) return wake;
    // Beyond a threshold the tick did not act on: an excluded program runs, and
    // only asking tells when it ends.
    if ((waitsForLeave && beyondLeave) || (waitsForFinal && beyondFinal)) {
        wake.delayMs = kWatchPeriodMs;
    } else {
        wake.delayMs = kLongestWakeMs;
        if (waitsForLeave) wake.delayMs = std::min(wake.delayMs, leaveAt - idle + 1);
        if (waitsForFinal) wake.delayMs = std::min(wake.delayMs, finalAt - idle + 1);
        if (wake.delayMs < kLongestWakeMs) wake.idleReachesMs = idle + wake.delayMs;
    }
    if (returnEndsLeave || returnEndsFinal) {
        wake.watchReturn = true;
        // The first return condition to hold as the idle time falls.
        wake.returnBelowMs = std::max(returnEndsLeave ? leaveAt + 1 : 0u, returnEndsFinal ? finalAt + 1 : 0u);
    }
    return wake;
}

bool LeaveMachine::HeldAwake() {
    return ports.heldAwake && ports.heldAwake();
}

bool LeaveMachine::IdleInhibited() {
    for (const Inhibitor& i : ports.platform.inhibitors->Blocking())
        if (i.idle) return true;
    return false;
}

bool LeaveMachine::FinalActionInhibited(std::uint8_t mode) {
    const ShutdownMode* shutdown = FindShutdownMode(mode);
    // A forced shutdown goes ahead whatever other programs asked.
    if (!shutdown || shutdown->powerAction == paForceShutdown) return false;
    for (const Inhibitor& i : ports.platform.inhibitors->Blocking())
        if (i.idle || BlocksAction(i, shutdown->powerAction)) return true;
    return false;
}

void LeaveMachine::BookMonitorQuietly() {
    if (!flags_.MonitorOff) return;
    savings_.BookEnergySaving(MonitorSavingPower(savings_.ratings.wMonitor), false, "", flags_.MonitorOffTime,
                              ports.clock.Now(), SavingCause::kMonitor);
}

void LeaveMachine::FinalAction(std::uint8_t mode) {
    const ShutdownMode* shutdown = FindShutdownMode(mode);
    if (!shutdown) return;
    const int code = shutdown->powerAction;

    CountdownRequest request;
    request.caption = kCountdownCaption;
    request.heading = kCountdownHeading;
    request.panelText = shutdown->countdownText;
    request.watchInput = true;
    request.outerHeight = kCountdownOuterHeight;
    request.actionCode = code;
    request.owner = this;
    // Runs a nested loop: this very handler may tick again before it returns.
    if (ports.countdown.RunCountdown(request) != code) return;
    // A tick in that loop may have seen the user back, restored the devices and
    // ended this idle period: the answer then belongs to a period that is over.
    if (!flags_.FinalStarted) return;
    // Another program may have blocked the action while the countdown ran: it
    // is announced again once nothing blocks it.
    if (FinalActionInhibited(mode)) {
        flags_.FinalStarted = false;
        return;
    }

    const bool sleep = shutdown->sleeps;
    if (sleep) {
        // The leave state locked the session when it began.
        LockForSleep(!flags_.InLeave);
        // The wait ran the event loop: the user may be back.
        if (!flags_.FinalStarted) return;
    }
    BookMonitorQuietly();
    if (sleep) {
        savings_.MarkStandbyTime(true);
    } else {
        if (flags_.InLeave && settings_.RestoreLeave) RestoreLeaveState();
        savings_.MarkShutdownTime(true);
    }

    const int result = ports.platform.power->ExecutePowerAction(code);
    if (result != 0) {
        if (sleep) {
            flags_.StandbyPending = true;
            savings_.standbyPower =
                mode == 0 ? StandbyDraw(savings_.TotalWatts()) : HibernationDraw(savings_.TotalWatts());
        }
        return;
    }

    constexpr unsigned kStyle = mb::kTopMost | mb::kIconWarning;
    const auto takeMarkBack = [this, sleep] {
        if (sleep)
            savings_.MarkStandbyTime(false);
        else
            savings_.MarkShutdownTime(false);
    };
    // Standby tells the user before it takes its marker back; the others after.
    if (mode == 0) {
        ports.prompts.MessageBox(shutdown->failureText, kErrorCaption, kStyle);
        takeMarkBack();
    } else {
        takeMarkBack();
        ports.prompts.MessageBox(shutdown->failureText, kErrorCaption, kStyle);
    }
}

void LeaveMachine::LockForSleep(bool requestLock) {
    if (!settings_.LockSystem) return;
    if (requestLock) ports.platform.power->LockComputer();
    ports.platform.sessionLock->WaitLocked(kLockWaitMs);
}

void LeaveMachine::ForEachKind(const std::function<void(DeviceKind, bool)>& fn) const {
    const LeaveSettings& s = settings_;
    const bool on[kDeviceKindCount] = {s.CloseCDROM,  s.CloseFloppy,   s.CloseModem,
                                       s.ClosePCMCIA, s.CloseInfrared, s.CloseBluetooth};
    for (int k = 0; k < kDeviceKindCount; ++k) fn(static_cast<DeviceKind>(k), on[k]);
}

void LeaveMachine::EnterLeaveState() {
    const LeaveSettings& s = settings_;
    const Platform& platform = ports.platform;
    if (s.LockSystem) platform.power->LockComputer();
    if (DeviceKindControl* dev = ports.devices) {
        ForEachKind([dev](DeviceKind kind, bool on) {
            const DeviceKindState& st = dev->State(kind);
            if (!st.Present || !on || st.UserDisabled) return;
            dev->KindTimer(kind).SetEnabled(true);
            dev->SetDeviceKindState(kind, DICS_DISABLE);
        });
    }
    if (s.NoSound) {
        flags_.SavedMute = platform.mixer->GetMixerMute(kSpeakers);
        platform.mixer->SetMixerMute(kSpeakers, true);
    }
    if (s.CloseMonitor) {
        platform.display->TurnMonitorOff();
        flags_.MonitorOffTime = ports.clock.Now();
        flags_.MonitorOff = true;
    }
}

void LeaveMachine::RestoreLeaveState() {
    const Platform& platform = ports.platform;
    if (settings_.NoSound) platform.mixer->SetMixerMute(kSpeakers, flags_.SavedMute);
    if (DeviceKindControl* dev = ports.devices) {
        // Present is not asked here: a kind that vanished simply has nothing to enable.
        ForEachKind([dev](DeviceKind kind, bool on) {
            if (!on || dev->State(kind).UserDisabled) return;
            dev->SetDeviceKindState(kind, DICS_ENABLE);
            dev->KindTimer(kind).SetEnabled(false);
        });
    }
}

bool LeaveMachine::IsUnLeaveSoftRunning(const std::string& list) {
    // Only empty items: nothing can match, so there is no list to take.
    if (list.find_first_not_of(';') == std::string::npos) return false;
    return ListMatches(list, ports.platform.processes->RunningExecutableNames());
}

bool ListMatches(const std::string& list, const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += ";" + name;
    joined = LowerAscii(std::move(joined));
    const std::string items = LowerAscii(list);
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = items.find(';', start);
        const std::string item = items.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        if (!item.empty() && joined.find(item) != std::string::npos) return true;
        if (sep == std::string::npos) return false;
        start = sep + 1;
    }
}

}  // namespace volten
