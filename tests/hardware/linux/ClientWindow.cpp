/*
 * Opens its own X connection, maps a 200×100 window titled with the given UTF-8 string, and can
 * then write the EWMH properties a window manager sets: the root's _NET_ACTIVE_WINDOW and the
 * window's _NET_WM_STATE. If no display opens, display_ stays null, and RecordActive and the
 * destructor then do nothing.
 */
#include "ClientWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace volten::test {

ClientWindow::ClientWindow(const std::string& title) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    display_ = d;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 200, 100, 0, 0, 0);
    window_ = w;
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XMapWindow(d, w);
    XFlush(d);
}

ClientWindow::~ClientWindow() {
    if (!display_) return;
    auto* d = static_cast<::Display*>(display_);
    XDestroyWindow(d, window_);
    XCloseDisplay(d);
}

void ClientWindow::RecordActive(bool fullScreen) {
    if (!display_) return;
    auto* d = static_cast<::Display*>(display_);
    Window active = window_;
    XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&active), 1);
    Atom states[] = {XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                     XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False)};
    // A count of 2 adds the fullscreen atom after maximized-vertical; a count of 1 records
    // maximized-vertical only.
    XChangeProperty(d, window_, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), fullScreen ? 2 : 1);
    // XSync waits until the server has handled both changes before returning.
    XSync(d, False);
}

}  // namespace volten::test
