// WlrGamma against sway on the headless backend, whose outputs have no gamma
// ramp: the compositor offers gamma control but refuses every output, which
// must read as "cannot be dimmed", never as a ramp that took the level.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "hardware/Platform.h"
#include "hardware/linux/WlrGamma.h"
#include "screen/Brightness.h"
#include "support/HeadlessSway.h"

namespace volten {
namespace {

TEST(WlrGamma, OutputsWithoutARampCannotBeDimmed) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::HeadlessSway sway;
    ASSERT_TRUE(sway.Ready()) << sway.Log();
    sway.UseInThisProcess();
    ASSERT_TRUE(WlrGamma::Available()) << "sway offers the protocol";
    WlrGamma gamma;
    EXPECT_EQ(gamma.GetGammaRamp(), std::nullopt);
    SetScreenBrightness(gamma, 60);
    EXPECT_EQ(gamma.GetGammaRamp(), std::nullopt);
    EXPECT_FALSE(CanDimScreen({gamma, NullBacklight()}));
    // The compositor is still there and answers: nothing we sent was an error.
    EXPECT_TRUE(sway.Command("nop"));
    EXPECT_TRUE(WlrGamma::Available());
}

TEST(WlrGamma, NoCompositorNothingToDim) {
    ::setenv("WAYLAND_DISPLAY", "volten-no-such-compositor", 1);
    EXPECT_FALSE(WlrGamma::Available());
    WlrGamma gamma;
    SetScreenBrightness(gamma, 60);
    EXPECT_EQ(gamma.GetGammaRamp(), std::nullopt);
}

}  // namespace
}  // namespace volten
