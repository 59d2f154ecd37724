// The reasons to stay awake: held while any source has one, idle counted from
// the end of the last, and a reason that starts read as the user's return.
#include <gtest/gtest.h>

#include "core/VirtualTime.h"
#include "leave/StayAwake.h"
#include "support/ScriptedIdle.h"

namespace volten {
namespace {

TEST(StayAwake, HeldWhileAnySourceHasAReasonAndIdleCountsFromTheLastEnd) {
    VirtualTime loop(45000.5);
    StayAwake awake(loop);
    std::vector<std::string> reports;
    awake.onHeld = [&] { reports.push_back("held"); };
    awake.onReleased = [&] { reports.push_back("released"); };
    EXPECT_EQ(awake.Idle(500000), 500000u) << "nothing ever held: the input's idle time";

    awake.Set("pause", {{"沃腾星", "已暂停节能，直到恢复"}});
    awake.Set("sound", {{"Firefox", "正在播放声音"}});
    EXPECT_EQ(awake.Reasons(),
              (std::vector<AwakeReason>{{"沃腾星", "已暂停节能，直到恢复"}, {"Firefox", "正在播放声音"}}));
    EXPECT_EQ(awake.Idle(500000), 0u);
    loop.Advance(10000);
    awake.Set("pause", {});
    EXPECT_TRUE(awake.Held()) << "the sound still holds";
    loop.Advance(10000);
    awake.Set("sound", {});
    awake.Set("sound", {});  // no change, no report
    EXPECT_EQ(reports, (std::vector<std::string>{"held", "released"}));
    loop.Advance(3000);
    EXPECT_EQ(awake.Idle(500000), 3000u) << "from the last reason's end";
    EXPECT_EQ(awake.Idle(1200), 1200u) << "input since then counts";
}

TEST(StayAwake, AReasonThatStartsEndsTheReturnWatchAsInputWould) {
    VirtualTime loop(45000.5);
    test::ScriptedIdle input(loop);
    input.canWatch = true;
    StayAwake awake(loop);
    AwakeIdle idle(input, awake);
    int returns = 0;
    loop.Advance(70000);
    idle.WatchReturn(60001, [&] { ++returns; });
    EXPECT_EQ(input.watchBelow, 60001u) << "the input source watches";
    awake.Set("pause", {{"沃腾星", "已暂停节能"}});
    idle.ReasonStarted();
    idle.ReasonStarted();
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(input.watchBelow, 0u) << "the input source's watch ended with it";
    EXPECT_EQ(idle.IdleMilliseconds(), 0u);
}

// The input's alarm serves only while its idle time is the one the rules
// count: not while a reason holds, nor after one ended until the next input.
TEST(StayAwake, TheIdleAlarmIsTheInputsOnlyWhileTheirIdleTimesAgree) {
    VirtualTime loop(45000.5);
    test::ScriptedIdle input(loop);
    input.canWatchIdle = true;
    StayAwake awake(loop);
    AwakeIdle idle(input, awake);
    int reached = 0;
    EXPECT_TRUE(idle.WatchIdle(60000, [&] { ++reached; }));
    EXPECT_EQ(input.watchAbove, 60000u);
    awake.Set("pause", {{"沃腾星", "已暂停节能"}});
    EXPECT_FALSE(idle.WatchIdle(60000, [&] { ++reached; })) << "held";
    EXPECT_EQ(input.watchAbove, 0u) << "the input's watch ended";
    loop.Advance(10000);
    awake.Set("pause", {});
    loop.Advance(5000);
    EXPECT_FALSE(idle.WatchIdle(60000, [&] { ++reached; })) << "released 5 s ago, input 15 s ago";
    input.Input();
    loop.Advance(1000);
    EXPECT_TRUE(idle.WatchIdle(60000, [&] { ++reached; })) << "input since the release";
    loop.Advance(58999);
    EXPECT_EQ(reached, 0);
    loop.Advance(1);
    EXPECT_EQ(reached, 1);
}

}  // namespace
}  // namespace volten
