// The notice list's form, the rotation, the version number and the addresses
// that may be opened.
#include <gtest/gtest.h>

#include "config/Gbk.h"
#include "online/OnlineRules.h"
#include "power/OptionsSettings.h"
#include "support/TempDir.h"

namespace volten {
namespace {

using Lines = std::vector<std::string>;

TEST(NoticeList, OnlyTheExactHeaderMakesAListAndItsLinesAreTheNotices) {
    const struct {
        const char* text;
        std::optional<Lines> notices;
    } cases[] = {
        {"Volten AD List\r\nA=http://a/\r\nB=http://b/\r\n", Lines{"A=http://a/", "B=http://b/"}},
        {"Volten AD List\r\nA=http://a/", Lines{"A=http://a/"}},  // no final line break
        {"Volten AD List\r\n", Lines{}},
        {"Volten AD List", Lines{}},
        {"Volten AD List\r\n\r\nB=x\r\n", Lines{"", "B=x"}},  // an empty line in the middle stays
        {"Volten AD List\nA=x\rB=y\n", Lines{"A=x", "B=y"}},  // LF and CR end lines too
        {"volten ad list\r\nA=x\r\n", std::nullopt},          // letter case differs
        {"Volten AD List \r\nA=x\r\n", std::nullopt},         // a trailing blank
        {"<html>404</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NoticeLines(c.text), c.notices) << c.text;
}

TEST(NoticeList, TheRotationShowsTheSecondFirstThenWrapsAndAnEmptyListCountsOn) {
    // Three notices: B, C, A, B, C from the start (index 0 is shown last at first).
    int shown = 0;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) seen.push_back(shown = NextNoticeIndex(shown, 3));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 2}));
    // One notice: shown at every tick; none: past the end, an empty line.
    EXPECT_EQ(NextNoticeIndex(0, 1), 0);
    EXPECT_EQ(NextNoticeIndex(0, 0), 1);
    EXPECT_EQ(NextNoticeIndex(1, 0), 2);
}

TEST(NoticeList, TheTextBeforeTheFirstEqualsIsTheCaptionTheRestTheAddress) {
    const struct {
        const char* line;
        const char* caption;
        const char* address;
    } cases[] = {
        {"节能小贴士=https://example.com/a?x=1", "节能小贴士", "https://example.com/a?x=1"},
        {"no equals here", "", "no equals here"},
        {"=http://a/", "", "http://a/"},
        {"text=", "text", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const Notice n = SplitNotice(c.line);
        EXPECT_EQ(n.caption, c.caption) << c.line;
        EXPECT_EQ(n.address, c.address) << c.line;
    }
}

// The notice list the product web site serves: read as the program reads it,
// every notice links a page of the product server, never a test server.
TEST(NoticeList, TheShippedListLinksOnlyTheProductServer) {
    const std::string bytes = test::ReadFile(VOLTEN_SITE_DIR "/AD/list.txt");
    const auto lines = NoticeLines(GbkToUtf8(bytes));
    ASSERT_TRUE(lines.has_value());
    ASSERT_FALSE(lines->empty());
    const std::string host = std::string(kDefaultWebServer).substr(std::string(kDefaultWebServer).find("//") + 2);
    for (const std::string& line : *lines) {
        SCOPED_TRACE(line);
        const Notice n = SplitNotice(line);
        EXPECT_FALSE(n.caption.empty());
        EXPECT_TRUE(IsWebAddress(n.address));
        const auto hostStart = n.address.find("//") + 2;
        EXPECT_EQ(n.address.substr(hostStart, n.address.find('/', hostStart) - hostStart), host);
    }
}

TEST(UpdateFile, TheNumberIsADecimal32BitIntegerWithBlanksAndASignBeforeIt) {
    const struct {
        const char* body;
        std::optional<std::int32_t> number;
    } cases[] = {
        {"20081203", 20081203},
        {"20081204", 20081204},
        {"  20081204", 20081204},
        {"+20081204", 20081204},
        {"-1", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"20081204\r\n", std::nullopt},  // a trailing line break makes it unreadable
        {"20081204 ", std::nullopt},
        {"0x10", std::nullopt},
        {"+", std::nullopt},
        {"   ", std::nullopt},
        {"<html>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseVersionNumber(c.body), c.number) << c.body;
}

TEST(Addresses, OnlyWebAddressesMayBeOpened) {
    const struct {
        const char* address;
        bool open;
    } cases[] = {
        {"http://www.volten.cn", true},
        {"https://example.com/notice?id=3", true},
        {"HTTPS://example.com/", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"xterm", false},
        {"javascript:alert(1)", false},
        {"mailto:a@example.com", false},
        {"smb://host/share", false},
        {"http:///etc/passwd", false},
        {"http://", false},
        {"http://a b", false},
        {"http://a\tb", false},
        {" http://a/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.open) << c.address;
}

TEST(Addresses, PathsAreAddedToTheServerWithOrWithoutItsFinalSlash) {
    EXPECT_EQ(ServerUrl("http://127.0.0.1:8000", kNoticeListPath), "http://127.0.0.1:8000/AD/list.txt");
    EXPECT_EQ(ServerUrl("https://www.volten.cn/", kUpdatePath), "https://www.volten.cn/update.txt");
}

}  // namespace
}  // namespace volten
