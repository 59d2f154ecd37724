#pragma once
// Component names for tests: the processor's name and the answers per
// "class.property" (kUnknownComponent for any other); given a log, every query
// is recorded in it ("GetProcessorName", "class.property").
#include <map>
#include <string>
#include <vector>

#include "hardware/ComponentNames.h"

namespace volten::test {

struct ScriptedNames : ComponentNames {
    std::string processor;
    std::map<std::string, std::string> answers;
    std::vector<std::string>* log = nullptr;

    std::string GetProcessorName() override {
        if (log) log->push_back("GetProcessorName");
        return processor;
    }
    std::string QueryWmiProperty(const std::string& cls, const std::string& property) override {
        if (log) log->push_back(cls + "." + property);
        auto it = answers.find(cls + "." + property);
        return it == answers.end() ? kUnknownComponent : it->second;
    }
};

}  // namespace volten::test
