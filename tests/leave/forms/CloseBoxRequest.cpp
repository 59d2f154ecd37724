// A window manager's close request, sent as one: WM_PROTOCOLS with
// WM_DELETE_WINDOW to the window. Kept apart from Qt's headers, which Xlib's
// macros upset.
#include <X11/Xlib.h>

#include <string>

namespace volten {

bool SendCloseBoxRequest(const std::string& display, unsigned long window) {
    ::Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(dpy, window, False, NoEventMask, &e);
    XFlush(dpy);
    XCloseDisplay(dpy);
    return sent != 0;
}

}  // namespace volten
