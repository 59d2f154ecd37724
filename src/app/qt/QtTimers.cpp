#include "app/qt/QtTimers.h"

#include <QObject>
#include <QTimer>

namespace volten {
namespace {

class QtTimer : public Timer {
public:
    QtTimer(QtTimerService& service, std::string name, int interval, std::function<void()> fn,
            std::function<void(const std::function<void()>&)> dispatch)
        : name_(std::move(name)), fn_(std::move(fn)), dispatch_(std::move(dispatch)) {
        timer_.setInterval(interval);
        timer_.setTimerType(Qt::CoarseTimer);
        QObject::connect(
            &timer_, &QTimer::timeout, &timer_,
            [this] {
                if (singleShot_) timer_.stop();
                const std::function<void()> fn = fn_;  // the timer may be freed by its handler
                if (fn) dispatch_(fn);
            },
            Qt::QueuedConnection);
    }

    void SetEnabled(bool enabled) override {
        if (enabled == timer_.isActive()) return;
        if (enabled) timer_.start();
        else timer_.stop();
    }
    bool Enabled() const override { return timer_.isActive(); }
    void SetInterval(int ms) override {
        if (ms == timer_.interval()) return;
        timer_.setInterval(ms);  // QTimer restarts a running timer
    }
    int Interval() const override { return timer_.interval(); }
    void SetSingleShot(bool singleShot) override { singleShot_ = singleShot; }
    const std::string& Name() const override { return name_; }

private:
    QTimer timer_;
    std::string name_;
    bool singleShot_ = false;
    std::function<void()> fn_;
    std::function<void(const std::function<void()>&)> dispatch_;
};

// A timer with a QTimer of its own.
std::unique_ptr<Timer> NewPlainTimer(QtTimerService& service, std::string name, int intervalMs,
                                     std::function<void()> onTimer,
                                     std::function<void(const std::function<void()>&)> dispatch) {
    return std::make_unique<QtTimer>(service, std::move(name), intervalMs, std::move(onTimer), std::move(dispatch));
}

}  // namespace
}  // namespace volten

// ---- Shared ticks ----------------------------------------------------------
// Timers of a shared interval ride one QTimer of their group; see ShareTicks.

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace volten {

class SharedQtTimer;

class QtTimerService::TickGroup {
public:
    explicit TickGroup(int interval) : interval_(interval) {
        ticker_.setInterval(interval);
        ticker_.setTimerType(Qt::CoarseTimer);
        clock_.start();
        // As in QtTimer: the members run from a posted call, not from inside the timer's dispatch.
        QObject::connect(
            &ticker_, &QTimer::timeout, &ticker_, [this] { RunTick(++tickNo_); }, Qt::QueuedConnection);
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &ticker_,
                             [this] { OnNestedLoopIdle(); });
        }
    }

    int Interval() const { return interval_; }
    qint64 NowMs() const { return clock_.elapsed(); }
    void Add(SharedQtTimer* member);
    void Remove(SharedQtTimer* member);

private:
    void RunTick(std::uint64_t tick);
    // A member's handler is waiting in a modal loop in the middle of a tick:
    // let that loop run the members the tick has not reached yet.
    void OnNestedLoopIdle() {
        if (depth_ == 0 || completedTick_ >= tickNo_ || continuationPosted_) return;
        continuationPosted_ = true;
        QMetaObject::invokeMethod(
            &ticker_,
            [this] {
                continuationPosted_ = false;
                RunTick(tickNo_);
            },
            Qt::QueuedConnection);
    }
    void Compact() {
        if (depth_ == 0) members_.erase(std::remove(members_.begin(), members_.end(), nullptr), members_.end());
    }

    int interval_;
    QTimer ticker_;
    QElapsedTimer clock_;
    std::vector<SharedQtTimer*> members_;  // enabled members in enabling order; null = removed
    int enabledCount_ = 0;
    int depth_ = 0;
    std::uint64_t tickNo_ = 0;
    std::uint64_t completedTick_ = 0;
    bool continuationPosted_ = false;
};

// A timer that rides its group's QTimer while its interval is shared and has
// its own QtTimer otherwise.
class SharedQtTimer : public Timer {
public:
    using Groups = std::map<int, std::unique_ptr<QtTimerService::TickGroup>>;
    using DispatchFn = std::function<void(const std::function<void()>&)>;

    SharedQtTimer(QtTimerService& service, const std::set<int>& shared, Groups& groups, std::string name, int interval,
                  std::function<void()> fn, DispatchFn dispatch)
        : fn_(std::move(fn)),
          dispatch_(std::move(dispatch)),
          service_(service),
          shared_(shared),
          groups_(groups),
          name_(std::move(name)) {
        Place(interval);
    }
    ~SharedQtTimer() override {
        if (group_ && enabled_) group_->Remove(this);
    }

    void SetEnabled(bool enabled) override {
        if (!group_) {
            own_->SetEnabled(enabled);
            return;
        }
        if (enabled == enabled_) return;
        enabled_ = enabled;
        if (enabled) {
            firstDueMs_ = group_->NowMs() + interval_ / 2;
            group_->Add(this);
        } else {
            group_->Remove(this);
        }
    }
    bool Enabled() const override { return group_ ? enabled_ : own_->Enabled(); }
    void SetInterval(int ms) override {
        if (ms == interval_) return;
        const bool wasEnabled = Enabled();
        SetEnabled(false);
        Place(ms);
        if (wasEnabled) SetEnabled(true);
    }
    int Interval() const override { return interval_; }
    void SetSingleShot(bool singleShot) override {
        singleShot_ = singleShot;
        if (own_) own_->SetSingleShot(singleShot);
    }
    const std::string& Name() const override { return name_; }

    // Called by the group at each of its ticks.
    bool DueAt(qint64 nowMs, std::uint64_t tick) const { return lastTick_ < tick && nowMs >= firstDueMs_; }
    void Deliver(std::uint64_t tick) {
        lastTick_ = tick;
        if (singleShot_) SetEnabled(false);
        const std::function<void()> fn = fn_;  // the timer may be freed by its handler
        if (fn) dispatch_(fn);
    }

private:
    void Place(int interval) {
        interval_ = interval;
        group_ = nullptr;
        if (interval > 0 && shared_.count(interval)) {
            auto& g = groups_[interval];
            if (!g) g = std::make_unique<QtTimerService::TickGroup>(interval);
            group_ = g.get();
            return;
        }
        if (!own_) {
            own_ = NewPlainTimer(service_, name_, interval, fn_, dispatch_);
            own_->SetSingleShot(singleShot_);
        } else {
            own_->SetInterval(interval);
        }
    }

    // Read at every tick: together at the front.
    std::uint64_t lastTick_ = 0;
    qint64 firstDueMs_ = 0;
    bool enabled_ = false;
    bool singleShot_ = false;
    int interval_ = 0;
    QtTimerService::TickGroup* group_ = nullptr;
    std::function<void()> fn_;
    DispatchFn dispatch_;
    QtTimerService& service_;
    const std::set<int>& shared_;
    Groups& groups_;
    std::string name_;
    std::unique_ptr<Timer> own_;
};

void QtTimerService::TickGroup::Add(SharedQtTimer* member) {
    members_.push_back(member);
    if (enabledCount_++ == 0) ticker_.start();
}

void QtTimerService::TickGroup::Remove(SharedQtTimer* member) {
    auto it = std::find(members_.begin(), members_.end(), member);
    if (it == members_.end()) return;
    *it = nullptr;
    Compact();
    if (--enabledCount_ == 0) ticker_.stop();
}

void QtTimerService::TickGroup::RunTick(std::uint64_t tick) {
    ++depth_;
    const qint64 now = NowMs();
    // By index: handlers may add (appended, not due yet) and remove (nulled) members.
    for (size_t i = 0; i < members_.size(); ++i) {
        SharedQtTimer* m = members_[i];
        if (m && m->DueAt(now, tick)) m->Deliver(tick);
    }
    completedTick_ = std::max(completedTick_, tick);
    --depth_;
    Compact();
}

QtTimerService::QtTimerService() = default;
QtTimerService::~QtTimerService() = default;

void QtTimerService::ShareTicks(int intervalMs) {
    if (intervalMs > 0) sharedIntervals_.insert(intervalMs);
}

std::unique_ptr<Timer> QtTimerService::CreateTimer(std::string name, int intervalMs, bool enabled,
                                                   std::function<void()> onTimer) {
    SharedQtTimer::DispatchFn dispatch = [this](const std::function<void()>& fn) { Dispatch(fn); };
    std::unique_ptr<Timer> t;
    if (sharedIntervals_.empty()) {
        t = NewPlainTimer(*this, std::move(name), intervalMs, std::move(onTimer), std::move(dispatch));
    } else {
        t = std::make_unique<SharedQtTimer>(*this, sharedIntervals_, groups_, std::move(name), intervalMs,
                                            std::move(onTimer), std::move(dispatch));
    }
    t->SetEnabled(enabled);
    return t;
}

}  // namespace volten
