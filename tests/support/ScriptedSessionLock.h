#pragma once
// The session's lock for tests: each wait for the lock is recorded (and may
// run the loop as the real wait runs the event loop), the guard of others'
// sleeps is kept, and the test calls resumed to report a resume.
#include <functional>
#include <vector>

#include "hardware/SessionLock.h"

namespace volten::test {

struct ScriptedSessionLock : SessionLock {
    std::vector<int> waits;          // the timeout of each wait, in order
    bool locked = true;              // what each wait answers
    std::function<void()> onWait;    // runs inside each wait
    bool guarding = false;
    std::function<void()> resumed;

    bool WaitLocked(int timeoutMs) override {
        waits.push_back(timeoutMs);
        if (onWait) onWait();
        return locked;
    }
    void GuardSleeps(bool on) override { guarding = on; }
    void WatchResume(std::function<void()> resumed) override { this->resumed = std::move(resumed); }
};

}  // namespace volten::test
