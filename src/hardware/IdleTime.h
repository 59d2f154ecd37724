#pragma once
#include <cstdint>

namespace volten {

class IdleTime {
public:
    virtual ~IdleTime() = default;
    // Milliseconds since the user's last keyboard or mouse input; 0 when unknown.
    virtual std::uint32_t IdleMilliseconds() = 0;
};

}  // namespace volten
