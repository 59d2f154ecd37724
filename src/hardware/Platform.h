#pragma once
// The platform operations the rules call, one interface each; the program picks
// a backend for each at start-up, tests pass doubles or the real backends.
#include "hardware/DeviceBackend.h"
#include "hardware/Display.h"
#include "hardware/IdleTime.h"
#include "hardware/Mixer.h"
#include "hardware/PowerActions.h"
#include "hardware/PowerStatus.h"
#include "hardware/Processes.h"
#include "hardware/ShellOpen.h"

namespace volten {

struct Platform {
    PowerActions* power = nullptr;
    PowerStatus* powerStatus = nullptr;
    Display* display = nullptr;
    Mixer* mixer = nullptr;
    IdleTime* idle = nullptr;
    Processes* processes = nullptr;
    ShellOpen* shell = nullptr;
    DeviceBackend* devices = nullptr;
};

}  // namespace volten
