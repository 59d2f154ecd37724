#pragma once
// The power actions for tests: every request is recorded and answered with
// result; what standby and hibernation answer is set by the test.
#include <functional>
#include <vector>

#include "hardware/PowerActions.h"

namespace volten::test {

struct RecordingPower : PowerActions {
    std::vector<int> codes;  // the actions asked for, in order
    int result = 1;          // what every request answers (0: refused)
    bool standby = true, hibernate = true;
    int locks = 0;
    std::function<void()> onLock;  // called at every lock, after it is counted

    int ExecutePowerAction(int code) override {
        codes.push_back(code);
        return result;
    }
    bool CanStandby() override { return standby; }
    bool CanHibernate() override { return hibernate; }
    void LockComputer() override {
        ++locks;
        if (onLock) onLock();
    }
};

}  // namespace volten::test
