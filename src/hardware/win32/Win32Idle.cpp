#include "hardware/win32/Win32Idle.h"

#include <windows.h>

namespace volten {

std::uint32_t TicksSince(std::uint32_t lastInput, std::uint32_t now) {
    // Unsigned arithmetic: an input just before the wrap and a now just after
    // it still give the small difference.
    return now - lastInput;
}

std::uint32_t Win32Idle::IdleMilliseconds() {
    LASTINPUTINFO info{};
    info.cbSize = sizeof info;
    if (!GetLastInputInfo(&info)) return 0;
    // The tick count read after the input's: never behind it.
    return TicksSince(info.dwTime, GetTickCount());
}

}  // namespace volten
