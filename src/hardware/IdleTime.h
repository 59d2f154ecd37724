#pragma once
#include <cstdint>
#include <functional>

namespace volten {

class IdleTime {
public:
    virtual ~IdleTime() = default;
    // Milliseconds since the user's last keyboard or mouse input; 0 when unknown.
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
};

}  // namespace volten
