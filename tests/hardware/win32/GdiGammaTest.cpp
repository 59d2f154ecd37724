// The screen's gamma ramp through GDI. Under Wine it needs an X server with
// RandR gamma; where the screen's ramp can't be read the test says so and
// is skipped.
#include <gtest/gtest.h>

#include "hardware/win32/GdiGamma.h"

namespace volten {
namespace {

GammaRamp Ramp(int level) {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint16_t>(std::min((level + 128) * i, 65535));
    return ramp;
}

TEST(GdiGamma, ARampNearIdentityRoundTripsAndTheOldOneIsGivenBack) {
    GdiGamma gamma;
    const std::optional<GammaRamp> old = gamma.GetGammaRamp();
    if (!old) GTEST_SKIP() << "the screen's gamma ramp can't be read here";
    gamma.SetGammaRamp(Ramp(120));
    const std::optional<GammaRamp> set = gamma.GetGammaRamp();
    gamma.SetGammaRamp(*old);
    ASSERT_TRUE(set);
    EXPECT_EQ((*set)[1], 248);  // the level's entry
    EXPECT_EQ(*set, Ramp(120));
    EXPECT_EQ(gamma.GetGammaRamp(), old);
}

}  // namespace
}  // namespace volten
