#pragma once
#include <string>
#include <vector>

namespace volten {

class Processes {
public:
    virtual ~Processes() = default;
    // The executable file name (no folder) of every running process, taken fresh.
    virtual std::vector<std::string> RunningExecutableNames() = 0;
};

}  // namespace volten
