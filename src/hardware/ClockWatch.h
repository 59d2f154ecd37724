#pragma once
// Tells when the local wall clock moved other than by running: it was set, the
// PC woke from sleep, the local time's offset from UTC changed (daylight saving
// time) or the time zone changed. Timers measure running time, so whatever
// computed a wall-clock moment ahead computes it again then.
#include <functional>

namespace volten {

class ClockWatch {
public:
    virtual ~ClockWatch() = default;
    // Starts the watch: onChange runs from the event loop after each change,
    // with the clock already answering in a new zone. A later call replaces
    // onChange. Without a way to watch, nothing is ever reported.
    virtual void Watch(std::function<void()> onChange) = 0;
};

}  // namespace volten
