#pragma once
// Opening files and addresses with the desktop's handler, through xdg-open.
#include "hardware/ShellOpen.h"

namespace volten {

class XdgShellOpen : public ShellOpen {
public:
    // Starts xdg-open detached with the target as its only argument (no shell).
    // An address with a scheme (http:, mailto:, file: ...) goes as it is; any
    // other text is a path, made absolute, so it can never read as an option.
    // False when the target is empty, holds a line break (which xdg-open and the
    // handlers' command lines would split) or xdg-open cannot be started; what
    // the handler does later is not awaited.
    bool OpenWithDefaultProgram(const std::string& target) override;
};

}  // namespace volten
