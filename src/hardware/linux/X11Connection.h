#pragma once
// The program's connection to the X server named by DISPLAY for requests and
// their replies, opened on first use. Every backend that holds an X11Connection
// shares the one connection (each costs the X library some 60 KiB of buffers);
// it closes when the last holder goes. Without DISPLAY, or when the server
// cannot be reached, there is none and the next use tries again. A backend
// that waits for events opens a connection of its own, so that no other
// request reads its events into a queue nobody looks at.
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
    bool holds_ = false;  // counted among the shared connection's holders
};

}  // namespace volten
