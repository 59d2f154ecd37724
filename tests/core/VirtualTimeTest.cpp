/*
 * Checks the simulated loop that other tests run on. Now is a DateTime serial that moves with
 * Advance, and ElapsedMs counts the milliseconds advanced. Due timers fire inside Advance in order
 * of due time, also within nested Advance calls from a handler, which stand for modal waits. Jump
 * moves the clock without firing anything, and RunUntil advances until a condition holds or a
 * limit passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/VirtualTime.h"

namespace volten {
namespace {

TEST(VirtualTime, FiresDueTimersInDueOrderAndKeepsPeriods) {
    VirtualTime loop(40000.0);
    std::vector<std::string> log;
    // Created enabled, a fires every 1000 ms and b every 2500; off was created disabled and never
    // fires.
    auto a = loop.CreateTimer("a", 1000, true, [&] { log.push_back("a@" + std::to_string(loop.ElapsedMs())); });
    auto b = loop.CreateTimer("b", 2500, true, [&] { log.push_back("b@" + std::to_string(loop.ElapsedMs())); });
    auto off = loop.CreateTimer("off", 500, false, [&] { log.push_back("off"); });
    loop.Advance(3000);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1000", "a@2000", "b@2500", "a@3000"}));
    // 3000 ms is 3000/86400000 of a day on top of the start serial.
    EXPECT_DOUBLE_EQ(loop.Now(), 40000.0 + 3000 / 86400000.0);
}

// Both enabling and an interval change count the period from that moment, not from creation or the
// last tick.
TEST(VirtualTime, EnableRestartsAPeriodAndIntervalChangeRestartsIt) {
    VirtualTime loop(0);
    int ticks = 0;
    auto t = loop.CreateTimer("t", 1000, false, [&] { ++ticks; });
    loop.Advance(700);
    t->SetEnabled(true);  // due at 1700
    loop.Advance(999);
    EXPECT_EQ(ticks, 0);
    loop.Advance(1);
    EXPECT_EQ(ticks, 1);
    t->SetInterval(5000);  // due at 6700
    loop.Advance(4999);
    EXPECT_EQ(ticks, 1);
    loop.Advance(1);
    EXPECT_EQ(ticks, 2);
}

TEST(VirtualTime, ModalWaitInsideAHandlerFiresOtherTimersAndItself) {
    VirtualTime loop(0);
    std::vector<std::string> log;
    int depth = 0;
    std::unique_ptr<Timer> leave;
    auto other = loop.CreateTimer("other", 400, true, [&] { log.push_back("other"); });
    leave = loop.CreateTimer("leave", 1000, true, [&] {
        log.push_back("leave depth " + std::to_string(depth));
        if (depth == 0) {
            ++depth;
            loop.Advance(2000);  // a modal window open for two seconds
            --depth;
            log.push_back("modal closed");
        }
    });
    loop.Advance(1000);
    // other at 400, 800; leave at 1000 opens the window; inside: other at 1200, 1600, 2000,
    // leave again at 2000, other at 2400, 2800, leave at 3000; then the window closes.
    EXPECT_EQ(log, (std::vector<std::string>{"other", "other", "leave depth 0", "other", "other", "other",
                                             "leave depth 1", "other", "other", "leave depth 1", "modal closed"}));
    // The nested Advance moved the clock to 3000, past the outer target of 1000, and the outer
    // call does not go back.
    EXPECT_EQ(loop.ElapsedMs(), 3000);
}

TEST(VirtualTime, TimerFreedByItsOwnHandlerStopsCleanly) {
    VirtualTime loop(0);
    int ticks = 0;
    std::unique_ptr<Timer> t;
    t = loop.CreateTimer("t", 1000, true, [&] {
        ++ticks;
        t.reset();
    });
    loop.Advance(5000);
    EXPECT_EQ(ticks, 1);
    // Freeing the timer in its own handler takes it out of the loop's count of enabled timers.
    EXPECT_EQ(loop.EnabledTimerCount(), 0);
}

TEST(VirtualTime, ErrorsInHandlersGoToTheErrorHandlerAndTheLoopGoesOn) {
    VirtualTime loop(0);
    std::vector<std::string> errors;
    loop.SetErrorHandler([&](const std::exception& e) { errors.push_back(e.what()); });
    int ticks = 0;
    auto t = loop.CreateTimer("t", 1000, true, [&] {
        ++ticks;
        throw std::runtime_error("Unable to write to /x/config.dll");
    });
    loop.Advance(2000);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{2, "Unable to write to /x/config.dll"}));
}

TEST(VirtualTime, JumpLetsOverdueTimersFireOnceAndRunUntilStopsOnTheFact) {
    VirtualTime loop(0);
    int ticks = 0, oneShot = 0;
    auto t = loop.CreateTimer("t", 1000, true, [&] { ++ticks; });
    auto once = loop.CreateTimer("once", 5000, true, [&] { ++oneShot; });
    once->SetSingleShot(true);
    loop.Jump(60000);  // the PC slept for a minute
    // Advance(0) fires each overdue timer once, not once per missed period; the single-shot one
    // then stays disabled.
    loop.Advance(0);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(oneShot, 1);
    EXPECT_FALSE(once->Enabled());
    EXPECT_TRUE(loop.RunUntil([&] { return ticks == 4; }, 10000));
    // Periods restart from the late tick at 60000, so the fourth tick comes at 63000.
    EXPECT_EQ(loop.ElapsedMs(), 63000);
    // Answers false once the 2000 ms limit passes without the condition.
    EXPECT_FALSE(loop.RunUntil([&] { return ticks == 100; }, 2000));
}

}  // namespace
}  // namespace volten
