#pragma once
#include <string>

namespace volten {

class ShellOpen {
public:
    virtual ~ShellOpen() = default;
    // Opens a file, folder or address with the desktop's default program; the
    // target is passed as one argument, never through a shell. False on failure.
    virtual bool OpenWithDefaultProgram(const std::string& target) = 0;
};

}  // namespace volten
