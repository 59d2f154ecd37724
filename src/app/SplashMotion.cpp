/*
 * Computes where the splash window's closing animation aims and the bounds of each of its steps,
 * and arms Timer1. The tick turns the timer off before it calls closeAnimated, so Click answers
 * true from then on, as it does after MakeAboutBox.
 */
#include "app/SplashMotion.h"

namespace volten {

SplashTarget AimSplash(bool trayValid, int trayIconLeft, int screenBottom, int availableRight, int availableBottom) {
    if (trayValid) return {trayIconLeft, screenBottom};
    return {availableRight, availableBottom};
}

std::vector<WindowBounds> ShrinkSteps(const WindowBounds& start, const SplashTarget& target) {
    // C++ integer division truncates toward zero, as the animation wants.
    const int dy = (target.bottom - start.top) / 30;
    const int dh = start.height / 30;
    // The +30 adds one step's worth before dividing. For example, left 100 and trayLeft 1000 give
    // (900 + 30) / 30 = 31 per step, while left 500 and trayLeft 100 give -370 / 30 = -12.
    const int dx = (target.trayLeft - start.left + 30) / 30;
    const int dw = start.width / 30;
    std::vector<WindowBounds> steps;
    steps.reserve(kShrinkSteps);
    WindowBounds b = start;
    for (int i = 0; i < kShrinkSteps; ++i) {
        b.top += dy;
        b.height -= dh;
        b.left += dx;
        b.width -= dw;
        steps.push_back(b);
    }
    return steps;
}

SplashWindow::SplashWindow(TimerService& timers, std::function<void()> closeAnimated) {
    timer1_ = timers.CreateTimer("TForm8.Timer1", 2000, true, [this, closeAnimated = std::move(closeAnimated)] {
        timer1_->SetEnabled(false);
        if (closeAnimated) closeAnimated();
    });
}

void SplashWindow::MakeAboutBox() {
    timer1_->SetEnabled(false);
    captionShown_ = true;
}

}  // namespace volten
