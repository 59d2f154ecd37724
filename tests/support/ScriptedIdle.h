#pragma once
// An idle source for tests. On a virtual loop the idle time is the time since
// lastInputMs (Input() moves it to now); without one it is idleMs. With
// canWatch it reports returns as the X server's alarm does: the watched call
// runs when an input ends an idle time at or above the watched value.
#include <cstdint>
#include <functional>

#include "core/VirtualTime.h"
#include "hardware/IdleTime.h"

namespace volten::test {

class ScriptedIdle : public IdleTime {
public:
    explicit ScriptedIdle(std::uint32_t idle = 0) : idleMs(idle) {}
    explicit ScriptedIdle(const VirtualTime& loop) : loop_(&loop) {}

    std::uint32_t IdleMilliseconds() override {
        ++reads;
        return loop_ ? static_cast<std::uint32_t>(loop_->ElapsedMs() - lastInputMs) : idleMs;
    }
    bool CanWatchReturn() override { return canWatch; }
    void WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) override {
        watchBelow = belowMs;
        onReturn_ = belowMs ? std::move(onReturn) : nullptr;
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
    }

    std::int64_t lastInputMs = 0;  // on the loop's elapsed time
    std::uint32_t idleMs = 0;      // without a loop
    int reads = 0;
    bool canWatch = false;
    std::uint32_t watchBelow = 0;

private:
    const VirtualTime* loop_ = nullptr;
    std::function<void()> onReturn_;
};

}  // namespace volten::test
