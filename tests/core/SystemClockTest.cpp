// The wall clock keeps the calendar fields of the current second: its answers
// must stay those of localtime, also across second boundaries.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "core/Clock.h"
#include "support/Env.h"

namespace volten {
namespace {

TEST(SystemClock, MatchesLocalTimeAcrossSecondBoundaries) {
    SystemClock clock;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2200);
    int compared = 0, secondsSeen = 0;
    std::time_t lastSecond = 0;
    while (std::chrono::steady_clock::now() < end) {
        const std::time_t before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        const DateTime value = clock.Now();
        const std::time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        if (before != after) continue;  // a second boundary passed during the call
        const std::tm local = test::LocalTm(before);
        const CivilDateTime c = DecodeDateTime(value);
        ASSERT_EQ(c.year, local.tm_year + 1900);
        ASSERT_EQ(c.month, local.tm_mon + 1);
        ASSERT_EQ(c.day, local.tm_mday);
        ASSERT_EQ(c.hour, local.tm_hour);
        ASSERT_EQ(c.minute, local.tm_min);
        ASSERT_EQ(c.second, local.tm_sec);
        ++compared;
        if (before != lastSecond) ++secondsSeen, lastSecond = before;
    }
    EXPECT_GE(secondsSeen, 2);
    EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace volten
