// The wall clock takes up a change of time zone while the program runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/Clock.h"
#include "core/LocalTime.h"
#include "support/Env.h"
#include "support/Wait.h"

namespace volten {
namespace {

// Restores the caller's TZ at the end of scope.
class SavedTz {
public:
    SavedTz() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    ~SavedTz() {
        if (saved_) {
            test::SetEnv("TZ", *saved_);
        } else {
            test::UnsetEnv("TZ");
        }
        ReloadTimeZone();
    }

private:
    std::optional<std::string> saved_;
};

TEST(SystemClock, FollowsAChangeOfTimeZone) {
    SavedTz restore;
    SystemClock clock;
    struct Case {
        const char* tz;
        int eastOfUtcHours;
    } zones[] = {{"UTC0", 0}, {"XST-14", 14}, {"YST+11", -11}, {"UTC0", 0}};
    for (const auto& z : zones) {
        test::SetEnv("TZ", z.tz);
        clock.Now();
        // The clock keeps a second's calendar fields: the zone shows from the next second on.
        const std::time_t set = std::time(nullptr);
        ASSERT_TRUE(test::WaitFor([&] { return std::time(nullptr) > set; }, std::chrono::seconds(5),
                                  std::chrono::milliseconds(5)));
        std::time_t before = 0, after = 1;
        DateTime value = 0;
        while (before != after) {  // no second boundary during the call
            before = std::time(nullptr);
            value = clock.Now();
            after = std::time(nullptr);
        }
        const std::time_t shifted = before + z.eastOfUtcHours * 3600;
        const std::tm expected = test::UtcTm(shifted);
        const CivilDateTime c = DecodeDateTime(value);
        EXPECT_EQ(c.day, expected.tm_mday) << z.tz;
        EXPECT_EQ(c.hour, expected.tm_hour) << z.tz;
        EXPECT_EQ(c.minute, expected.tm_min) << z.tz;
    }
}

TEST(SystemClock, AnswersInANewZoneWithinTheSecondOnceTold) {
    SavedTz restore;
    SystemClock clock;
    for (int attempt = 0; attempt < 20; ++attempt) {
        test::SetEnv("TZ", "UTC0");
        SystemClock::ZoneChanged();
        const std::time_t before = std::time(nullptr);
        clock.Now();  // keeps this second's fields
        test::SetEnv("TZ", "XST-14");
        SystemClock::ZoneChanged();
        const CivilDateTime c = DecodeDateTime(clock.Now());
        if (std::time(nullptr) != before) continue;  // a new second would read the zone anyway
        const std::time_t shifted = before + 14 * 3600;
        const std::tm expected = test::UtcTm(shifted);
        EXPECT_EQ(c.day, expected.tm_mday);
        EXPECT_EQ(c.hour, expected.tm_hour);
        EXPECT_EQ(c.minute, expected.tm_min);
        return;
    }
    FAIL() << "no attempt stayed within one second";
}

}  // namespace
}  // namespace volten
