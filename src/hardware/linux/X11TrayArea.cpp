/*
 * Finds the tray host's screen rectangle. It first tries the owner of the screen's tray selection,
 * if that window is viewable and overlaps the root window. Otherwise it scans the top-level
 * windows, and the single child of each, for one sharing the owner's WM_CLIENT_LEADER or
 * _NET_WM_PID, preferring a dock. Cardinal reads the single-value properties and PlaceOf gives a
 * window's root-relative box and whether it counts as shown; X errors are ignored throughout.
 */
#include "hardware/linux/X11TrayArea.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace volten {
namespace {

// A window's first 32-bit value of a property; 0 without it.
unsigned long Cardinal(::Display* d, Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Stays 0 when the property is missing, of another type or not exactly one item, so a stored 0
    // cannot be told from absence.
    unsigned long value = 0;
    if (XGetWindowProperty(d, w, property, 0, 1, False, type, &actual, &format, &count, &after, &data) == Success &&
        actual == type && format == 32 && count == 1)
        value = reinterpret_cast<unsigned long*>(data)[0];
    if (data) XFree(data);
    return value;
}

struct Place {
    bool shown = false;
    ScreenArea area;
};

Place PlaceOf(::Display* d, Window w, Window root, const XWindowAttributes& rootAttributes) {
    XWindowAttributes a{};
    Window child = None;
    int x = 0, y = 0;
    // Either call returns 0 on failure, for instance once the window is gone, giving an unshown
    // Place with an empty area.
    if (XGetWindowAttributes(d, w, &a) == 0 || XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child) == 0) return {};
    // Overlap test: a 100-wide window at x = -100 has x + width = 0, not above 0, so it is off
    // screen; a 1×1 window also counts as hidden.
    const bool onScreen = x + a.width > 0 && y + a.height > 0 && x < rootAttributes.width && y < rootAttributes.height;
    return {a.map_state == IsViewable && onScreen && a.width > 1 && a.height > 1, {x, y, a.width, a.height}};
}

}  // namespace

std::optional<ScreenArea> X11TrayArea::NotificationArea() {
    ::Display* d = x_.Get();
    if (!d) return std::nullopt;
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const Atom selection = XInternAtom(d, name.c_str(), True);
    if (selection == None) return std::nullopt;  // no tray host ever ran on this server
    const Window owner = XGetSelectionOwner(d, selection);
    if (owner == None) return std::nullopt;

    // The host's windows may vanish between the calls: their errors must not
    // end the program.
    XErrorHandler previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    std::optional<ScreenArea> found;
    XWindowAttributes rootAttributes{};
    // If this fails rootAttributes stays zeroed, so no window passes the onScreen test.
    XGetWindowAttributes(d, root, &rootAttributes);
    if (const Place p = PlaceOf(d, owner, root, rootAttributes); p.shown) {
        found = p.area;
    } else {
        const Atom leaderAtom = XInternAtom(d, "WM_CLIENT_LEADER", False);
        const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
        const Atom typeAtom = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
        const Atom dockAtom = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
        const unsigned long leader = Cardinal(d, owner, leaderAtom, XA_WINDOW);
        const unsigned long pid = Cardinal(d, owner, pidAtom, XA_CARDINAL);
        const auto sameHost = [&](Window w) {
            return (leader != 0 && Cardinal(d, w, leaderAtom, XA_WINDOW) == leader) ||
                   (pid != 0 && Cardinal(d, w, pidAtom, XA_CARDINAL) == pid);
        };
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        std::optional<ScreenArea> other;
        // With neither a leader nor a pid there is nothing to match, so the scan is skipped and
        // the result stays empty.
        if ((leader != 0 || pid != 0) && XQueryTree(d, root, &rootReturn, &parent, &children, &count) != 0) {
            // Stops at the first dock; the first shown match that is not a dock is kept in other
            // as the fallback.
            for (unsigned int i = 0; i < count && !found; ++i) {
                // A window manager may have put the host's window in a frame of its own.
                Window candidates[2] = {children[i], None};
                Window* inner = nullptr;
                unsigned int innerCount = 0;
                if (XQueryTree(d, children[i], &rootReturn, &parent, &inner, &innerCount) != 0 && innerCount == 1)
                    candidates[1] = inner[0];
                if (inner) XFree(inner);
                for (Window w : candidates) {
                    if (w == None || !sameHost(w)) continue;
                    const Place p = PlaceOf(d, w, root, rootAttributes);
                    if (!p.shown) continue;
                    if (Cardinal(d, w, typeAtom, XA_ATOM) == dockAtom) {
                        found = p.area;
                        break;
                    }
                    if (!other) other = p.area;
                }
            }
        }
        if (children) XFree(children);
        if (!found) found = other;
    }
    // The sync makes the server report any pending errors to the ignoring handler before the
    // previous handler returns.
    XSync(d, False);
    XSetErrorHandler(previous);
    return found;
}

}  // namespace volten
