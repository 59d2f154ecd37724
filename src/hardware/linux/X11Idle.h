#pragma once
// The user's idle time from the X server: read from MIT-SCREEN-SAVER, and the
// user's return reported by an alarm on the SYNC extension's IDLETIME counter.
// Only an X11 session's own server sees all of the user's input: the platform
// does not choose this source in a Wayland session, where the X server
// (Xwayland) sees only the input that goes to X windows.
#include <functional>
#include <memory>

#include "hardware/IdleTime.h"
#include "hardware/linux/X11Connection.h"

class QSocketNotifier;

namespace volten {

class X11Idle : public IdleTime {
public:
    X11Idle();
    ~X11Idle() override;
    X11Idle(const X11Idle&) = delete;
    X11Idle& operator=(const X11Idle&) = delete;

    // Milliseconds since the last keyboard or mouse input the X server saw;
    // 0 (never idle) without an X display or the extension, so the program
    // never acts on a PC whose input it cannot see.
    std::uint32_t IdleMilliseconds() override;

    // True where the server has the SYNC extension with an IDLETIME counter.
    // Needs a running Qt event loop to deliver.
    bool CanWatchReturn() override;
    void WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) override;
    // By a second alarm on the same counter, rising through the value.
    bool WatchIdle(std::uint32_t aboveMs, std::function<void()> onIdle) override;

private:
    bool OpenSync();
    // Creates or moves an alarm on the idle counter at value, as test (an
    // XSyncTestType) has it.
    void SetAlarm(unsigned long& alarm, std::uint32_t value, int test);
    // Handles what the alarm connection has received.
    void Drain();
    void Report();
    void ReportIdle();

    X11Connection x_;
    void* info_ = nullptr;  // XScreenSaverInfo, kept between calls

    // The alarm has a connection of its own, so no other request reads its
    // events into the queue unseen.
    ::Display* sync_ = nullptr;
    bool syncTried_ = false;
    unsigned long idleCounter_ = 0;  // XSyncCounter
    unsigned long alarm_ = 0;        // XSyncAlarm, 0: none yet
    int syncEventBase_ = 0;
    std::uint32_t alarmBelow_ = 0;
    unsigned long idleAlarm_ = 0;    // XSyncAlarm of WatchIdle, 0: none yet
    std::uint32_t idleAlarmAbove_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> onReturn_;  // empty: not watching
    std::function<void()> onIdle_;    // empty: not watching
};

}  // namespace volten
