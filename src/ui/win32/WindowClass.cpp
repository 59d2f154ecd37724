/*
 * Registers window classes whose procedure forwards each message to a WindowHandler object kept in
 * the window's GWLP_USERDATA.
 */
#include "ui/win32/WindowClass.h"

namespace volten::win32 {
namespace {

LRESULT CALLBACK HandlerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The creation parameter is stored at WM_NCCREATE; messages before it, and a window created
    // with a null parameter, go to DefWindowProcW.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* handler = reinterpret_cast<WindowHandler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!handler) return DefWindowProcW(hwnd, msg, wp, lp);
    const LRESULT r = handler->Handle(hwnd, msg, wp, lp);
    // The object no longer answers for a window that is gone.
    if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return r;
}

}  // namespace

HINSTANCE Module() {
    return GetModuleHandleW(nullptr);
}

void RegisterHandlerClass(const wchar_t* className, UINT style, HICON icon) {
    WNDCLASSEXW wc{};
    // A class already registered is left as it is, so a later call's style and icon are ignored.
    if (GetClassInfoExW(Module(), className, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = HandlerProc;
    wc.hInstance = Module();
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
}

}  // namespace volten::win32
