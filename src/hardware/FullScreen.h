#pragma once
// The window the user works in, when it fills the screen (a film, a
// presentation, a game): a reason not to lock or switch the monitor off.
#include <optional>
#include <string>

namespace volten {

class FullScreen {
public:
    virtual ~FullScreen() = default;
    // The title of the active window when it is shown full screen; nothing
    // when it is not, there is none, or it cannot be read.
    virtual std::optional<std::string> FullScreenWindow() = 0;
};

}  // namespace volten
