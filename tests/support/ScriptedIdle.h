#pragma once
// An idle source for tests. On a virtual loop the idle time is the time since
// lastInputMs (Input() moves it to now); without one it is idleMs. With
// canWatch it reports returns as the X server's alarm does: the watched call
// runs when an input ends an idle time at or above the watched value. With
// canWatchIdle it reports the idle time reaching a value, as the X server's
// alarm does: from a timer of the loop, moved on by each input.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/VirtualTime.h"
#include "hardware/IdleTime.h"

namespace volten::test {

class ScriptedIdle : public IdleTime {
public:
    explicit ScriptedIdle(std::uint32_t idle = 0) : idleMs(idle) {}
    explicit ScriptedIdle(VirtualTime& loop) : loop_(&loop) {}

    std::uint32_t IdleMilliseconds() override {
        ++reads;
        return loop_ ? static_cast<std::uint32_t>(loop_->ElapsedMs() - lastInputMs) : idleMs;
    }
    bool CanWatchReturn() override { return canWatch; }
    void WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) override {
        watchBelow = belowMs;
        onReturn_ = belowMs ? std::move(onReturn) : nullptr;
    }
    bool WatchIdle(std::uint32_t aboveMs, std::function<void()> onIdle) override {
        watchAbove = aboveMs;
        idleAlarm_.reset();
        onIdle_ = nullptr;
        if (aboveMs == 0) return true;
        if (!canWatchIdle || !loop_) return false;
        onIdle_ = std::move(onIdle);
        ArmIdleAlarm();
        return true;
    }
    // The user's input now (on the loop).
    void Input() {
        const std::int64_t before = loop_->ElapsedMs() - lastInputMs;
        lastInputMs = loop_->ElapsedMs();
        if (onReturn_ && before >= watchBelow) {
            auto fn = std::move(onReturn_);
            onReturn_ = nullptr;
            fn();
        }
        if (onIdle_) ArmIdleAlarm();
    }

    std::int64_t lastInputMs = 0;  // on the loop's elapsed time
    std::uint32_t idleMs = 0;      // without a loop
    int reads = 0;
    bool canWatch = false;
    std::uint32_t watchBelow = 0;
    bool canWatchIdle = false;
    std::uint32_t watchAbove = 0;

private:
    // Due when the idle time reaches watchAbove (at once when it has).
    void ArmIdleAlarm() {
        const std::int64_t idle = loop_->ElapsedMs() - lastInputMs;
        const std::int64_t in = std::max<std::int64_t>(1, watchAbove - idle);
        idleAlarm_ = loop_->CreateTimer("idle alarm", static_cast<int>(in), true, [this] {
            idleAlarm_->SetEnabled(false);
            auto fn = std::move(onIdle_);
            onIdle_ = nullptr;
            if (fn) fn();
        });
    }

    VirtualTime* loop_ = nullptr;
    std::function<void()> onReturn_;
    std::function<void()> onIdle_;
    std::unique_ptr<Timer> idleAlarm_;
};

}  // namespace volten::test
