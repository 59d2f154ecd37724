#pragma once
// The clock watch on Linux: the clock was set or the PC woke from sleep (the
// kernel reports both to a timerfd armed with TFD_TIMER_CANCEL_ON_SET), the
// local time's offset from UTC changed (the timerfd is armed for that moment),
// or the time zone changed (its file, /etc/localtime, was replaced or
// rewritten: inotify on its folder).
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "hardware/ClockWatch.h"

class QSocketNotifier;

namespace volten {

class TimerfdClockWatch : public ClockWatch {
public:
    static constexpr const char* kZoneFile = "/etc/localtime";

    explicit TimerfdClockWatch(std::string zoneFile = kZoneFile);
    ~TimerfdClockWatch() override;
    TimerfdClockWatch(const TimerfdClockWatch&) = delete;
    TimerfdClockWatch& operator=(const TimerfdClockWatch&) = delete;

    // The first call puts the watch in place. After a change of the zone file,
    // the C library and SystemClock answer in the new zone before onChange
    // runs (a TZ variable that names a zone keeps that zone).
    void Watch(std::function<void()> onChange) override;

    // Whether the watch is in place (a timerfd could be made).
    bool Active() const { return fd_ >= 0; }
    // Whether the zone file's folder is watched.
    bool WatchesZone() const { return zoneFd_ >= 0; }

    // The first second at or after from whose offset from UTC differs from
    // that of from; from + 400 days when there is none before.
    static std::time_t NextOffsetChange(std::time_t from);

private:
    void Arm();
    void OnReadable();
    void OnZoneEvents();

    bool started_ = false;
    std::function<void()> onChange_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string zoneFile_;
    std::string zoneName_;  // the file's name in its folder
    int zoneFd_ = -1;
    std::unique_ptr<QSocketNotifier> zoneNotifier_;
};

}  // namespace volten
