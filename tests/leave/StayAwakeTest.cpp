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

}  // namespace
}  // namespace volten
