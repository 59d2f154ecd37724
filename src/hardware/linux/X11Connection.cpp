#include "hardware/linux/X11Connection.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace volten {

X11Connection::~X11Connection() {
    if (display_) XCloseDisplay(display_);
}

::Display* X11Connection::Get() {
    if (!display_) {
        const char* name = std::getenv("DISPLAY");
        if (name && *name) display_ = XOpenDisplay(name);
    }
    return display_;
}

}  // namespace volten
