// The backlight value a brightness level gives, and back, over the maxima real
// drivers have (from 7 steps to millions).
#include <gtest/gtest.h>

#include <cstdlib>

#include "hardware/Backlight.h"

namespace volten {
namespace {

struct Case {
    int level, user, maximum, value;
};

TEST(BacklightScale, LevelsMoveTheUsersValue) {
    const Case cases[] = {
        {128, 700, 1000, 700},   // neutral: where the user had it
        {0, 700, 1000, 350},     // level 0 halves it, as its gamma ramp halves the light
        {64, 700, 1000, 525},    // three quarters
        {256, 700, 1000, 1000},  // the top reaches the maximum
        {192, 700, 1000, 850},   // halfway from the user's value to the maximum
        {-50, 700, 1000, 350},   // held within 0 ... 256
        {400, 700, 1000, 1000},
        {0, 1, 7, 1},  // a lit backlight is never turned off
        {0, 0, 7, 0},  // one that was off stays off below 128
        {200, 0, 7, 4},
        {255, 7, 7, 7},  // already at the maximum: higher changes nothing
        {0, 120000, 120000, 60000},
        {32, 19393, 19393, 12121},  // large values do not overflow: 19393 x 160 / 256
        {128, 1500, 1000, 1000},    // a user value over the maximum is read as the maximum
    };
    for (const Case& c : cases)
        EXPECT_EQ(BacklightValue(c.level, c.user, c.maximum), c.value)
            << "level " << c.level << ", user " << c.user << ", maximum " << c.maximum;
}

TEST(BacklightScale, ValuesNeverFallWhileTheLevelRises) {
    for (auto [user, maximum] : {std::pair{700, 1000}, {3, 7}, {96000, 96000}, {1, 255}}) {
        int last = -1;
        for (int level = 0; level <= 256; ++level) {
            const int v = BacklightValue(level, user, maximum);
            ASSERT_GE(v, last) << "level " << level << " of " << user << "/" << maximum;
            ASSERT_LE(v, maximum);
            last = v;
        }
    }
}

TEST(BacklightScale, ValuesReadBackAsTheNearestLevel) {
    for (auto [user, maximum] : {std::pair{700, 1000}, {3, 7}, {96000, 96000}, {120, 255}}) {
        EXPECT_EQ(BacklightLevel(user, user, maximum), 128) << "the user's own value";
        for (int level = 0; level <= 256; ++level) {
            const int v = BacklightValue(level, user, maximum);
            // Several levels may share a value on a coarse scale: the one read
            // back gives that same value.
            EXPECT_EQ(BacklightValue(BacklightLevel(v, user, maximum), user, maximum), v)
                << "level " << level << " of " << user << "/" << maximum;
        }
        // A value no level gives (the user moved it) reads as a level whose
        // value is nearest.
        for (int value = 0; value <= maximum; value += std::max(1, maximum / 97)) {
            const int got = BacklightValue(BacklightLevel(value, user, maximum), user, maximum);
            for (int level = 0; level <= 256; ++level)
                ASSERT_LE(std::abs(got - value), std::abs(BacklightValue(level, user, maximum) - value))
                    << "value " << value << " of " << user << "/" << maximum << ", level " << level;
        }
    }
}

}  // namespace
}  // namespace volten
