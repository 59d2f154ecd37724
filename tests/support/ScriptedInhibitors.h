#pragma once
// Other programs' block inhibitors for tests: the list the test sets, and the
// watch the code under test registered, which the test calls after a change.
#include <functional>
#include <utility>
#include <vector>

#include "hardware/Inhibitors.h"

namespace volten::test {

struct ScriptedInhibitors : Inhibitors {
    std::vector<Inhibitor> Blocking() override { return list; }
    void Watch(std::function<void()> changed) override { this->changed = std::move(changed); }

    std::vector<Inhibitor> list;
    std::function<void()> changed;
};

}  // namespace volten::test
