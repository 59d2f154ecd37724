#pragma once
// The user's idle time from GetLastInputInfo: the tick count of the session's
// last keyboard or mouse input against GetTickCount.
#include <cstdint>

#include "hardware/IdleTime.h"

namespace volten {

// Milliseconds from the tick count lastInput to now on the 32-bit tick
// counter, which wraps to 0 after 49.7 days: the difference modulo 2^32.
std::uint32_t TicksSince(std::uint32_t lastInput, std::uint32_t now);

class Win32Idle : public IdleTime {
public:
    // 0 when the last input can't be read.
    std::uint32_t IdleMilliseconds() override;
};

}  // namespace volten
