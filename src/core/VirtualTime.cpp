/*
 * Simulates an event loop whose millisecond clock moves only through Advance, RunUntil and Jump.
 * Each timer's due time lives in an id-keyed map entry that the timer updates through its back
 * reference. Advance and RunUntil keep asking NextDue for the earliest enabled entry, set the
 * clock to its due time and let FireOne reschedule it and run its handler. Because the next entry
 * is looked up again after every firing, handlers may create, destroy or re-enable timers, or run
 * a nested Advance.
 */
#include "core/VirtualTime.h"

#include <algorithm>
#include <limits>

namespace volten {

class VirtualTime::VTimer : public Timer {
public:
    VTimer(VirtualTime& loop, std::uint64_t id, std::string name, int interval, std::function<void()> fn)
        : loop_(loop), id_(id), name_(std::move(name)), interval_(interval), fn_(std::move(fn)) {}
    // Removing the entry is what lets a timer be destroyed from inside its own handler: the next
    // NextDue call no longer finds it.
    ~VTimer() override { loop_.timers_.erase(id_); }

    void SetEnabled(bool enabled) override {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        if (enabled_) Restart();
    }
    bool Enabled() const override { return enabled_; }
    void SetInterval(int ms) override {
        if (ms == interval_) return;
        interval_ = ms;
        if (enabled_) Restart();
    }
    int Interval() const override { return interval_; }
    void SetSingleShot(bool singleShot) override { singleShot_ = singleShot; }
    const std::string& Name() const override { return name_; }

    // CreateTimer inserts the entry before enabling, so operator[] finds it here. A period of 0
    // still gets a due time 1 ms ahead, but NextDue skips such a timer, so it never fires.
    void Restart() { loop_.timers_[id_].dueMs = loop_.nowMs_ + std::max(interval_, 1); }

    VirtualTime& loop_;
    std::uint64_t id_;
    std::string name_;
    int interval_;
    bool enabled_ = false;
    bool singleShot_ = false;
    std::function<void()> fn_;
};

VirtualTime::VirtualTime(DateTime start) : start_(start) {}

VirtualTime::~VirtualTime() {
    // Timers still owned elsewhere must not touch the loop after it is gone.
    for (auto& [id, entry] : timers_) entry.timer->enabled_ = false;
}

DateTime VirtualTime::Now() const { return start_ + static_cast<double>(nowMs_) / kMsPerDay; }

std::unique_ptr<Timer> VirtualTime::CreateTimer(std::string name, int intervalMs, bool enabled,
                                                std::function<void()> onTimer) {
    const std::uint64_t id = nextId_++;
    auto timer = std::make_unique<VTimer>(*this, id, std::move(name), intervalMs, std::move(onTimer));
    // The entry exists before SetEnabled, because Restart writes the due time into it; a timer
    // created disabled keeps due time 0 until it is enabled.
    timers_[id] = Entry{timer.get(), 0};
    timer->SetEnabled(enabled);
    return timer;
}

// Ties go to the lowest id, the earliest created timer: the map walks ids in ascending order, and
// only a strictly earlier due time replaces the best.
const VirtualTime::Entry* VirtualTime::NextDue() const {
    const Entry* best = nullptr;
    for (const auto& [id, entry] : timers_) {
        if (!entry.timer->enabled_ || entry.timer->interval_ <= 0) continue;
        if (!best || entry.dueMs < best->dueMs) best = &entry;
    }
    return best;
}

void VirtualTime::FireOne(std::uint64_t id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    VTimer* t = it->second.timer;
    // A late timer fires once and starts a fresh period, as WM_TIMER coalesces.
    it->second.dueMs = nowMs_ + std::max(t->interval_, 1);
    // The one-shot flag is cleared before the handler, which may enable the timer again.
    if (t->singleShot_) t->enabled_ = false;
    // Copy the handler: the timer may be destroyed while it runs.
    const std::function<void()> fn = t->fn_;
    // The due time is already moved on, so a nested Advance inside the handler can fire this same
    // timer again.
    if (fn) Dispatch(fn);
}

void VirtualTime::Advance(std::int64_t ms) {
    const std::int64_t target = nowMs_ + ms;
    for (;;) {
        const Entry* next = NextDue();
        if (!next || next->dueMs > target) break;
        // The max keeps the clock from moving back. After Jump(5000), a 1000 ms timer still due at
        // 1000 fires at 5000, and FireOne sets its next due time to 6000: it fires once, not five
        // times.
        nowMs_ = std::max(nowMs_, next->dueMs);
        FireOne(next->timer->id_);
    }
    // The clock reaches the target even when nothing fires; a nested Advance may already have
    // carried it further, which the max keeps.
    nowMs_ = std::max(nowMs_, target);
}

bool VirtualTime::RunUntil(const std::function<bool()>& pred, std::int64_t maxMs) {
    const std::int64_t target = nowMs_ + maxMs;
    for (;;) {
        if (pred()) return true;
        const Entry* next = NextDue();
        if (!next || next->dueMs > target) break;
        nowMs_ = std::max(nowMs_, next->dueMs);
        FireOne(next->timer->id_);
    }
    nowMs_ = std::max(nowMs_, target);
    // pred is asked once more after the final move, so a condition met only at the target still
    // counts.
    return pred();
}

void VirtualTime::Jump(std::int64_t ms) { nowMs_ += ms; }

int VirtualTime::EnabledTimerCount() const {
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(),
                                          [](const auto& kv) { return kv.second.timer->enabled_; }));
}

}  // namespace volten
