// Timers riding one timer of the loop: they must fire as the loop's own timers
// do, also when handlers start, stop, change and free timers, and inside a
// handler's modal wait.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/TimerQueue.h"
#include "core/VirtualTime.h"

namespace volten {
namespace {

// One script of timers and steps, played on a TimerService; answers the log
// of "name@ms" of every handler run. Handlers decide by their own count of
// runs, so both services see the same decisions when they fire alike.
std::vector<std::string> Play(unsigned seed, VirtualTime& loop, TimerService& timers) {
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    constexpr int kTimers = 12;
    std::vector<std::unique_ptr<Timer>> t(kTimers);
    std::vector<int> runs(kTimers, 0);
    std::vector<std::string> log;
    // What each handler does at its n-th run, fixed before the play.
    std::vector<std::vector<int>> actions(kTimers), arguments(kTimers);
    for (int i = 0; i < kTimers; ++i) {
        for (int n = 0; n < 64; ++n) {
            actions[i].push_back(pick(0, 9));
            arguments[i].push_back(pick(0, 4000));
        }
    }
    for (int i = 0; i < kTimers; ++i) {
        const std::string name(1, static_cast<char>('a' + i));
        t[i] = timers.CreateTimer(name, pick(1, 3000), pick(0, 3) != 0, [&, i, name] {
            log.push_back(name + "@" + std::to_string(loop.ElapsedMs()));
            const int n = runs[i]++ % 64;
            const int arg = arguments[i][n];
            Timer* other = t[arg % kTimers].get();
            switch (actions[i][n]) {
                case 1:
                    t[i]->SetInterval(1 + arg);
                    break;
                case 2:
                    if (other) other->SetEnabled(false);
                    break;
                case 3:
                    if (other) other->SetEnabled(true);
                    break;
                case 4:
                    if (other) other->SetInterval(arg % 2000);  // 0 included: never fires
                    break;
                case 5:
                    t[i]->SetSingleShot(arg % 2 == 0);
                    break;
                case 6:
                    if (arg % 5 == 0) t[i].reset();  // freed by its own handler
                    break;
                default:
                    break;
            }
        });
        if (pick(0, 5) == 0) t[i]->SetSingleShot(true);
    }
    for (int step = 0; step < 200; ++step) {
        loop.Advance(pick(0, 700));
        const int i = pick(0, kTimers - 1);
        if (!t[i]) continue;
        switch (pick(0, 3)) {
            case 0:
                t[i]->SetEnabled(!t[i]->Enabled());
                break;
            case 1:
                t[i]->SetInterval(pick(1, 3000));
                break;
            default:
                break;
        }
    }
    return log;
}

TEST(TimerQueue, FiresAsTheLoopsOwnTimersDoOverRandomScripts) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        VirtualTime direct(0);
        const std::vector<std::string> expected = Play(seed, direct, direct);
        VirtualTime hosting(0);
        TimerQueue queue(hosting);
        const std::vector<std::string> got = Play(seed, hosting, queue);
        EXPECT_GT(expected.size(), 50u);
        EXPECT_EQ(got, expected);
        // All of them on one timer of the loop.
        EXPECT_LE(hosting.EnabledTimerCount(), 1);
    }
}

TEST(TimerQueue, AModalWaitInAHandlerFiresTheOthersAndItself) {
    VirtualTime loop(0);
    TimerQueue queue(loop);
    std::vector<std::string> log;
    int depth = 0;
    auto other =
        queue.CreateTimer("other", 400, true, [&] { log.push_back("other@" + std::to_string(loop.ElapsedMs())); });
    auto leave = queue.CreateTimer("leave", 1000, true, [&] {
        log.push_back("leave depth " + std::to_string(depth) + "@" + std::to_string(loop.ElapsedMs()));
        if (depth == 0) {
            ++depth;
            loop.Advance(2000);  // a modal window open for two seconds
            --depth;
        }
    });
    loop.Advance(1000);
    // As on the loop's own timers: other at 400 and 800; leave at 1000 opens
    // the window, in which other and leave keep firing.
    EXPECT_EQ(log, (std::vector<std::string>{"other@400", "other@800", "leave depth 0@1000", "other@1200", "other@1600",
                                             "other@2000", "leave depth 1@2000", "other@2400", "other@2800",
                                             "leave depth 1@3000"}));
}

TEST(TimerQueue, TimersOutlivingTheirQueueNeverFire) {
    VirtualTime loop(0);
    int ticks = 0;
    std::unique_ptr<Timer> t;
    {
        TimerQueue queue(loop);
        t = queue.CreateTimer("t", 100, true, [&] { ++ticks; });
        loop.Advance(100);
    }
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(loop.EnabledTimerCount(), 0);
    t->SetInterval(50);
    t->SetEnabled(false);
    t->SetEnabled(true);
    loop.Advance(1000);
    EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace volten
