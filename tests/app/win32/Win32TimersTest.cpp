// The Win32 timers keep the window-timer contract the rules are tested
// against in virtual time: a handler's nested message loop fires the other
// timers and its own, a one-shot disables itself before its handler, a timer
// freed by its own handler stops cleanly, errors go to the error handler. In
// real time: each test waits on counts, a busy timer beside the one watched
// standing for "long enough".
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/win32/Win32Timers.h"
#include "support/Wait.h"

namespace volten {
namespace {

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Runs this thread's message loop until pred holds (or the deadline passes).
bool LoopUntil(const std::function<bool()>& pred) {
    return test::WaitFor(
        [&] {
            Pump();
            return pred();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(1));
}

TEST(Win32Timers, PeriodicTimersFireAgainAndAgainUntilDisabled) {
    Win32TimerService timers;
    for (bool exact : {false, true}) {
        int ticks = 0;
        auto t = exact ? timers.CreateExactTimer("t", 20, true, [&] { ++ticks; })
                       : timers.CreateTimer("t", 20, true, [&] { ++ticks; });
        EXPECT_TRUE(t->Enabled());
        ASSERT_TRUE(LoopUntil([&] { return ticks >= 3; })) << exact;
        t->SetEnabled(false);
        const int stopped = ticks;
        int other = 0;
        auto busy = timers.CreateTimer("busy", 15, true, [&] { ++other; });
        ASSERT_TRUE(LoopUntil([&] { return other >= 10; }));
        EXPECT_EQ(ticks, stopped) << exact;
        t->SetEnabled(true);
        ASSERT_TRUE(LoopUntil([&] { return ticks > stopped; })) << exact;
    }
}

TEST(Win32Timers, ANestedLoopInAHandlerFiresTheOthersAndTheHandlersOwnTimer) {
    Win32TimerService timers;
    std::vector<std::string> log;
    int depth = 0, others = 0, leaveInside = 0;
    auto other = timers.CreateTimer("other", 10, true, [&] { ++others; });
    auto leave = timers.CreateTimer("leave", 30, true, [&] {
        log.push_back("leave depth " + std::to_string(depth));
        if (depth > 0) {
            ++leaveInside;
            return;
        }
        ++depth;
        const int before = others;
        // A modal window's loop, open until its own timer came twice more.
        LoopUntil([&] { return leaveInside >= 2; });
        --depth;
        log.push_back(others > before ? "others ran inside" : "others stood still");
    });
    ASSERT_TRUE(LoopUntil([&] { return log.size() >= 4; }));
    EXPECT_EQ(log, (std::vector<std::string>{"leave depth 0", "leave depth 1", "leave depth 1", "others ran inside"}));
}

TEST(Win32Timers, AOneShotDisablesItselfBeforeItsHandlerAndFiresOnce) {
    Win32TimerService timers;
    for (bool exact : {false, true}) {
        int ticks = 0, busy = 0;
        bool enabledInHandler = true;
        std::unique_ptr<Timer> once;
        auto make = [&](auto fn) {
            return exact ? timers.CreateExactTimer("once", 20, false, fn) : timers.CreateTimer("once", 20, false, fn);
        };
        once = make([&] {
            ++ticks;
            enabledInHandler = once->Enabled();
        });
        once->SetSingleShot(true);
        once->SetEnabled(true);
        auto other = timers.CreateTimer("busy", 10, true, [&] { ++busy; });
        ASSERT_TRUE(LoopUntil([&] { return ticks >= 1 && busy >= 15; })) << exact;
        EXPECT_EQ(ticks, 1) << exact;
        EXPECT_FALSE(enabledInHandler) << exact;
        EXPECT_FALSE(once->Enabled()) << exact;
    }
}

TEST(Win32Timers, ATimerFreedByItsOwnHandlerStopsCleanly) {
    Win32TimerService timers;
    for (bool exact : {false, true}) {
        int ticks = 0, busy = 0;
        std::unique_ptr<Timer> t;
        auto fn = [&] {
            ++ticks;
            t.reset();
        };
        t = exact ? timers.CreateExactTimer("t", 10, true, fn) : timers.CreateTimer("t", 10, true, fn);
        auto other = timers.CreateTimer("busy", 10, true, [&] { ++busy; });
        ASSERT_TRUE(LoopUntil([&] { return ticks >= 1 && busy >= 15; })) << exact;
        EXPECT_EQ(ticks, 1) << exact;
        EXPECT_EQ(t, nullptr);
    }
}

TEST(Win32Timers, ErrorsInHandlersGoToTheErrorHandlerAndTheTimersGoOn) {
    Win32TimerService timers;
    std::vector<std::string> errors;
    timers.SetErrorHandler([&](const std::exception& e) { errors.push_back(e.what()); });
    int ticks = 0;
    auto t = timers.CreateTimer("t", 10, true, [&] {
        ++ticks;
        throw std::runtime_error("tick " + std::to_string(ticks));
    });
    ASSERT_TRUE(LoopUntil([&] { return ticks >= 3; }));
    t.reset();
    ASSERT_GE(errors.size(), 3u);
    EXPECT_EQ(errors[0], "tick 1");
    EXPECT_EQ(errors[2], "tick 3");
}

TEST(Win32Timers, TimersOutlivingTheirServiceNeverFire) {
    int ticks = 0;
    std::unique_ptr<Timer> plain, exact;
    {
        Win32TimerService timers;
        plain = timers.CreateTimer("plain", 10, true, [&] { ++ticks; });
        exact = timers.CreateExactTimer("exact", 10, true, [&] { ++ticks; });
    }
    Win32TimerService other;
    int busy = 0;
    auto t = other.CreateTimer("busy", 10, true, [&] { ++busy; });
    ASSERT_TRUE(LoopUntil([&] { return busy >= 10; }));
    EXPECT_EQ(ticks, 0);
    plain->SetEnabled(true);  // harmless, and still nothing
    exact->SetInterval(5);
    plain.reset();
    exact.reset();
}

}  // namespace
}  // namespace volten
