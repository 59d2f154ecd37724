#include "hardware/linux/X11Display.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace volten {

namespace {

int IgnoreError(::Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

void X11Display::TurnMonitorOff() {
    ::Display* dpy = x_.Get();
    int event = 0, error = 0;
    if (!dpy || !DPMSQueryExtension(dpy, &event, &error) || !DPMSCapable(dpy)) return;
    // A server error here must not end the program: Xlib's default handler would.
    XSync(dpy, False);
    auto previous = XSetErrorHandler(IgnoreError);
    CARD16 level = 0;
    BOOL enabled = False;
    // Forcing a level needs DPMS enabled; it stays enabled, as `xset dpms force off` leaves it.
    if (DPMSInfo(dpy, &level, &enabled) && !enabled) DPMSEnable(dpy);
    DPMSForceLevel(dpy, DPMSModeOff);
    XSync(dpy, False);
    XSetErrorHandler(previous);
}

}  // namespace volten
