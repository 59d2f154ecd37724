/*
 * Keeps one process-wide Xlib display with a holder count: each X11Connection joins the count on
 * its first Get, which opens the display if none is open, and its destructor leaves, closing the
 * display at zero.
 */
#include "hardware/linux/X11Connection.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <mutex>

namespace volten {
namespace {

struct Shared {
    std::mutex lock;
    ::Display* display = nullptr;
    int holders = 0;
};

Shared& TheConnection() {
    static Shared shared;
    return shared;
}

}  // namespace

X11Connection::~X11Connection() {
    // An instance that never called Get was never counted, so it must not decrement the shared
    // count.
    if (!holds_) return;
    Shared& s = TheConnection();
    const std::lock_guard<std::mutex> guard(s.lock);
    if (--s.holders == 0 && s.display) {
        XCloseDisplay(s.display);
        s.display = nullptr;
    }
}

::Display* X11Connection::Get() {
    Shared& s = TheConnection();
    const std::lock_guard<std::mutex> guard(s.lock);
    if (!holds_) {
        holds_ = true;
        ++s.holders;
    }
    if (!s.display) {
        const char* name = std::getenv("DISPLAY");
        if (name && *name) s.display = XOpenDisplay(name);
    }
    return s.display;
}

}  // namespace volten
