/*
 * Implements the Timer interface on QTimer in two ways. Until ShareTicks has named an interval,
 * CreateTimer gives each timer a QTimer of its own. After that it gives SharedQtTimers, which join
 * the one TickGroup kept for a shared interval and otherwise fall back to a private QTimer. A
 * group's ticker starts with its first enabled member and stops with its last, running members in
 * enabling order through DispatchHandler. CreateExactTimer always gives a private precise QTimer,
 * so ShareTicks must come before the timers meant to share.
 */
#include "app/qt/QtTimers.h"

#include <QObject>
#include <QTimer>

namespace volten {
namespace {

class QtTimer : public Timer {
public:
    QtTimer(QtTimerService& service, std::string name, int interval, std::function<void()> fn,
            std::function<void(const std::function<void()>&)> dispatch, Qt::TimerType type = Qt::CoarseTimer)
        : name_(std::move(name)), fn_(std::move(fn)), dispatch_(std::move(dispatch)) {
        timer_.setInterval(interval);
        timer_.setTimerType(type);
        // The connection is queued, so the handler runs from a posted call rather than inside the
        // timer's own event; a single-shot timer is stopped before its handler can re-enable it.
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
        // Enabling a running timer does not restart its countdown.
        if (enabled == timer_.isActive()) return;
        if (enabled)
            timer_.start();
        else
            timer_.stop();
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
                                     std::function<void(const std::function<void()>&)> dispatch,
                                     Qt::TimerType type = Qt::CoarseTimer) {
    return std::make_unique<QtTimer>(service, std::move(name), intervalMs, std::move(onTimer), std::move(dispatch),
                                     type);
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

// One QTimer per shared interval, with its members riding it; clock_ counts from the group's
// creation and sets each member's first due time.
class QtTimerService::TickGroup {
public:
    TickGroup(QtTimerService& service, int interval) : service_(service), interval_(interval) {
        ticker_.setInterval(interval);
        ticker_.setTimerType(Qt::CoarseTimer);
        clock_.start();
        // As in QtTimer: the members run from a posted call, not from inside the timer's dispatch.
        QObject::connect(
            &ticker_, &QTimer::timeout, &ticker_, [this] { RunTick(++tickNo_); }, Qt::QueuedConnection);
        // aboutToBlock fires whenever any event loop, nested ones included, is about to wait.
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &ticker_,
                             [this] { OnNestedLoopIdle(); });
        }
    }

    int Interval() const { return interval_; }
    qint64 NowMs() const { return clock_.elapsed(); }
    void Add(SharedQtTimer* member, const std::function<void()>& fn, bool singleShot);
    void Remove(SharedQtTimer* member);
    void SetSingleShot(SharedQtTimer* member, bool singleShot) {
        for (auto& m : members_)
            if (m.timer == member) m.singleShot = singleShot;
    }

private:
    void RunTick(std::uint64_t tick);
    // A member's handler is waiting in a modal loop in the middle of a tick:
    // let that loop run the members the tick has not reached yet.
    void OnNestedLoopIdle() {
        // Acts only while a tick is under way (depth_ above zero) and not finished, and keeps at
        // most one continuation posted at a time.
        if (depth_ == 0 || completedTick_ >= tickNo_ || continuationPosted_) return;
        continuationPosted_ = true;
        QMetaObject::invokeMethod(
            &ticker_,
            [this] {
                continuationPosted_ = false;
                // Rerunning the same tick number skips the members already run, whose lastTick
                // equals it.
                RunTick(tickNo_);
            },
            Qt::QueuedConnection);
    }
    void Compact() {
        // Erasing only outside a tick keeps RunTick's indices and its Member reference valid;
        // during a tick, removed members stay behind as null entries.
        if (depth_ == 0)
            members_.erase(std::remove_if(members_.begin(), members_.end(), [](const Member& m) { return !m.timer; }),
                           members_.end());
    }

    // What a tick reads of each member, side by side, so that a tick runs a
    // thousand handlers without touching a thousand timer objects.
    struct Member {
        SharedQtTimer* timer;  // null: removed
        std::uint64_t lastTick;
        qint64 firstDueMs;
        bool singleShot;
        std::function<void()> fn;  // a copy of the timer's handler
    };

    QtTimerService& service_;
    int interval_;
    QTimer ticker_;
    QElapsedTimer clock_;
    std::vector<Member> members_;  // enabled members in enabling order
    int enabledCount_ = 0;
    // How many RunTick calls are under way, nested ones included.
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

    SharedQtTimer(QtTimerService& service, const std::set<int>& shared, Groups& groups, std::string name, int interval,
                  std::function<void()> fn)
        : fn_(std::move(fn)), service_(service), shared_(shared), groups_(groups), name_(std::move(name)) {
        Place(interval);
    }
    ~SharedQtTimer() override {
        // Leaves the group, so no later tick reaches a freed timer.
        if (group_ && enabled_) group_->Remove(this);
    }

    void SetEnabled(bool enabled) override {
        if (!group_) {
            own_->SetEnabled(enabled);
            return;
        }
        // In a group, enabled_ holds the state, and repeating the current state adds or removes
        // nothing.
        if (enabled == enabled_) return;
        enabled_ = enabled;
        if (enabled) {
            group_->Add(this, fn_, singleShot_);
        } else {
            group_->Remove(this);
        }
    }
    bool Enabled() const override { return group_ ? enabled_ : own_->Enabled(); }
    void SetInterval(int ms) override {
        if (ms == interval_) return;
        // A new interval can move the timer between a group and its own QTimer, so it leaves its
        // place, moves, and rejoins if it was enabled.
        const bool wasEnabled = Enabled();
        SetEnabled(false);
        Place(ms);
        if (wasEnabled) SetEnabled(true);
    }
    int Interval() const override { return interval_; }
    void SetSingleShot(bool singleShot) override {
        singleShot_ = singleShot;
        if (own_) own_->SetSingleShot(singleShot);
        if (group_ && enabled_) group_->SetSingleShot(this, singleShot);  // the group keeps a copy
    }
    const std::string& Name() const override { return name_; }

private:
    void Place(int interval) {
        interval_ = interval;
        group_ = nullptr;
        // An interval of zero or less, or one not shared, gets a private timer; the shared set is
        // read by reference, so it includes intervals that ShareTicks adds later.
        if (interval > 0 && shared_.count(interval)) {
            auto& g = groups_[interval];
            if (!g) g = std::make_unique<QtTimerService::TickGroup>(service_, interval);
            group_ = g.get();
            return;
        }
        // A private timer is made once and reused with each new interval; its handler goes through
        // DispatchHandler.
        if (!own_) {
            own_ = NewPlainTimer(service_, name_, interval, fn_,
                                 [s = &service_](const std::function<void()>& f) { s->DispatchHandler(f); });
            own_->SetSingleShot(singleShot_);
        } else {
            own_->SetInterval(interval);
        }
    }

    std::function<void()> fn_;
    QtTimerService& service_;
    bool singleShot_ = false;
    bool enabled_ = false;
    int interval_ = 0;
    QtTimerService::TickGroup* group_ = nullptr;
    const std::set<int>& shared_;
    Groups& groups_;
    std::string name_;
    std::unique_ptr<Timer> own_;
};

void QtTimerService::TickGroup::Add(SharedQtTimer* member, const std::function<void()>& fn, bool singleShot) {
    // The first due time is half an interval ahead: with an interval of 1000, a member added at
    // clock 900 is due at 1400, so a tick arriving at 1000 skips it and the next tick runs it.
    members_.push_back(Member{member, 0, NowMs() + interval_ / 2, singleShot, fn});
    if (enabledCount_++ == 0) ticker_.start();
}

void QtTimerService::TickGroup::Remove(SharedQtTimer* member) {
    auto it = std::find_if(members_.begin(), members_.end(), [member](const Member& m) { return m.timer == member; });
    // Removing a member that is not in the group, such as one already disabled, changes nothing.
    if (it == members_.end()) return;
    it->timer = nullptr;
    Compact();
    if (--enabledCount_ == 0) ticker_.stop();
}

void QtTimerService::TickGroup::RunTick(std::uint64_t tick) {
    ++depth_;
    const qint64 now = NowMs();
    // By index: handlers may add (appended, not due yet) and remove (nulled) members.
    for (size_t i = 0; i < members_.size(); ++i) {
        Member& m = members_[i];
        // A member runs at most once per tick number, and never before its first due time.
        if (!m.timer || m.lastTick >= tick || now < m.firstDueMs) continue;
        m.lastTick = tick;
        // A copy: the handler may add and remove members, and free its timer.
        const std::function<void()> fn = m.fn;
        // A single-shot member leaves the group before its handler runs; its entry is only nulled
        // here, so m stays valid.
        if (m.singleShot) m.timer->SetEnabled(false);
        if (fn) service_.DispatchHandler(fn);
    }
    // max keeps a nested later tick, once finished, from being marked unfinished when an older
    // tick finishes after it.
    completedTick_ = std::max(completedTick_, tick);
    --depth_;
    Compact();
}

QtTimerService::QtTimerService() = default;
QtTimerService::~QtTimerService() = default;

void QtTimerService::ShareTicks(int intervalMs) {
    // Intervals of zero or less are ignored; timers created while no interval is shared stay plain
    // QTimers for good.
    if (intervalMs > 0) sharedIntervals_.insert(intervalMs);
}

std::unique_ptr<Timer> QtTimerService::CreateTimer(std::string name, int intervalMs, bool enabled,
                                                   std::function<void()> onTimer) {
    std::unique_ptr<Timer> t;
    if (sharedIntervals_.empty()) {
        t = NewPlainTimer(*this, std::move(name), intervalMs, std::move(onTimer),
                          [this](const std::function<void()>& fn) { Dispatch(fn); });
    } else {
        t = std::make_unique<SharedQtTimer>(*this, sharedIntervals_, groups_, std::move(name), intervalMs,
                                            std::move(onTimer));
    }
    t->SetEnabled(enabled);
    return t;
}

// Uses Qt's precise timer type and sends its handler through Dispatch, as CreateTimer's plain
// timers do.
std::unique_ptr<Timer> QtTimerService::CreateExactTimer(std::string name, int intervalMs, bool enabled,
                                                        std::function<void()> onTimer) {
    // A QTimer of its own, whatever intervals share their ticks.
    std::unique_ptr<Timer> t = NewPlainTimer(
        *this, std::move(name), intervalMs, std::move(onTimer),
        [this](const std::function<void()>& fn) { Dispatch(fn); }, Qt::PreciseTimer);
    t->SetEnabled(enabled);
    return t;
}

}  // namespace volten
