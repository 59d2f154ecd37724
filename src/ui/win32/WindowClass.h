#pragma once
// A window class per kind of window, each window bound to the C++ object that
// handles its messages: the object is passed as the creation parameter and
// reached through the window's user data from then on.
#include <windows.h>

namespace volten::win32 {

class WindowHandler {
public:
    virtual ~WindowHandler() = default;
    // The window's messages from WM_NCCREATE on; DefWindowProcW for what it leaves.
    virtual LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) = 0;
};

// Registers the class once per process (later calls do nothing); its windows
// send their messages to the WindowHandler given to CreateWindowExW as lpParam.
void RegisterHandlerClass(const wchar_t* className, UINT style = CS_HREDRAW | CS_VREDRAW, HICON icon = nullptr);

// The program's module.
HINSTANCE Module();

}  // namespace volten::win32
