/*
 * Shows the start splash and the about box as one topmost popup without a taskbar button, painted
 * from a cached bitmap. SplashWindow (rules_) owns the timing and decides what a click does; this
 * class only moves, paints and destroys the window. The expected order is to construct, optionally
 * call MakeAboutBox, then call Run, which returns once the window is destroyed. Closed() is
 * reached from WM_DESTROY, after Run and again in the destructor.
 */
#include "app/win32/Win32Splash.h"

#include "app/win32/Win32Artwork.h"
#include "config/Utf16.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/ModalWindow.h"

namespace volten {
namespace {

constexpr wchar_t kSplashClass[] = L"TForm8";
constexpr int kWidth = 360, kHeight = 240;

}  // namespace

// Centring example: with a scaled size of 360×240 on a 1920×1080 screen, the window is placed at
// (780, 420).
Win32Splash::Win32Splash(TimerService& timers, TrayPlace trayPlace)
    : rules_(timers, [this] { Timer1Timer(); }), trayPlace_(std::move(trayPlace)) {
    win32::RegisterHandlerClass(kSplashClass, CS_HREDRAW | CS_VREDRAW);
    dpi_ = win32::DpiOf(nullptr);
    const int w = win32::Scale(kWidth, dpi_), h = win32::Scale(kHeight, dpi_);
    // Centred on the screen, above other windows, without a taskbar button.
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSplashClass, Utf8ToUtf16(SplashWindow::kTitle).c_str(),
                            WS_POPUP, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                            w, h, nullptr, nullptr, win32::Module(), static_cast<WindowHandler*>(this));
    // Aims once at creation so that target already holds a value before the first Timer1Timer.
    Aim();
}

// The window is destroyed here only if it still exists, because Timer1Timer or a click may already
// have destroyed it.
Win32Splash::~Win32Splash() {
    rules_.Closed();
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (picture_) DeleteObject(picture_);
}

// Without a TrayPlace, or when it answers none, AimSplash receives false and a left of 0; it also
// receives the screen height and the work area's right and bottom edges.
void Win32Splash::Aim() {
    const std::optional<RECT> tray = trayPlace_ ? trayPlace_() : std::nullopt;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    target = AimSplash(tray.has_value(), tray ? tray->left : 0, GetSystemMetrics(SM_CYSCREEN), work.right, work.bottom);
}

void Win32Splash::MakeAboutBox() {
    rules_.MakeAboutBox();
    // Repainting lets WM_PAINT see that CaptionShown no longer matches the cached picture and
    // redraw it.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void Win32Splash::Run(HWND owner) {
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // Foreground and focus make the keys reach WM_KEYDOWN.
    SetFocus(hwnd_);
    win32::RunModalWindow(hwnd_, owner);
    rules_.Closed();
}

void Win32Splash::Timer1Timer() {
    // Aims again because the tray's place may have changed since creation.
    Aim();
    RECT r;
    GetWindowRect(hwnd_, &r);
    for (const WindowBounds& b : ShrinkSteps({r.left, r.top, r.right - r.left, r.bottom - r.top}, target)) {
        // A window cannot have a size of zero or less: such a step hides it.
        if (!Visible(b)) {
            ShowWindow(hwnd_, SW_HIDE);
            break;
        }
        SetWindowPos(hwnd_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
        // Paints each step at once, so every size is seen before the next move.
        UpdateWindow(hwnd_);
    }
    // Runs whether the steps ended or a step hid the window, which ends Run.
    DestroyWindow(hwnd_);
}

void Win32Splash::TntImage1Click() {
    // The window stays open when rules_.Click() answers false.
    if (rules_.Click()) DestroyWindow(hwnd_);
}

LRESULT Win32Splash::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND:
            // The paint covers the whole client area, so skipping the erase avoids a flash.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            // The picture at its designed size, painted once (again when the
            // caption line is shown), stretched to the window as it shrinks.
            const int w = win32::Scale(kWidth, dpi_), h = win32::Scale(kHeight, dpi_);
            HDC mem = CreateCompatibleDC(dc);
            // Rebuilds the cache only when none exists or the caption line's state has changed.
            if (!picture_ || pictureCaption_ != rules_.CaptionShown()) {
                if (picture_) DeleteObject(picture_);
                picture_ = CreateCompatibleBitmap(dc, w, h);
                pictureCaption_ = rules_.CaptionShown();
                HGDIOBJ old = SelectObject(mem, picture_);
                win32art::PaintSplash(mem, dpi_, pictureCaption_);
                SelectObject(mem, old);
            }
            HGDIOBJ old = SelectObject(mem, picture_);
            // HALFTONE keeps the picture smooth as it is shrunk.
            SetStretchBltMode(dc, HALFTONE);
            StretchBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, w, h, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONUP:
            TntImage1Click();
            return 0;
        case WM_GETDLGCODE:
            // Asks for every key so Esc, Enter and Space reach WM_KEYDOWN.
            return DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
            // Esc, Enter and Space act as a click does.
            if (wp == VK_ESCAPE || wp == VK_RETURN || wp == VK_SPACE) TntImage1Click();
            return 0;
        case WM_CLOSE:
            // Closing goes through the same rule as a click instead of destroying the window
            // directly.
            TntImage1Click();
            return 0;
        case WM_DESTROY:
            rules_.Closed();
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

void RunSplash(TimerService& timers, Win32Splash::TrayPlace trayPlace) {
    Win32Splash splash(timers, std::move(trayPlace));
    splash.Run(nullptr);
}

void RunAboutBox(HWND owner, TimerService& timers, Win32Splash::TrayPlace trayPlace) {
    Win32Splash about(timers, std::move(trayPlace));
    about.MakeAboutBox();
    about.Run(owner);
}

}  // namespace volten
