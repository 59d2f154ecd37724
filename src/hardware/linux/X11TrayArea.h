#pragma once
// The notification area on X11: the window of the XEmbed tray host, the client
// that owns the screen's system tray selection (_NET_SYSTEM_TRAY_S<n>).
#include "hardware/TrayArea.h"
#include "hardware/linux/X11Connection.h"

namespace volten {

class X11TrayArea : public TrayArea {
public:
    // The selection owner's window when it is on the screen; else (many hosts
    // own the selection with a hidden window) the host's panel: a shown
    // top-level window of the same client, a dock first.
    std::optional<ScreenArea> NotificationArea() override;

private:
    X11Connection x_;
};

}  // namespace volten
