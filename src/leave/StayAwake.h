#pragma once
// The reasons to stay awake: while any holds, the leave rules see the user as
// present (no leave state, no final action; a countdown is cancelled as input
// cancels it), and when the last one ends the idle time counts from that
// moment, so nothing acts the instant a reason ends. Each source (a pause the
// user chose, and later the session's inhibitors, sound playing, a full-screen
// window) sets its own reasons.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Timers.h"
#include "hardware/IdleTime.h"

namespace volten {

struct AwakeReason {
    std::string who;   // the program or part that holds the PC awake ("沃腾星", "Firefox")
    std::string what;  // why, as the window shows it ("已暂停节能", "正在播放声音")
    bool operator==(const AwakeReason&) const = default;
};

class StayAwake {
public:
    // timers gives the running time the release is measured on.
    explicit StayAwake(const TimerService& timers);

    // The source's reasons now (none: it holds nothing). A change from "no
    // reason" to "a reason" or back is reported to onHeld / onReleased.
    void Set(const std::string& source, std::vector<AwakeReason> reasons);
    bool Held() const;
    // Every reason, by source name order.
    std::vector<AwakeReason> Reasons() const;
    // The running time (ms) the last reason ended; -1 when none has ended yet.
    std::int64_t ReleasedAtMs() const { return releasedAtMs_; }

    std::function<void()> onHeld;
    std::function<void()> onReleased;

    // The idle time the leave rules count: 0 while a reason holds, and never
    // more than the time since the last reason ended.
    std::uint32_t Idle(std::uint32_t inputIdleMs) const;

private:
    const TimerService& timers_;
    std::map<std::string, std::vector<AwakeReason>> bySource_;
    std::int64_t releasedAtMs_ = -1;
};

// The idle source the leave rules read: the platform's, as StayAwake counts
// it. A reason that starts is reported to the return watch as the user's
// return.
class AwakeIdle : public IdleTime {
public:
    AwakeIdle(IdleTime& input, StayAwake& awake) : input_(input), awake_(awake) {}

    std::uint32_t IdleMilliseconds() override { return awake_.Idle(input_.IdleMilliseconds()); }
    bool CanWatchReturn() override { return input_.CanWatchReturn(); }
    void WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) override;
    // Only while this idle time is the input's own (no reason holds, none ended
    // since the last input): otherwise input could make the input's idle time
    // reach the value later than this one does.
    bool WatchIdle(std::uint32_t aboveMs, std::function<void()> onIdle) override;
    // A reason started: a return watch set now fires, as input would fire it.
    void ReasonStarted();

private:
    IdleTime& input_;
    StayAwake& awake_;
    std::function<void()> onReturn_;
};

}  // namespace volten
