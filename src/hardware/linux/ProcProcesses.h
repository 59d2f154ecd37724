#pragma once
// The running processes from /proc.
#include "hardware/Processes.h"

namespace volten {

class ProcProcesses : public Processes {
public:
    // For every process, the file name of its executable from the `exe` link
    // where it can be read, else of argv[0] from `cmdline`, else `comm`
    // (which the kernel cuts to 15 characters). In /proc order.
    std::vector<std::string> RunningExecutableNames() override;
};

}  // namespace volten
