#pragma once
// Opening files and addresses with their default program, through ShellExecuteW.
#include "hardware/ShellOpen.h"

namespace volten {

class ShellExecuteOpen : public ShellOpen {
public:
    // The default action on the target, no parameters (nothing is read as a
    // command line). An address with a scheme (http:, mailto: ...) goes as it
    // is; any other text is a path, made absolute against the current folder.
    // False when the target is empty, holds a line break, or Windows could
    // not open it; what the program does later is not awaited.
    bool OpenWithDefaultProgram(const std::string& target) override;
};

}  // namespace volten
