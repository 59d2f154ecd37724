#pragma once
// A connection to the X server named by DISPLAY, opened on first use and kept.
// Without DISPLAY, or when the server cannot be reached, there is none and the
// next use tries again.
typedef struct _XDisplay Display;

namespace volten {

class X11Connection {
public:
    X11Connection() = default;
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    ::Display* Get();

private:
    ::Display* display_ = nullptr;
};

}  // namespace volten
