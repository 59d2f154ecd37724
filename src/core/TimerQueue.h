#pragma once
// Many timers riding one exact timer of another TimerService. Each keeps the
// rules of a Timer (its period measured from its start, a late timer fires once
// and starts a fresh period, single shot, freed from inside its own handler,
// the others firing in a handler's nested loop), while only the earliest due
// one holds the host timer. For owners of thousands of timers (a check timer
// per armed task): starting or stopping one costs a logarithm of their number
// here, where a toolkit that keeps its timers in a list searches all of them.
// A timer weighs little (under a hundred bytes and a place in the queue's
// heap): a thousand of them are a thousand armed tasks.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Timers.h"

namespace volten {

class TimerQueue : public TimerService {
public:
    explicit TimerQueue(TimerService& host);
    // Timers still held elsewhere stay harmless: they never fire again.
    ~TimerQueue() override;
    TimerQueue(const TimerQueue&) = delete;
    TimerQueue& operator=(const TimerQueue&) = delete;

    // Every timer of the queue is as exact as the host's exact timers.
    std::unique_ptr<Timer> CreateTimer(std::string name, int intervalMs, bool enabled,
                                       std::function<void()> onTimer) override;
    std::int64_t RunningMs() const override;

    struct Core;

private:
    friend struct Core;
    void RunHandler(const std::function<void()>& fn) { Dispatch(fn); }

    // Shared with the queue's timers, counted by hand: a timer costs no
    // shared pointer of its own.
    Core* core_;
};

}  // namespace volten
