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

}  // namespace

std::unique_ptr<Timer> QtTimerService::CreateTimer(std::string name, int intervalMs, bool enabled,
                                                   std::function<void()> onTimer) {
    auto t = std::make_unique<QtTimer>(*this, std::move(name), intervalMs, std::move(onTimer),
                                       [this](const std::function<void()>& fn) { Dispatch(fn); });
    t->SetEnabled(enabled);
    return t;
}

}  // namespace volten
