#include "hardware/linux/X11FullScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace volten {
namespace {

// A property's items (at most 64) of 32-bit format; none without it.
std::vector<unsigned long> Items(::Display* d, Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(d, w, property, 0, 64, False, type, &actual, &format, &count, &after, &data) == Success &&
        actual == type && format == 32)
        items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data) XFree(data);
    return items;
}

// A text property of 8-bit format, at most 1 KiB; "" without it.
std::string Text(::Display* d, Window w, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(d, w, property, 0, 256, False, type, &actual, &format, &count, &after, &data) == Success &&
        actual == type && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

}  // namespace

std::optional<std::string> X11FullScreen::FullScreenWindow() {
    ::Display* d = x_.Get();
    if (!d) return std::nullopt;
    const Atom activeAtom = XInternAtom(d, "_NET_ACTIVE_WINDOW", True);
    const Atom stateAtom = XInternAtom(d, "_NET_WM_STATE", True);
    const Atom fullAtom = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
    // Without these atoms no window manager ever spoke of them on this server.
    if (activeAtom == None || stateAtom == None || fullAtom == None) return std::nullopt;

    // The active window may go away between the calls: its errors must not
    // end the program.
    XErrorHandler previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    std::optional<std::string> title;
    const auto active = Items(d, DefaultRootWindow(d), activeAtom, XA_WINDOW);
    if (!active.empty() && active[0] != None) {
        const Window w = active[0];
        bool full = false;
        for (unsigned long atom : Items(d, w, stateAtom, XA_ATOM)) full = full || atom == fullAtom;
        if (full) {
            const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
            std::string name = Text(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8);
            if (name.empty()) name = Text(d, w, XA_WM_NAME, XA_STRING);
            title = name;
        }
    }
    XSync(d, False);
    XSetErrorHandler(previous);
    return title;
}

}  // namespace volten
