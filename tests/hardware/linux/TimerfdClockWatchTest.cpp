// The clock watch: where the next change of the local UTC offset is found, and
// that the watch is in place with the event loop running.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <ctime>

#include "hardware/linux/TimerfdClockWatch.h"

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
    TimerfdClockWatch watch([&] { ++changes; });
    EXPECT_TRUE(watch.Active());
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);
}

}  // namespace
}  // namespace volten
