/*
 * Checks how the Options section of the settings file loads into OptionsSettings and is saved
 * back. Keys that are absent fall back to defaults chosen by the machine kind, values that do not
 * read keep those defaults, and saved numbers follow the IniFile's locale conventions. Each test
 * works in its own fresh TempDir, so no settings file is shared between tests.
 */
#include <gtest/gtest.h>

#include "power/OptionsSettings.h"
#include "support/TempDir.h"

namespace volten {
namespace {

// Flattens the seven ratings in field order so that a whole set compares as one vector; every
// expected vector below follows this order.
std::vector<int> Ratings(const PowerRatings& r) {
    return {r.wCPU, r.wMainBoard, r.wMonitor, r.wVedioAdapter, r.wHardDisk, r.wSoundAdapter, r.wOthers};
}

TEST(OptionsSettings, NoFileGivesTheDefaultsOfTheMachineKind) {
    test::TempDir dir;
    const IniFile none(dir.File("config.dll"));
    const OptionsSettings desktop = LoadOptionsSettings(none, false);
    EXPECT_FALSE(desktop.NoTray);
    EXPECT_FALSE(desktop.NoSplash);
    EXPECT_DOUBLE_EQ(desktop.rate, 0.6);
    EXPECT_DOUBLE_EQ(desktop.TotalPower, 0);
    EXPECT_EQ(Ratings(desktop.ratings), (std::vector<int>{60, 20, 45, 20, 15, 10, 80}));
    EXPECT_EQ(Ratings(LoadOptionsSettings(none, true).ratings), (std::vector<int>{15, 5, 12, 5, 4, 4, 20}));
}

TEST(OptionsSettings, ReadsEveryKeyAndAStoredRatingOverridesTheBatteryDefault) {
    test::TempDir dir;
    // From this text, NoSplash=2 still reads as true, wcpu matches wCPU despite its case, 0x20
    // reads as 32, and the Monitor section's key is ignored.
    test::WriteFile(dir.File("config.dll"),
                    "[Options]\r\nNoTray=1\r\nNoSplash=2\r\nrate=0.85\r\nTotalPower=12.5\r\nwcpu=95\r\n"
                    "wMainBoard=30\r\nwMonitor=0x20\r\nwVedioAdapter=abc\r\nwHardDisk=9\r\nwSoundAdapter=3\r\n"
                    "wOthers=40\r\n[Monitor]\r\nBrightness=200\r\n");
    const IniFile settings(dir.File("config.dll"));
    const OptionsSettings s = LoadOptionsSettings(settings, true);
    EXPECT_TRUE(s.NoTray);
    EXPECT_TRUE(s.NoSplash);
    EXPECT_TRUE(LoadNoSplash(settings));
    EXPECT_DOUBLE_EQ(s.rate, 0.85);
    EXPECT_DOUBLE_EQ(s.TotalPower, 12.5);
    // wVedioAdapter=abc does not read: the battery PC's default stands.
    EXPECT_EQ(Ratings(s.ratings), (std::vector<int>{95, 30, 32, 5, 9, 3, 40}));
}

TEST(OptionsSettings, NoSplashYesIsNotANumberAndKeepsTheDefault) {
    test::TempDir dir;
    test::WriteFile(dir.File("config.dll"), "[Options]\r\nNoSplash=yes\r\n");
    // A value that is not a number reads as false, the same as a missing key.
    EXPECT_FALSE(LoadNoSplash(IniFile(dir.File("config.dll"))));
}

TEST(OptionsSettings, GeneralSettingsStoreRateThenRatingsInOrderUnderADecimalComma) {
    LocaleConventions comma;
    comma.decimalSeparator = ',';
    comma.thousandSeparator = '.';
    test::TempDir dir;
    IniFile settings(dir.File("config.dll"), comma);
    const PowerRatings ratings{70, 25, 19, 30, 12, 6, 100};
    SaveGeneralSettings(settings, 0.75, ratings);
    SaveNoSplash(settings, true);
    SaveTotalPower(settings, 3.25);

    // Keys are listed in the order they were first written: SaveGeneralSettings writes rate and
    // then the seven ratings, before the NoSplash and TotalPower calls.
    EXPECT_EQ(settings.ReadSection(kOptionsSection),
              (std::vector<std::string>{"rate", "wCPU", "wMainBoard", "wMonitor", "wVedioAdapter", "wHardDisk",
                                        "wSoundAdapter", "wOthers", "NoSplash", "TotalPower"}));
    // The stored text uses the locale's decimal comma, and loading through the same IniFile reads
    // it back as 0.75.
    EXPECT_EQ(settings.ReadString(kOptionsSection, "rate", ""), "0,75");
    const OptionsSettings back = LoadOptionsSettings(settings, false);
    EXPECT_DOUBLE_EQ(back.rate, 0.75);
    EXPECT_DOUBLE_EQ(back.TotalPower, 3.25);
    EXPECT_TRUE(back.NoSplash);
    EXPECT_EQ(Ratings(back.ratings), Ratings(ratings));
}

}  // namespace
}  // namespace volten
