// The clock watch: where the next change of the local UTC offset is found, and
// that the watch is in place with the event loop running.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "hardware/linux/TimerfdClockWatch.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
    }
    void TearDown() override {
        if (hadTz_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        tzset();
    }
    static void Zone(const char* tz) {
        ::setenv("TZ", tz, 1);
        tzset();
    }

private:
    std::string saved_;
    bool hadTz_ = false;
};

TEST_F(ZoneTest, NextOffsetChangeIsTheFirstSecondOfTheNewOffset) {
    struct Case {
        const char* zone;
        std::time_t from, expected;
    } cases[] = {
        // Berlin: summer time from 2026-03-29 01:00 UTC, winter time from 2026-10-25 01:00 UTC.
        {"Europe/Berlin", 1767225600 /* 2026-01-01 00:00 UTC */, 1774746000},
        {"Europe/Berlin", 1774746000, 1792890000},
        {"Europe/Berlin", 1774745999, 1774746000},
        // No daylight saving time: nothing within the 400 days looked at.
        {"Asia/Shanghai", 1767225600, 1767225600 + 400 * 86400},
        {"UTC", 1767225600, 1767225600 + 400 * 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Zone(c.zone);
        EXPECT_EQ(TimerfdClockWatch::NextOffsetChange(c.from), c.expected) << c.from;
    }
}

TEST(TimerfdClockWatch, IsInPlaceAndSilentWhileTheClockRuns) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    int changes = 0;
    TimerfdClockWatch watch;
    watch.Watch([&] { ++changes; });
    EXPECT_TRUE(watch.Active());
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
}

TEST(TimerfdClockWatch, ReportsTheZoneFileReplacedOrRewritten) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    test::TempDir dir;
    const std::string zone = dir.File("localtime");
    const std::string berlin = "/usr/share/zoneinfo/Europe/Berlin", shanghai = "/usr/share/zoneinfo/Asia/Shanghai";
    ASSERT_EQ(::symlink(berlin.c_str(), zone.c_str()), 0);
    int changes = 0;
    TimerfdClockWatch watch(zone);
    watch.Watch([&] { ++changes; });
    ASSERT_TRUE(watch.WatchesZone());
    struct Case {
        const char* how;
        std::function<void()> change;
    } cases[] = {
        // As timedated does: a new link renamed over the old one.
        {"renamed over",
         [&] {
             ASSERT_EQ(::symlink(shanghai.c_str(), dir.File("localtime.new").c_str()), 0);
             ASSERT_EQ(::rename(dir.File("localtime.new").c_str(), zone.c_str()), 0);
         }},
        // As ln -sf does: removed, then made anew.
        {"removed and made anew",
         [&] {
             ASSERT_EQ(::unlink(zone.c_str()), 0);
             ASSERT_EQ(::symlink(berlin.c_str(), zone.c_str()), 0);
         }},
        // A copy of a zone file put in the link's place.
        {"a file renamed over it",
         [&] {
             test::WriteFile(dir.File("localtime.tmp"), test::ReadFile(shanghai));
             ASSERT_EQ(::rename(dir.File("localtime.tmp").c_str(), zone.c_str()), 0);
         }},
        // That file rewritten in place.
        {"rewritten in place", [&] { test::WriteFile(zone, test::ReadFile(berlin)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Another file of the folder changing says nothing.
        test::WriteFile(dir.File("hostname"), "pc\n");
        const int before = changes;
        c.change();
        EXPECT_TRUE(test::WaitFor(
            [&] {
                QCoreApplication::processEvents();
                return changes > before;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(5)));
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, before + 1);
    }
}

}  // namespace
}  // namespace volten
