/*
 * StayAwake keeps each source's reasons in a map keyed by source name, and Held is true while any
 * source has a non-empty list. Set reports only a change between held and released, and records
 * the running time of the release. Idle caps the input's idle time by the time since that release.
 * AwakeIdle passes the input's idle time through Idle, arms the input's idle alarm only while the
 * two agree, and fires a pending return watch when a reason starts.
 */
#include "leave/StayAwake.h"

#include <algorithm>

namespace volten {

StayAwake::StayAwake(const TimerService& timers) : timers_(timers) {}

void StayAwake::Set(const std::string& source, std::vector<AwakeReason> reasons) {
    const bool wasHeld = Held();
    if (reasons.empty())
        bySource_.erase(source);
    else
        bySource_[source] = std::move(reasons);
    const bool held = Held();
    if (held == wasHeld) return;
    // Only the change to released stamps the time, so a source that replaces its reasons while
    // another still holds moves nothing.
    if (!held) releasedAtMs_ = timers_.RunningMs();
    const auto& report = held ? onHeld : onReleased;
    if (report) report();
}

bool StayAwake::Held() const {
    return !bySource_.empty();
}

std::vector<AwakeReason> StayAwake::Reasons() const {
    std::vector<AwakeReason> all;
    for (const auto& [source, reasons] : bySource_) all.insert(all.end(), reasons.begin(), reasons.end());
    return all;
}

std::uint32_t StayAwake::Idle(std::uint32_t inputIdleMs) const {
    if (Held()) return 0;
    if (releasedAtMs_ < 0) return inputIdleMs;
    // A negative difference counts as 0 idle, never as a huge unsigned value.
    const std::int64_t since = std::max<std::int64_t>(0, timers_.RunningMs() - releasedAtMs_);
    return static_cast<std::uint32_t>(std::min<std::int64_t>(inputIdleMs, since));
}

void AwakeIdle::WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) {
    // A copy is kept only while a watch is set, so ReasonStarted has something to fire.
    onReturn_ = belowMs == 0 ? nullptr : onReturn;
    input_.WatchReturn(belowMs, std::move(onReturn));
}

bool AwakeIdle::WatchIdle(std::uint32_t aboveMs, std::function<void()> onIdle) {
    // A reason holds, or ended since the last input: the input's idle time runs
    // ahead of this one, and its alarm could come late.
    bool own = aboveMs != 0 && !awake_.Held();
    if (own && awake_.ReleasedAtMs() >= 0) {
        const std::uint32_t input = input_.IdleMilliseconds();
        // Equal values mean the release is older than the last input, so the input's own alarm
        // comes on time.
        own = awake_.Idle(input) == input;
    }
    if (!own) {
        input_.WatchIdle(0, nullptr);
        return aboveMs == 0;
    }
    return input_.WatchIdle(aboveMs, std::move(onIdle));
}

void AwakeIdle::ReasonStarted() {
    if (!onReturn_) return;
    // Moved out and cleared before the call, so a callback that sets a new watch keeps it.
    auto fire = std::move(onReturn_);
    onReturn_ = nullptr;
    input_.WatchReturn(0, nullptr);
    fire();
}

}  // namespace volten
