#pragma once
// The full-screen window on Windows: the foreground window when it covers
// the whole of its monitor (as a film player, a presentation or a game does),
// the desktop and the shell's own windows excepted; its title from
// GetWindowTextW.
#include "hardware/FullScreen.h"

namespace volten {

class Win32FullScreen : public FullScreen {
public:
    std::optional<std::string> FullScreenWindow() override;
};

}  // namespace volten
