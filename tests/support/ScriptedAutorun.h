#pragma once
// Starting with the session, for tests: a switch that counts its writes and,
// given a log, records every call in it.
#include <string>
#include <vector>

#include "hardware/Autorun.h"

namespace volten::test {

struct ScriptedAutorun : Autorun {
    bool on = false;
    int writes = 0;
    std::vector<std::string>* log = nullptr;  // "IsAutorunOn", "SetAutorun(on)", "SetAutorun(off)"

    bool IsAutorunOn() override {
        if (log) log->push_back("IsAutorunOn");
        return on;
    }
    void SetAutorun(bool value) override {
        if (log) log->push_back(value ? "SetAutorun(on)" : "SetAutorun(off)");
        on = value;
        ++writes;
    }
};

}  // namespace volten::test
