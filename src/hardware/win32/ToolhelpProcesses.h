#pragma once
// The running processes from a Toolhelp32 snapshot.
#include "hardware/Processes.h"

namespace volten {

class ToolhelpProcesses : public Processes {
public:
    // The executable file name of every process in the snapshot ("notepad.exe"),
    // in snapshot order; none when no snapshot can be taken.
    std::vector<std::string> RunningExecutableNames() override;
};

}  // namespace volten
