// The splash window's rules: its closing animation, where it aims, when it
// may be closed.
#include <gtest/gtest.h>

#include "app/SplashMotion.h"
#include "core/VirtualTime.h"

namespace volten {
namespace {

// The divisions below trace to these numbers: x grows by (900 − 332 + 30) / 30 = 19 per step and y
// by (768 − 264) / 30 = 16, while width and height shrink by 360 / 30 = 12 and 240 / 30 = 8, so
// step 30 lands at 902, 744 with size 0.
TEST(SplashMotion, ShrinksTowardTheTrayInThirtyOneStepsAndEndsWithoutSize) {
    // 1024 x 768, tray at x = 900, the splash centred: dx 19, dy 16, dw 12, dh 8.
    const auto steps = ShrinkSteps({332, 264, 360, 240}, {900, 768});
    ASSERT_EQ(steps.size(), 31u);
    EXPECT_EQ(steps[0], (WindowBounds{351, 280, 348, 232}));
    EXPECT_EQ(steps[29], (WindowBounds{902, 744, 0, 0}));
    EXPECT_EQ(steps[30], (WindowBounds{921, 760, -12, -8}));
    // Only the first 29 steps keep a positive size, and the steps at zero and below must count as
    // hidden.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(Visible(steps[i]), i < 29) << "step " << i + 1;
}

TEST(SplashMotion, DivisionsTruncateTowardZero) {
    struct Case {
        WindowBounds start;
        SplashTarget target;
        WindowBounds first;
    } cases[] = {
        // A target left of the window: (100 - 500 + 30) / 30 = -12.33 -> -12, not -13.
        {{500, 100, 359, 239}, {100, 768}, {488, 122, 348, 232}},
        // A target above the window's top: (50 - 100) / 30 = -1.67 -> -1.
        {{0, 100, 29, 29}, {0, 50}, {1, 99, 29, 29}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShrinkSteps(c.start, c.target)[0], c.first);
}

TEST(SplashMotion, AimsAtTheTrayIconWhereTheTrayReportsOneElseTheAvailableCorner) {
    struct Case {
        bool valid;
        int left;
        SplashTarget want;
    } cases[] = {{true, 900, {900, 768}}, {false, 0, {1000, 740}}, {false, 900, {1000, 740}}};
    for (const auto& c : cases) {
        // A valid tray answer gives its left with the third argument as the bottom; otherwise the
        // last two arguments are the target, whatever left was reported.
        const SplashTarget t = AimSplash(c.valid, c.left, 768, 1000, 740);
        EXPECT_EQ(t.trayLeft, c.want.trayLeft);
        EXPECT_EQ(t.bottom, c.want.bottom);
    }
}

TEST(SplashWindow, ClosesByClickOnlyOnceItsTimerIsOffAndAnimatesOnceUnlessClosedOrAnAboutBox) {
    // One clock serves all three cases, so each case starts where the last one ended; the 1999 and
    // 8001 steps add up to ten seconds from each window's creation.
    VirtualTime time(46000.5);
    struct Case {
        const char* name;
        bool about, closedEarly;
        int animations;  // after ten seconds
    };
    const Case cases[] = {
        {"splash", false, false, 1},
        {"splash closed by the program's end", false, true, 0},
        {"about box", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int animations = 0;
        SplashWindow w(time, [&] { ++animations; });
        if (c.about) w.MakeAboutBox();
        if (c.closedEarly) w.Closed();
        EXPECT_EQ(w.CaptionShown(), c.about);
        EXPECT_EQ(w.Click(), c.about || c.closedEarly) << "a click closes only without the timer";
        time.Advance(1999);
        EXPECT_EQ(animations, 0);
        time.Advance(8001);
        EXPECT_EQ(animations, c.animations);
        EXPECT_TRUE(w.Click());
    }
}

}  // namespace
}  // namespace volten
