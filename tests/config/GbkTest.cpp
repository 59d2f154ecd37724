// Code page 936 both ways, the same on every platform and whatever the
// process's own code page: the table's characters, the euro sign, and what
// neither side can hold.
#include <gtest/gtest.h>

#include <string>

#include "config/Gbk.h"

namespace volten {
namespace {

TEST(Gbk, ConvertsByCodePage936) {
    const struct {
        const char* utf8;
        const char* gbk;
    } both[] = {
        {"沃腾星", "\xCE\xD6\xCC\xDA\xD0\xC7"},
        {"节能方案设置", "\xBD\xDA\xC4\xDC\xB7\xBD\xB0\xB8\xC9\xE8\xD6\xC3"},
        {"，。：（）", "\xA3\xAC\xA1\xA3\xA3\xBA\xA3\xA8\xA3\xA9"},
        {"ASCII 0-9 =[];", "ASCII 0-9 =[];"},
        {"€", "\x80"},
        {"é", "\xA8\xA6"},
        {"", ""},
    };
    for (const auto& c : both) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
    }
    const struct {
        const char* utf8;
        const char* gbk;
    } toGbk[] = {
        {"省电😀", "\xCA\xA1\xB5\xE7?"},  // beyond the first plane
        {"설정", "??"},                  // Hangul: not in 936
        {"a\xFF"
         "b",
         "a?b"},  // not UTF-8
        {"a\xE6\xB2"
         "b",
         "a?b"},                // cut short
        {"\xED\xA0\x80", "?"},  // a surrogate
        {"\xC0\xAF", "?"},      // overlong "/"
    };
    for (const auto& c : toGbk) EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.gbk;
    const struct {
        const char* gbk;
        const char* utf8;
    } toUtf8[] = {
        {"\xB8\xC3\xFF", "该?"},  // 0xFF is no character
        {"\xCE\x30x", "?x"},      // a lead byte with a byte that cannot follow it: both skipped
        {"ab\xCE", "ab?"},        // a lead byte at the end
    };
    for (const auto& c : toUtf8) EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
}

// Every double-byte character of the table comes back as the same bytes.
TEST(Gbk, EveryCharacterOfTheTableRoundTrips) {
    int characters = 0;
    std::string faults;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = GbkToUtf8(gbk);
            if (utf8 == "?") continue;
            ++characters;
            if (Utf8ToGbk(utf8) != gbk) faults += utf8 + " ";
        }
    }
    EXPECT_EQ(faults, "");
    EXPECT_GT(characters, 21000);  // GBK's 21,886 characters, less those the system lacks
}

}  // namespace
}  // namespace volten
