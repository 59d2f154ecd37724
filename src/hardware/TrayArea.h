#pragma once
// Where the desktop's notification area stands on the screen, for windows that
// move toward it before the program's own icon has a place there.
#include <optional>

namespace volten {

struct ScreenArea {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScreenArea&) const = default;
};

class TrayArea {
public:
    virtual ~TrayArea() = default;
    // The notification area's window in screen coordinates; none when the
    // desktop has no such window (a tray drawn by a StatusNotifierItem host,
    // no display) or it cannot be read.
    virtual std::optional<ScreenArea> NotificationArea() = 0;
};

}  // namespace volten
