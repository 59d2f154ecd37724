// The [Monitor] section: its one key, its default, and where the store puts it.
#include <gtest/gtest.h>

#include "screen/MonitorSettings.h"
#include "support/TempDir.h"

namespace volten {
namespace {

TEST(MonitorSettings, ReadsTheStoredLevelOrTheNeutralDefault) {
    struct Case {
        const char* file;  // nullptr: no settings file
        int brightness;
    } cases[] = {
        {nullptr, 128},
        {"[Monitor]\r\nBrightness=200\r\n", 200},
        {"[Monitor]\r\nBrightness=-500\r\n", -500},  // as stored: the start clamps what it applies
        {"[Monitor]\r\nBrightness=abc\r\n", 128},
        {"[Options]\r\nBrightness=90\r\n", 128},  // another section's key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        test::TempDir dir;
        if (c.file) test::WriteFile(dir.File("config.dll"), c.file);
        EXPECT_EQ(LoadMonitorSettings(IniFile(dir.File("config.dll"))).Brightness, c.brightness);
    }
}

TEST(MonitorSettings, TheStoreWritesMonitorAndNoOtherSection) {
    test::TempDir dir;
    test::WriteFile(dir.File("config.dll"), "[Options]\r\nrate=0.6\r\n");
    IniFile settings(dir.File("config.dll"));
    SaveMonitorSettings(settings, MonitorSettings{90});
    EXPECT_EQ(settings.ReadSection(kMonitorSection), std::vector<std::string>{"Brightness"});
    EXPECT_EQ(settings.ReadString(kMonitorSection, "Brightness", ""), "90");
    EXPECT_EQ(settings.ReadSection("Options"), std::vector<std::string>{"rate"});
    EXPECT_EQ(LoadMonitorSettings(IniFile(dir.File("config.dll"))).Brightness, 90);
}

}  // namespace
}  // namespace volten
