/*
 * Checks three tray helpers against tables of cases: cutting a balloon's title and text to whole
 * GBK characters within their byte limits, placing the tray menu from the cursor's x and the
 * screen's and available area's rectangles, and building the help page from the configured web
 * server or the default.
 */
#include <gtest/gtest.h>

#include "app/TrayRules.h"
#include "config/Gbk.h"
#include "support/TempDir.h"

namespace volten {
namespace {

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// 节 takes two GBK bytes, so one ASCII byte plus 127 of them fills the 255-byte limit exactly,
// while one more byte of either kind drops the last character whole.
TEST(BalloonCut, TextAndTitleAreCutToWholeGbkCharacters) {
    const std::string han = "节";  // two bytes in GBK
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    } cases[] = {
        {"short text stays", "本次节能 0.01 度", "本次节能 0.01 度"},
        {"300 ASCII bytes cut at 255", std::string(300, 'a'), std::string(255, 'a')},
        {"255 bytes exactly stay", "a" + Repeat(han, 127), "a" + Repeat(han, 127)},
        {"a character across byte 255 is dropped whole", "ab" + Repeat(han, 127), "ab" + Repeat(han, 126)},
        {"128 double-byte characters keep 127", Repeat(han, 128), Repeat(han, 127)},
    };
    for (const auto& c : cases) {
        const BalloonText b = CutBalloon(kBalloonTitle, c.text);
        EXPECT_EQ(b.text, c.expected) << c.what;
        // Measured in GBK rather than UTF-8, where each 节 takes three bytes.
        EXPECT_LE(Utf8ToGbk(b.text).size(), kBalloonTextBytes) << c.what;
        EXPECT_EQ(b.title, "节能报告") << c.what;
    }
    // Title: 63 bytes at most.
    EXPECT_EQ(CutBalloon(Repeat(han, 40), "x").title, Repeat(han, 31));
    // Forty characters make 80 bytes and keep 31 (62 bytes), since a 32nd would reach 64; one
    // ASCII byte plus 31 characters makes exactly 63 and stays.
    EXPECT_EQ(CutBalloon("T" + Repeat(han, 31), "x").title, "T" + Repeat(han, 31));
}

// In every case x is the cursor's, and y depends on the taskbar: the available height when a top
// or bottom taskbar shortens it (738 for both), 0 for a side taskbar, and 768 with none.
TEST(TrayMenuPosition, CursorXAndTopOfTheTaskbar) {
    const ScreenRect screen{0, 0, 1024, 768};
    struct Case {
        const char* what;
        ScreenRect screen, available;
        int cursorX, x, y;
    } cases[] = {
        {"30-pixel taskbar at the bottom", screen, {0, 0, 1024, 738}, 1000, 1000, 738},
        {"30-pixel taskbar at the top", screen, {0, 30, 1024, 738}, 700, 700, 738},
        {"taskbar at the left: its height is the screen's", screen, {60, 0, 964, 768}, 500, 500, 0},
        {"taskbar at the right", screen, {0, 0, 964, 768}, 990, 990, 0},
        {"no taskbar", screen, screen, 10, 10, 768},
        {"second screen right of the first", {1024, 0, 1280, 1024}, {1024, 0, 1280, 984}, 2000, 2000, 984},
    };
    for (const auto& c : cases) {
        int x = -1, y = -1;
        TrayMenuPosition(c.cursorX, c.screen, c.available, x, y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// With no WebServer entry the default is used. Values starting with http or https get /help/
// appended without doubling a trailing slash; a file address, a path or an address with a space
// falls back to the default.
TEST(HelpPage, ComesFromTheConfiguredWebServerOnlyWhenItIsAWebAddress) {
    test::TempDir dir;
    IniFile settings(dir.File("config.dll"), LocaleConventions::ZhCn());
    EXPECT_EQ(HelpPageUrl(ProductWebServer(settings)), std::string(kDefaultWebServer) + "/help/");
    struct Case {
        const char* value;
        std::string url;
    } cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/help/"},
        {"https://volten.example.org/", "https://volten.example.org/help/"},
        {"file:///etc/passwd", std::string(kDefaultWebServer) + "/help/"},
        {"/usr/bin/xterm", std::string(kDefaultWebServer) + "/help/"},
        {"http://a b", std::string(kDefaultWebServer) + "/help/"},
    };
    for (const auto& c : cases) {
        settings.WriteString("Options", "WebServer", c.value);
        EXPECT_EQ(HelpPageUrl(ProductWebServer(settings)), c.url) << c.value;
    }
}

}  // namespace
}  // namespace volten
