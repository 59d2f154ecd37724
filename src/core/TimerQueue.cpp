#include "core/TimerQueue.h"

#include <algorithm>
#include <set>
#include <vector>

namespace volten {

class QueuedTimer;

struct TimerQueue::Core {
    // A waiting timer in the heap: its due moment, the timer (which knows its
    // place in the heap and its creation order).
    struct Due {
        std::int64_t ms;
        QueuedTimer* timer;
    };

    TimerService& host;
    TimerQueue* queue = nullptr;  // null once the queue is gone
    int holders = 0;              // the queue, each timer, each running Fire
    std::unique_ptr<Timer> hostTimer;
    std::vector<Due> heap;  // a binary heap, the earliest first
    std::set<std::string> names;  // one copy of each name the timers carry
    std::uint64_t nextId = 1;
    std::int64_t hostDueMs = 0;  // when the running host timer fires

    explicit Core(TimerService& h) : host(h) {}

    void Hold() { ++holders; }
    void Release() {
        if (--holders == 0) delete this;
    }

    void Fire();
    // The host timer for the earliest due timer, or stopped when none is.
    void Rearm();

    // Timers due at one moment fire in their creation order.
    static bool Before(const Due& a, const Due& b);
    void Push(QueuedTimer* timer, std::int64_t ms);
    void Remove(std::size_t at);
    void Place(std::size_t at, Due due);
    void SiftUp(std::size_t at);
    void SiftDown(std::size_t at);
};

// One timer of a queue (not in an unnamed namespace: the queue's core refers to it).
class QueuedTimer : public Timer {
public:
    static constexpr std::uint32_t kNotWaiting = 0xffffffff;

    QueuedTimer(TimerQueue::Core* core, const std::string* name, int interval, std::function<void()> fn)
        : core_(core), id_(core->nextId++), name_(name), interval_(interval), fn_(std::move(fn)) {
        core_->Hold();
    }
    ~QueuedTimer() override {
        if (Unschedule()) core_->Rearm();
        core_->Release();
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
    const std::string& Name() const override { return *name_; }

    // A full period from now; a timer of period 0 or less never fires.
    void Schedule(std::int64_t nowMs) {
        if (interval_ <= 0) return;
        core_->Push(this, nowMs + interval_);
    }
    // Answers whether it was waiting.
    bool Unschedule() {
        if (heapIndex_ == kNotWaiting) return false;
        core_->Remove(heapIndex_);
        return true;
    }
    // Taken from the queue to fire now: a fresh period, or off when single shot.
    void Fired(std::int64_t nowMs) {
        if (singleShot_)
            enabled_ = false;
        else
            Schedule(nowMs);
    }
    const std::function<void()>& Handler() const { return fn_; }
    std::uint64_t Id() const { return id_; }

    std::uint32_t heapIndex_ = kNotWaiting;  // its place in the core's heap

private:
    TimerQueue::Core* core_;
    std::uint64_t id_;
    const std::string* name_;
    int interval_;
    bool enabled_ = false;
    bool singleShot_ = false;
    std::function<void()> fn_;
};

bool TimerQueue::Core::Before(const Due& a, const Due& b) {
    return a.ms != b.ms ? a.ms < b.ms : a.timer->Id() < b.timer->Id();
}

void TimerQueue::Core::Place(std::size_t at, Due due) {
    heap[at] = due;
    due.timer->heapIndex_ = static_cast<std::uint32_t>(at);
}

void TimerQueue::Core::SiftUp(std::size_t at) {
    const Due moving = heap[at];
    while (at > 0) {
        const std::size_t parent = (at - 1) / 2;
        if (!Before(moving, heap[parent])) break;
        Place(at, heap[parent]);
        at = parent;
    }
    Place(at, moving);
}

void TimerQueue::Core::SiftDown(std::size_t at) {
    const Due moving = heap[at];
    const std::size_t n = heap.size();
    for (;;) {
        std::size_t child = 2 * at + 1;
        if (child >= n) break;
        if (child + 1 < n && Before(heap[child + 1], heap[child])) ++child;
        if (!Before(heap[child], moving)) break;
        Place(at, heap[child]);
        at = child;
    }
    Place(at, moving);
}

void TimerQueue::Core::Push(QueuedTimer* timer, std::int64_t ms) {
    heap.push_back({ms, timer});
    SiftUp(heap.size() - 1);
}

void TimerQueue::Core::Remove(std::size_t at) {
    heap[at].timer->heapIndex_ = QueuedTimer::kNotWaiting;
    const Due last = heap.back();
    heap.pop_back();
    if (at == heap.size()) return;
    Place(at, last);
    SiftUp(at);
    SiftDown(last.timer->heapIndex_);
    // A queue that shrank far below what it once held gives the room back.
    if (heap.capacity() > 64 && heap.size() < heap.capacity() / 4) heap.shrink_to_fit();
}

void TimerQueue::Core::Fire() {
    Hold();  // a handler may free the queue
    while (queue && !heap.empty()) {
        const std::int64_t now = host.RunningMs();
        const Due first = heap.front();
        if (first.ms > now) break;
        Remove(0);
        first.timer->Fired(now);
        // A copy: the timer may be freed while its handler runs.
        const std::function<void()> fn = first.timer->Handler();
        // The host first, so that a nested loop in the handler fires the others.
        Rearm();
        if (fn) queue->RunHandler(fn);
    }
    Rearm();
    Release();
}

void TimerQueue::Core::Rearm() {
    if (!hostTimer) return;
    if (heap.empty()) {
        hostTimer->SetEnabled(false);
        return;
    }
    const std::int64_t now = host.RunningMs();
    // At least 1 ms: a timer of period 0 fires on every pass of the loop.
    const std::int64_t at = std::max(heap.front().ms, now + 1);
    if (hostTimer->Enabled() && hostDueMs == at) return;
    const std::int64_t delay = std::min<std::int64_t>(at - now, 0x7fffffff);
    hostDueMs = now + delay;
    hostTimer->SetEnabled(false);
    hostTimer->SetInterval(static_cast<int>(delay));
    hostTimer->SetEnabled(true);
}

TimerQueue::TimerQueue(TimerService& host) : core_(new Core(host)) {
    core_->Hold();
    core_->queue = this;
    Core* core = core_;
    core_->hostTimer = host.CreateExactTimer("TimerQueue", 1, false, [core] { core->Fire(); });
}

TimerQueue::~TimerQueue() {
    core_->queue = nullptr;
    core_->hostTimer.reset();
    core_->Release();
}

std::unique_ptr<Timer> TimerQueue::CreateTimer(std::string name, int intervalMs, bool enabled,
                                               std::function<void()> onTimer) {
    const std::string* shared = &*core_->names.insert(std::move(name)).first;
    auto t = std::make_unique<QueuedTimer>(core_, shared, intervalMs, std::move(onTimer));
    t->SetEnabled(enabled);
    return t;
}

std::int64_t TimerQueue::RunningMs() const {
    return core_->host.RunningMs();
}

}  // namespace volten
