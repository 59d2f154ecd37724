#pragma once
// The splash window (TForm8) without the window: its texts, when it may be
// closed, its timer, and the closing animation as plain arithmetic (31 steps
// that shrink the window and slide it toward the notification area at the
// bottom of the screen). The about box is the same window without the timer.
#include <functional>
#include <memory>
#include <vector>

#include "core/Timers.h"

namespace volten {

struct WindowBounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const WindowBounds&) const = default;
};

// Where the animation aims: the left edge of the tray and the bottom of the
// screen. trayLeft and bottom are screen coordinates.
struct SplashTarget {
    int trayLeft = 0;
    int bottom = 0;
};

// The target from the tray icon's geometry when the tray reports one (valid is
// false when not, as with a StatusNotifierItem host): its left edge and the
// screen's bottom; else the bottom-right corner of the available area.
SplashTarget AimSplash(bool trayValid, int trayIconLeft, int screenBottom, int availableRight, int availableBottom);

inline constexpr int kShrinkSteps = 31;

// The bounds after each of the 31 steps, the per-step changes computed once
// from start with integer division truncating toward zero. The last steps may
// ask for a size of zero or less: such a step leaves no visible window.
std::vector<WindowBounds> ShrinkSteps(const WindowBounds& start, const SplashTarget& target);

// Whether bounds leave anything to see.
inline bool Visible(const WindowBounds& b) {
    return b.width > 0 && b.height > 0;
}

class SplashWindow {
public:
    static constexpr const char* kTitle = "沃腾星";
    static constexpr const char* kVersion = "版本：1.0";  // TntLabel1
    // TntLabel3, the about box's caption line.
    static constexpr const char* kCaption = "离开电脑时替您关屏、待机，节省每一度电";

    // Timer1 is armed (2000 ms); its tick stops it and runs closeAnimated (the
    // window shrinks toward the tray and closes).
    SplashWindow(TimerService& timers, std::function<void()> closeAnimated);

    Timer& Timer1() { return *timer1_; }
    // The about box: Timer1 stopped, the caption line shown.
    void MakeAboutBox();
    bool CaptionShown() const { return captionShown_; }
    // A click on any part, Esc, Enter or Space: whether the window closes now
    // (only once Timer1 is off).
    bool Click() const { return !timer1_->Enabled(); }
    // The window closes, however it closes: Timer1 stops with it.
    void Closed() { timer1_->SetEnabled(false); }

private:
    std::unique_ptr<Timer> timer1_;
    bool captionShown_ = false;
};

}  // namespace volten
