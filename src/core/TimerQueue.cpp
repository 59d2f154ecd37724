#include "core/TimerQueue.h"

#include <algorithm>
#include <set>

namespace volten {

class QueuedTimer;

struct TimerQueue::Core : std::enable_shared_from_this<TimerQueue::Core> {
    struct Due {
        std::int64_t ms;
        std::uint64_t id;  // creation order: timers due at one moment fire in it
        QueuedTimer* timer;
        bool operator<(const Due& o) const { return ms != o.ms ? ms < o.ms : id < o.id; }
    };

    TimerService& host;
    TimerQueue* queue = nullptr;  // null once the queue is gone
    std::unique_ptr<Timer> hostTimer;
    std::set<Due> due;
    std::uint64_t nextId = 1;
    std::int64_t hostDueMs = 0;  // when the running host timer fires

    explicit Core(TimerService& h) : host(h) {}

    void Fire();
    // The host timer for the earliest due timer, or stopped when none is.
    void Rearm();
};

// One timer of a queue (not in an unnamed namespace: the queue's core refers to it).
class QueuedTimer : public Timer {
public:
    QueuedTimer(std::shared_ptr<TimerQueue::Core> core, std::string name, int interval, std::function<void()> fn)
        : core_(std::move(core)),
          id_(core_->nextId++),
          name_(std::move(name)),
          interval_(interval),
          fn_(std::move(fn)) {}
    ~QueuedTimer() override {
        if (Unschedule()) core_->Rearm();
    }

    void SetEnabled(bool enabled) override {
        if (enabled == enabled_) return;
        enabled_ = enabled;
        if (enabled)
            Schedule(core_->host.RunningMs());
        else
            Unschedule();
        core_->Rearm();
    }
    bool Enabled() const override { return enabled_; }
    void SetInterval(int ms) override {
        if (ms == interval_) return;
        interval_ = ms;
        if (!enabled_) return;
        Unschedule();
        Schedule(core_->host.RunningMs());
        core_->Rearm();
    }
    int Interval() const override { return interval_; }
    void SetSingleShot(bool singleShot) override { singleShot_ = singleShot; }
    const std::string& Name() const override { return name_; }

    // A full period from now; a timer of period 0 or less never fires.
    void Schedule(std::int64_t nowMs) {
        if (interval_ <= 0) return;
        dueMs_ = nowMs + interval_;
        core_->due.insert({dueMs_, id_, this});
        scheduled_ = true;
    }
    // Answers whether it was waiting.
    bool Unschedule() {
        if (!scheduled_) return false;
        core_->due.erase({dueMs_, id_, this});
        scheduled_ = false;
        return true;
    }
    // Taken from the queue to fire now: a fresh period, or off when single shot.
    void Fired(std::int64_t nowMs) {
        scheduled_ = false;
        if (singleShot_)
            enabled_ = false;
        else
            Schedule(nowMs);
    }
    const std::function<void()>& Handler() const { return fn_; }

private:
    std::shared_ptr<TimerQueue::Core> core_;
    std::uint64_t id_;
    std::string name_;
    int interval_;
    bool enabled_ = false;
    bool singleShot_ = false;
    bool scheduled_ = false;
    std::int64_t dueMs_ = 0;
    std::function<void()> fn_;
};

void TimerQueue::Core::Fire() {
    const auto keep = shared_from_this();  // a handler may free the queue
    while (queue && !due.empty()) {
        const std::int64_t now = host.RunningMs();
        const Due first = *due.begin();
        if (first.ms > now) break;
        due.erase(due.begin());
        first.timer->Fired(now);
        // A copy: the timer may be freed while its handler runs.
        const std::function<void()> fn = first.timer->Handler();
        // The host first, so that a nested loop in the handler fires the others.
        Rearm();
        if (fn) queue->RunHandler(fn);
    }
    Rearm();
}

void TimerQueue::Core::Rearm() {
    if (!hostTimer) return;
    if (due.empty()) {
        hostTimer->SetEnabled(false);
        return;
    }
    const std::int64_t now = host.RunningMs();
    // At least 1 ms: a timer of period 0 fires on every pass of the loop.
    const std::int64_t at = std::max(due.begin()->ms, now + 1);
    if (hostTimer->Enabled() && hostDueMs == at) return;
    const std::int64_t delay = std::min<std::int64_t>(at - now, 0x7fffffff);
    hostDueMs = now + delay;
    hostTimer->SetEnabled(false);
    hostTimer->SetInterval(static_cast<int>(delay));
    hostTimer->SetEnabled(true);
}

TimerQueue::TimerQueue(TimerService& host) : core_(std::make_shared<Core>(host)) {
    core_->queue = this;
    Core* core = core_.get();
    core_->hostTimer = host.CreateExactTimer("TimerQueue", 1, false, [core] { core->Fire(); });
}

TimerQueue::~TimerQueue() {
    core_->queue = nullptr;
    core_->hostTimer.reset();
}

std::unique_ptr<Timer> TimerQueue::CreateTimer(std::string name, int intervalMs, bool enabled,
                                               std::function<void()> onTimer) {
    auto t = std::make_unique<QueuedTimer>(core_, std::move(name), intervalMs, std::move(onTimer));
    t->SetEnabled(enabled);
    return t;
}

std::int64_t TimerQueue::RunningMs() const {
    return core_->host.RunningMs();
}

}  // namespace volten
