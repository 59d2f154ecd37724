#pragma once
#include "core/DateTime.h"

namespace volten {

// The program's notion of "now", injected so rules run in virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    // Local time as a day count since 1899-12-30.
    virtual DateTime Now() const = 0;
};

// Wall-clock local time.
class SystemClock : public Clock {
public:
    DateTime Now() const override;
    // The local time zone changed (its file was replaced): the zone is read
    // again now, and every later Now() answers in it, also within the second
    // it already answered for.
    static void ZoneChanged();
};

}  // namespace volten
