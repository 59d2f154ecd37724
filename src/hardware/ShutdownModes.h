#pragma once
// The four shutdown modes a user chooses for the final action of the leave
// state (ColseSystemMode) and the task kinds that end the session the same way.
#include <array>

#include "hardware/PowerActions.h"

namespace volten {

struct ShutdownMode {
    int powerAction;            // the PowerActionCode the mode requests
    const char* word;           // the main window's mode word
    const char* countdownText;  // the countdown window's panel text
    const char* failureText;    // the error box when the system refused
    bool sleeps;                // standby or hibernation: the PC comes back
};

// Indexed by mode 0 standby, 1 hibernate, 2 safe shutdown, 3 forced shutdown.
inline constexpr std::array<ShutdownMode, 4> kShutdownModes{{
    {paStandby, "待机", "计算机进入待机状态...", "沃腾星软件待机节能操作失败！", true},
    {paHibernate, "休眠", "计算机进入休眠状态...", "沃腾星软件休眠节能操作失败！", true},
    {paShutdown, "关机", "安全关闭计算机...", "沃腾星软件安全关闭计算机节能操作失败！", false},
    {paForceShutdown, "关机", "强制关闭计算机...", "沃腾星软件关闭计算机节能操作失败！", false},
}};

// The mode's row; null for a mode outside 0..3.
inline const ShutdownMode* FindShutdownMode(int mode) {
    return mode >= 0 && mode < static_cast<int>(kShutdownModes.size()) ? &kShutdownModes[mode] : nullptr;
}

}  // namespace volten
