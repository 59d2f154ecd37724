#pragma once
// The user's idle time in a GNOME Wayland session from GNOME Shell's
// org.gnome.Mutter.IdleMonitor on the session bus: its idle time, and a
// user-active watch for the return.
#include <QObject>
#include <QString>
#include <functional>

#include "hardware/IdleTime.h"

namespace volten {

class MutterIdle : public QObject, public IdleTime {
    Q_OBJECT

public:
    MutterIdle();
    ~MutterIdle() override;

    // Whether the session bus has the idle monitor.
    static bool Available();

    // The monitor's GetIdletime; 0 when it does not answer.
    std::uint32_t IdleMilliseconds() override;
    bool CanWatchReturn() override { return true; }
    void WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) override;
    // Calls onActivity once, from the event loop, at the user's next input,
    // replacing the watch before (nullptr ends it); false when the monitor
    // would not take the watch.
    bool WatchActivity(std::function<void()> onActivity);

private Q_SLOTS:
    void WatchFired(uint id);

private:
    void Report();
    void RemoveWatch();

    QString connectionName_;
    uint watch_ = 0;  // the user-active watch in place, 0: none
    std::function<void()> onReturn_;
};

}  // namespace volten
