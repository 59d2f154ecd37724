#include "hardware/linux/X11Idle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

namespace volten {

X11Idle::X11Idle() = default;

X11Idle::~X11Idle() {
    if (info_) XFree(info_);
}

std::uint32_t X11Idle::IdleMilliseconds() {
    // In a Wayland session the X server (Xwayland) sees only the input that
    // goes to X windows: its counter would call a busy user idle.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return 0;
    ::Display* dpy = x_.Get();
    int event = 0, error = 0;
    if (!dpy || !XScreenSaverQueryExtension(dpy, &event, &error)) return 0;
    if (!info_) info_ = XScreenSaverAllocInfo();
    auto* info = static_cast<XScreenSaverInfo*>(info_);
    if (!info || !XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info)) return 0;
    return static_cast<std::uint32_t>(info->idle);
}

}  // namespace volten
