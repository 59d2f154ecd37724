#pragma once
// The user's idle time in a Wayland session from the compositor's idle
// notifications: ext-idle-notify-v1 (KWin, wlroots 0.17 and later), else KDE's
// older org_kde_kwin_idle (KWin 5, sway 1.7). One notification on the first
// seat, due a few seconds after the last input, says when the user went idle;
// the idle time is that delay plus the time since it came, and its "resumed"
// is the user's return.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "hardware/IdleTime.h"
#include "hardware/linux/WaylandClient.h"
#include "hardware/linux/WaylandIdleNotification.h"

class QObject;

namespace volten {

class WaylandIdle : public IdleTime {
public:
    // The notification's delay: below it the idle time reads 0, above it the
    // idle time is exact. A deadline computed while the user had paused for
    // less than the delay is met at most that much late, never early. Short
    // against any leave rule, long enough that typing and reading rarely wake
    // the program.
    static constexpr std::uint32_t kNotifyAfterMs = 5000;

    // Binds the preferred protocol the compositor offers and arms the
    // notification; events come through the Qt event loop.
    explicit WaylandIdle(std::uint32_t notifyAfterMs = kNotifyAfterMs);
    ~WaylandIdle() override;
    WaylandIdle(const WaylandIdle&) = delete;
    WaylandIdle& operator=(const WaylandIdle&) = delete;

    // Whether the session's compositor offers either protocol and a seat.
    static bool Available();
    // Which protocol serves: "ext_idle_notifier_v1", "org_kde_kwin_idle" or
    // "" when none (then the idle time stays 0).
    const char* Protocol() const { return protocol_; }

    // 0 until the compositor reports idle, then the delay plus the time since;
    // 0 again from the user's return, and for good once the compositor is gone.
    std::uint32_t IdleMilliseconds() override;
    bool CanWatchReturn() override { return protocol_[0] != 0; }
    void WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) override;

private:
    void Idled();
    void Resumed();
    void Report();

    WaylandClient client_;
    const std::uint32_t notifyAfterMs_;
    const char* protocol_ = "";
    std::unique_ptr<WaylandIdleNotification> notification_;
    bool idle_ = false;
    std::chrono::steady_clock::time_point idledAt_;
    std::function<void()> onReturn_;    // empty: not watching
    std::unique_ptr<QObject> context_;  // the owner of queued reports
};

}  // namespace volten
