#pragma once
// A top-level window of a plain X client, for the backends that read what the
// window manager says of windows. Kept apart from the tests: Xlib's macros do
// not mix with GoogleTest's and Qt's headers.
#include <string>

namespace volten::test {

class ClientWindow {
public:
    // Maps a window titled title on DISPLAY.
    explicit ClientWindow(const std::string& title);
    ~ClientWindow();
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;
    bool Opened() const { return display_ != nullptr; }
    // What a window manager records of the window: the active one, in full
    // screen or not (_NET_ACTIVE_WINDOW on the root, _NET_WM_STATE on it).
    void RecordActive(bool fullScreen);

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace volten::test
