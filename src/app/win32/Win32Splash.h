#pragma once
// TForm8 on Windows: the splash shown at start, which shrinks toward the
// tray after two seconds, and, without its timer and with its caption line,
// the about box. A thin face over SplashWindow.
#include <windows.h>

#include <functional>
#include <optional>

#include "app/SplashMotion.h"
#include "core/Timers.h"
#include "ui/win32/WindowClass.h"

namespace volten {

class Win32Splash : public win32::WindowHandler {
public:
    // The program's place in the tray (the icon, else the notification
    // area), none where the shell tells neither; asked at creation and again
    // when the animation starts.
    using TrayPlace = std::function<std::optional<RECT>()>;
    Win32Splash(TimerService& timers, TrayPlace trayPlace);
    ~Win32Splash() override;

    void MakeAboutBox();
    // Shows the window modally until it closes (or the program ends).
    void Run(HWND owner);

    HWND Handle() const { return hwnd_; }
    void Timer1Timer();
    void TntImage1Click();
    SplashTarget target;

    LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Aim();

    SplashWindow rules_;
    TrayPlace trayPlace_;
    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    HBITMAP picture_ = nullptr;  // the picture at the designed size
    bool pictureCaption_ = false;
};

// The splash at start and the about box from the tray menu.
void RunSplash(TimerService& timers, Win32Splash::TrayPlace trayPlace);
void RunAboutBox(HWND owner, TimerService& timers, Win32Splash::TrayPlace trayPlace);

}  // namespace volten
