// The idle time: the tick arithmetic across the counter's wrap, and the real
// last-input time falling when input arrives.
#include <gtest/gtest.h>
#include <windows.h>

#include "hardware/win32/Win32Idle.h"
#include "support/Wait.h"

namespace volten {
namespace {

TEST(Win32Idle, TicksSinceTheLastInputSurviveTheCounterWrap) {
    const struct {
        std::uint32_t last, now, idle;
    } cases[] = {
        {1000, 1000, 0},
        {1000, 61000, 60000},
        {0xFFFFFFF0u, 0x10u, 0x20u},  // input 16 ms before the wrap, now 16 ms after it
        {0xFFFFFFFFu, 0u, 1u},
        {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu},  // the longest idle time the counter can tell
        {0u, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) EXPECT_EQ(TicksSince(c.last, c.now), c.idle) << c.last << " " << c.now;
}

// Synthesised input counts as input: Wine counts it (as it counts input
// into its windows from the X server), Windows too.
TEST(Win32Idle, TheIdleTimeGrowsAndDropsAfterInput) {
    Win32Idle idle;
    // Input first, so the test starts from a known last input.
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    input.mi.dx = 1;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
    ASSERT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() >= 500; }))
        << "idle time stays at " << idle.IdleMilliseconds();
    const std::uint32_t before = idle.IdleMilliseconds();
    input.mi.dx = -1;
    ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
    EXPECT_TRUE(test::WaitFor([&] { return idle.IdleMilliseconds() < before; }))
        << "idle time " << idle.IdleMilliseconds() << " after input, " << before << " before";
}

}  // namespace
}  // namespace volten
