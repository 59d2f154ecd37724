#pragma once
// Tells when the local wall clock moved other than by running: the clock was
// set, the PC woke from sleep (the kernel reports both to a timerfd armed with
// TFD_TIMER_CANCEL_ON_SET), or the local time's offset from UTC changed
// (daylight saving time). Timers measure running time, so whatever computed
// a wall-clock moment ahead computes it again then.
#include <ctime>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace volten {

class TimerfdClockWatch {
public:
    // onChange runs from the event loop after each change.
    explicit TimerfdClockWatch(std::function<void()> onChange);
    ~TimerfdClockWatch();
    TimerfdClockWatch(const TimerfdClockWatch&) = delete;
    TimerfdClockWatch& operator=(const TimerfdClockWatch&) = delete;

    // Whether the watch is in place (a timerfd could be made).
    bool Active() const { return fd_ >= 0; }

    // The first second at or after from whose offset from UTC differs from
    // that of from; from + 400 days when there is none before.
    static std::time_t NextOffsetChange(std::time_t from);

private:
    void Arm();
    void OnReadable();

    std::function<void()> onChange_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace volten
