#pragma once
#include <cstdint>
#include <functional>

namespace volten {

class IdleTime {
public:
    virtual ~IdleTime() = default;
    // Milliseconds since the user's last keyboard or mouse input; 0 when unknown.
    // A source that only notifies (a Wayland idle notification armed with a
    // threshold) answers 0 until it reports idle, then the threshold plus the
    // time since that report, until it reports the user's return.
    virtual std::uint32_t IdleMilliseconds() = 0;

    // Whether WatchReturn reports the user's return; without it a caller that
    // waits for one asks IdleMilliseconds once a second.
    virtual bool CanWatchReturn() { return false; }
    // Calls onReturn once, from the event loop, when the idle time falls below
    // belowMs (the user's input resets it), or soon after this call when it is
    // below already. A new call replaces the watch; belowMs 0 ends it.
    virtual void WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) {
        (void)belowMs;
        (void)onReturn;
    }
    // Calls onIdle once, from the event loop, when the idle time reaches
    // aboveMs, or soon after this call when it has already; answers false when
    // it cannot watch for that (then the caller wakes by its own timer). A new
    // call replaces the watch; aboveMs 0 ends it.
    virtual bool WatchIdle(std::uint32_t aboveMs, std::function<void()> onIdle) {
        (void)aboveMs;
        (void)onIdle;
        return false;
    }
};

}  // namespace volten
