#pragma once
// A virtual event loop: a clock that only moves when told to, and timers that
// fire in due order as it moves. Handlers may call Advance/RunUntil again from
// inside (a modal wait), and the nested run fires other timers meanwhile, the
// running one included, as the program's nested message loops do.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/Clock.h"
#include "core/Timers.h"

namespace volten {

class VirtualTime : public Clock, public TimerService {
public:
    explicit VirtualTime(DateTime start);
    ~VirtualTime() override;

    DateTime Now() const override;
    std::unique_ptr<Timer> CreateTimer(std::string name, int intervalMs, bool enabled,
                                       std::function<void()> onTimer) override;

    // Milliseconds since the loop was created.
    std::int64_t ElapsedMs() const { return nowMs_; }
    std::int64_t RunningMs() const override { return nowMs_; }
    // Moves time forward by ms, firing every timer that falls due, in due order.
    void Advance(std::int64_t ms);
    // Advances timer by timer until pred() holds (checked before each step) or
    // maxMs has passed; answers whether pred() held.
    bool RunUntil(const std::function<bool()>& pred, std::int64_t maxMs);
    // Moves the clock without firing anything (the PC asleep); timers that were
    // due fire once at the next Advance, as a resumed machine's timers do.
    void Jump(std::int64_t ms);

    // How many timers are enabled right now (for tests of timer bookkeeping).
    int EnabledTimerCount() const;

private:
    class VTimer;
    struct Entry {
        VTimer* timer;
        std::int64_t dueMs;
    };
    friend class VTimer;
    // The next enabled timer by due time, then creation order; nullptr if none.
    const Entry* NextDue() const;
    void FireOne(std::uint64_t id);

    DateTime start_;
    std::int64_t nowMs_ = 0;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Entry> timers_;
};

}  // namespace volten
