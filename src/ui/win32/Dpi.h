#pragma once
// Per-monitor DPI: the program's manifest declares it aware, so every window
// lays itself out in pixels of its own monitor's DPI and again when
// WM_DPICHANGED moves it to another one.
#include <windows.h>

namespace volten::win32 {

inline constexpr UINT kDesignDpi = 96;

// The DPI of the window's monitor (the system's on Windows before 10).
UINT DpiOf(HWND hwnd);
// A length designed at 96 DPI, in pixels at dpi.
inline int Scale(int designed, UINT dpi) {
    return MulDiv(designed, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}
// The outer size of a window whose client area is clientWidth x clientHeight
// pixels, for its styles at dpi.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi);

}  // namespace volten::win32
