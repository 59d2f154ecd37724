#pragma once
// A clock for tests that reads what the test set.
#include "core/Clock.h"

namespace volten::test {

struct FixedClock : Clock {
    explicit FixedClock(DateTime at) : now(at) {}
    DateTime Now() const override { return now; }
    DateTime now;
};

}  // namespace volten::test
