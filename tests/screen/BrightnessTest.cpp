// The brightness level and its gamma ramp: the ramp formula, the read-back, and
// the resampling to the gamma sizes real outputs have.
#include <gtest/gtest.h>

#include <vector>

#include "hardware/Platform.h"
#include "hardware/ResampleRamp.h"
#include "screen/Brightness.h"
#include "support/RecordingBacklight.h"
#include "support/RecordingGamma.h"

namespace volten {
namespace {

// The cases fit entry = index × (level + 128), capped at 65535. Level 128 gives 256 × index, level
// 0 half that, and level 256 reaches the cap from index 171 (171 × 384 = 65664). Below -128 the
// product is negative and only its low 16 bits remain.
TEST(Brightness, RampOfEachLevel) {
    struct Case {
        int level, index;
        unsigned value;
    } cases[] = {
        {128, 0, 0},      {128, 1, 256},     {128, 2, 512},     {128, 255, 65280},  // neutral
        {0, 1, 128},      {0, 255, 32640},                                          // about half the light
        {99, 1, 227},     {99, 255, 57885},  {100, 255, 58140},                     //
        {256, 1, 384},    {256, 170, 65280}, {256, 171, 65535}, {256, 255, 65535},  // capped from 171 on
        {-128, 1, 0},     {-128, 255, 0},                                           // black
        {-129, 1, 65535}, {-129, 2, 65534},                                         // the low 16 bits of -1, -2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrightnessRamp(c.level)[c.index], c.value) << "level " << c.level << " entry " << c.index;
    }
    // Every entry of the neutral ramp, and the level read back from it.
    const GammaRamp neutral = BrightnessRamp(128);
    // Every neutral entry is checked, and its read-back must be 128.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(neutral[i], 256u * i) << i;
    EXPECT_EQ(BrightnessOfRamp(neutral), 128);
}

// Entry k of n sits at k × 255 / (n − 1) on the 256-entry ramp, interpolated between its
// neighbours and rounded. At level 256, entry 683 of 1024 lies a quarter of the way from 65280 to
// 65535, giving 65343.75 and so 65344.
TEST(Brightness, RampResampledToLargerGammaSizes) {
    struct Case {
        int level;
        std::size_t size, index;
        unsigned value;
    } cases[] = {
        {128, 1024, 0, 0},        {128, 1024, 1023, 65280},
        {128, 1024, 4, 255},  // entry 4 sits at 0.997, entry 683 at 170.25, entry 16 of 4096 at 0.996
        {0, 1024, 1023, 32640},   {256, 1024, 682, 65280},
        {256, 1024, 681, 65184},  {256, 1024, 683, 65344},
        {256, 1024, 1023, 65535}, {99, 4096, 4095, 57885},
        {99, 4096, 16, 226},      {128, 256, 77, 256u * 77},  // the same size keeps every entry
    };
    for (const Case& c : cases) {
        const GammaRamp ramp = BrightnessRamp(c.level);
        const std::vector<std::uint16_t> r = ResampleRamp(ramp.data(), ramp.size(), c.size);
        ASSERT_EQ(r.size(), c.size);
        EXPECT_EQ(r[c.index], c.value) << "level " << c.level << " size " << c.size << " entry " << c.index;
    }
}

// Every level from kMinBrightness to kMaxBrightness goes out to the output's size and back to 256
// entries and must read back unchanged, odd sizes such as 257 and 1000 included.
TEST(Brightness, EveryLevelReadsBackTheSameOnEveryGammaSize) {
    for (std::size_t size : {256u, 257u, 512u, 1000u, 1024u, 2048u, 4096u, 65536u}) {
        for (int level = kMinBrightness; level <= kMaxBrightness; ++level) {
            const GammaRamp ramp = BrightnessRamp(level);
            const std::vector<std::uint16_t> onOutput = ResampleRamp(ramp.data(), ramp.size(), size);
            const std::vector<std::uint16_t> back = ResampleRamp(onOutput.data(), onOutput.size(), 256);
            GammaRamp read{};
            std::copy(back.begin(), back.end(), read.begin());
            ASSERT_EQ(BrightnessOfRamp(read), level) << "gamma size " << size;
        }
    }
}

// Nothing to read, a zero ramp and the do-nothing platform all give nullopt. xrandr's identity
// ramp has entries 257 × i, the ramp of level 129 (129 + 128 = 257).
TEST(Brightness, SetAndGetScreenBrightness) {
    test::RecordingGamma screen;
    EXPECT_EQ(GetScreenBrightness(screen), std::nullopt) << "nothing to read";
    SetScreenBrightness(screen, 77);
    EXPECT_EQ(screen.ramp, BrightnessRamp(77));
    EXPECT_EQ(GetScreenBrightness(screen), 77);
    // A server that keeps no real ramp answers zeros (Xvfb): not a level.
    screen.ramp = GammaRamp{};
    EXPECT_EQ(GetScreenBrightness(screen), std::nullopt);
    // Another program's ramp (xrandr's identity, k x 65535 / 255) reads as 129.
    for (int i = 0; i < 256; ++i) (*screen.ramp)[i] = static_cast<std::uint16_t>(i * 65535 / 255);
    EXPECT_EQ(GetScreenBrightness(screen), 129);
    // The do-nothing backend.
    Platform none;
    SetScreenBrightness(*none.gamma, 200);
    EXPECT_EQ(GetScreenBrightness(*none.gamma), std::nullopt);
}

// A backlight takes the level alone; the ramp serves only a screen without one.
TEST(Brightness, TheBacklightTakesTheLevelWhereThereIsOne) {
    // With a backlight present, only the backlight gets the level and reports it back; once the
    // backlight reports absent, the same calls go to the gamma ramp.
    test::RecordingGamma gamma;
    test::RecordingBacklight backlight;
    const ScreenLight light{gamma, backlight};
    EXPECT_TRUE(CanDimScreen(light));
    SetScreenBrightness(light, 60);
    EXPECT_EQ(backlight.applied, std::vector<int>{60});
    EXPECT_TRUE(gamma.applied.empty()) << "the light is not dimmed twice";
    EXPECT_EQ(GetScreenBrightness(light), 60);

    backlight.present = false;
    SetScreenBrightness(light, 70);
    EXPECT_EQ(gamma.applied, std::vector<int>{70});
    EXPECT_EQ(GetScreenBrightness(light), 70);
}

// A zero ramp, which GetScreenBrightness treats as no level, still counts here because a ramp can
// be set on it. Only when there is neither a backlight nor a readable ramp, as on the do-nothing
// platform, is there no dimming.
TEST(Brightness, WhatCanDimTheScreen) {
    struct Case {
        const char* what;
        bool backlight, gammaReadable;
        std::optional<GammaRamp> ramp;
        bool dims;
    } cases[] = {
        {"a backlight, no gamma", true, false, std::nullopt, true},
        {"a gamma ramp, no backlight", false, true, BrightnessRamp(128), true},
        {"an all-black ramp (Xvfb) is still a ramp to set", false, true, GammaRamp{}, true},
        {"neither (Wayland without a backlight)", false, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        test::RecordingGamma gamma;
        gamma.readable = c.gammaReadable;
        gamma.ramp = c.ramp;
        test::RecordingBacklight backlight;
        backlight.present = c.backlight;
        EXPECT_EQ(CanDimScreen({gamma, backlight}), c.dims) << c.what;
    }
    Platform none;
    EXPECT_FALSE(CanDimScreen({*none.gamma, *none.backlight}));
}

// StartupBrightness clamps into 0..256, so the black level -128 and the wrapped ramps below it are
// never applied at start.
TEST(Brightness, StartUpClampsWhatItApplies) {
    const std::pair<int, int> cases[] = {{-100000, 0}, {-129, 0},  {-128, 0},  {-1, 0},    {0, 0},
                                         {99, 99},     {128, 128}, {256, 256}, {257, 256}, {100000, 256}};
    for (auto [stored, applied] : cases) EXPECT_EQ(StartupBrightness(stored), applied) << stored;
}

// The tip names the level exactly as given, 0 included.
TEST(Brightness, ToolTipNamesTheLevel) {
    EXPECT_EQ(BrightnessToolTip(128), "当前屏幕亮度：128");
    EXPECT_EQ(BrightnessToolTip(0), "当前屏幕亮度：0");
}

}  // namespace
}  // namespace volten
