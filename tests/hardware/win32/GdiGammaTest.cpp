// The screen's gamma ramp through GDI, on the lane's Xorg with the dummy
// driver. Wine keeps a ramp as a gamma curve of the X server's (XF86VidMode),
// so a ramp comes back close to what was set, not entry for entry; Windows
// keeps the ramp itself. Where the screen's ramp can't be read (no X server
// with gamma) the test says so and is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hardware/win32/GdiGamma.h"

namespace volten {
namespace {

// The brightness ramp of a level: (level + 128) * i, capped.
GammaRamp Ramp(int level) {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint16_t>(std::min((level + 128) * i, 65535));
    return ramp;
}

TEST(GdiGamma, ADimmedRampReachesTheScreenAndTheOldOneIsGivenBack) {
    GdiGamma gamma;
    const std::optional<GammaRamp> old = gamma.GetGammaRamp();
    if (!old) GTEST_SKIP() << "the screen's gamma ramp can't be read here";
    const GammaRamp dim = Ramp(120);  // 248 * i: slightly darker than identity
    gamma.SetGammaRamp(dim);
    const std::optional<GammaRamp> set = gamma.GetGammaRamp();
    gamma.SetGammaRamp(*old);
    ASSERT_TRUE(set);
    // Within 1 % of full light where Wine fits its curve; exact on Windows.
    for (int i : {64, 128, 192, 255})
        EXPECT_LE(std::abs(int((*set)[i]) - int(dim[i])), 656) << i << ": " << (*set)[i] << " for " << dim[i];
    EXPECT_LT((*set)[128], 128 * 257);  // darker than identity
    EXPECT_EQ(gamma.GetGammaRamp(), old);
}

}  // namespace
}  // namespace volten
