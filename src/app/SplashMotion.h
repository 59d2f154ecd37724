#pragma once
// The splash window's closing animation as plain arithmetic: 31 steps that
// shrink the window and slide it toward the notification area at the bottom of
// the screen.
#include <vector>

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

}  // namespace volten
