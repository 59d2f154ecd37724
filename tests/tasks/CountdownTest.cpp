// The countdown window's logic in virtual time: the 15-step countdown, the two
// buttons, the close box and the input watch.
#include <gtest/gtest.h>

#include <vector>

#include "core/VirtualTime.h"
#include "hardware/Platform.h"
#include "support/ScriptedIdle.h"
#include "tasks/Countdown.h"
#include "tasks/VirtualCountdown.h"

namespace volten {
namespace {

struct CountdownRig {
    VirtualTime loop{45000.0};
    test::ScriptedIdle idle{loop};
    VirtualCountdownPrompt prompt{loop, idle};
    std::vector<std::string> labels;

    CountdownRig() {
        idle.lastInputMs = -3600000;  // away for an hour already
        prompt.onShown = [this](Countdown& c) {
            labels.push_back(c.TntLabel2);
            c.changed = [this, &c] {
                if (labels.empty() || labels.back() != c.TntLabel2) labels.push_back(c.TntLabel2);
            };
        };
    }
    // Arms a one-shot virtual timer that runs fn on the open window after ms.
    std::unique_ptr<Timer> At(int ms, std::function<void(Countdown&)> fn) {
        return loop.CreateTimer("script", ms, true, [this, fn] {
            if (prompt.Current()) fn(*prompt.Current());
        });
    }
};

CountdownRequest Request(bool watchInput) {
    CountdownRequest r;
    r.heading = "离开执行(移动鼠标或按动键盘即可取消)：";
    r.panelText = "计算机进入待机状态...";
    r.watchInput = watchInput;
    r.actionCode = 5;
    return r;
}

TEST(Countdown, RunsOutAfterFifteenSecondsWithCodeUnchangedCountingFourteenToZero) {
    CountdownRig rig;
    EXPECT_EQ(rig.prompt.RunCountdown(Request(false)), 5);
    ASSERT_EQ(rig.prompt.History().size(), 1u);
    EXPECT_EQ(rig.prompt.History()[0].closedAtMs, 15000);
    std::vector<std::string> expected;
    for (int n = 14; n >= 0; --n) expected.push_back("程序将要执行以上设定任务( " + std::to_string(n) + " 秒)");
    // The first entry is the design text, before the first tick.
    ASSERT_EQ(rig.labels.size(), 16u);
    EXPECT_EQ(rig.labels[0], "程序将要执行以上任务(");
    EXPECT_EQ(std::vector<std::string>(rig.labels.begin() + 1, rig.labels.end()), expected);
    // The window's timers are gone with it.
    EXPECT_EQ(rig.loop.EnabledTimerCount(), 0);
}

TEST(Countdown, ButtonsAndCloseBox) {
    struct Case {
        const char* name;
        void (Countdown::*action)();
        int expected;
    };
    const Case cases[] = {
        {"立即执行", &Countdown::TntBitBtn2Click, 5},
        {"取  消", &Countdown::TntBitBtn1Click, CountdownPrompt::kCancelled},
        {"close box", &Countdown::CloseBox, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountdownRig rig;
        auto press = rig.At(4300, [&](Countdown& w) { (w.*c.action)(); });
        press->SetSingleShot(true);
        EXPECT_EQ(rig.prompt.RunCountdown(Request(false)), c.expected);
        EXPECT_EQ(rig.prompt.History()[0].closedAtMs, 4300);
    }
}

TEST(Countdown, InputCancelsOnlyWithTheInputWatchOn) {
    struct Case {
        bool watch;
        int expected;
        std::int64_t closedAt;
    };
    // Input at 5300 ms: the watch's next tick (6000 ms) sees 700 ms of idleness.
    const Case cases[] = {{true, CountdownPrompt::kCancelled, 6000}, {false, 5, 15000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watch);
        CountdownRig rig;
        auto input = rig.At(5300, [&](Countdown&) { rig.idle.lastInputMs = rig.loop.ElapsedMs(); });
        input->SetSingleShot(true);
        EXPECT_EQ(rig.prompt.RunCountdown(Request(c.watch)), c.expected);
        EXPECT_EQ(rig.prompt.History()[0].closedAtMs, c.closedAt);
    }
}

TEST(Countdown, InputWatchNeedsIdleBelowOneSecond) {
    // Idle exactly 1000 ms at the watch's tick is not "below 1000".
    CountdownRig rig;
    rig.idle.lastInputMs = 0;  // the watch ticks at 1000: idle 1000, then 2000 ...
    EXPECT_EQ(rig.prompt.RunCountdown(Request(true)), 5);
    CountdownRig rig2;
    rig2.idle.lastInputMs = 1;  // idle 999 at the first tick
    EXPECT_EQ(rig2.prompt.RunCountdown(Request(true)), CountdownPrompt::kCancelled);
    EXPECT_EQ(rig2.prompt.History()[0].closedAtMs, 1000);
}

TEST(Countdown, AnswersOnceEvenWhenTicksFollowTheClose) {
    // The countdown reaching 15 after a cancel must not turn it into "go ahead",
    // and a cancel after the close must not either.
    VirtualTime loop(45000.0);
    test::ScriptedIdle idle(loop);
    idle.lastInputMs = -3600000;
    Countdown w(loop, idle);
    w.Fill(Request(false));
    w.TntBitBtn2Click();
    w.TntBitBtn1Click();
    w.Timer1Timer();
    EXPECT_TRUE(w.Closed());
    EXPECT_EQ(w.ActionCode, 5);
    EXPECT_EQ(w.TntProgressBar1, 0);
}

TEST(Countdown, FillKeepsTheDesignCaptionUnlessGiven) {
    VirtualTime loop(45000.0);
    Countdown w(loop, NullIdleTime());
    CountdownRequest task = Request(false);
    w.Fill(task);
    EXPECT_EQ(w.Caption, "沃腾星 - 定时任务倒计时");
    EXPECT_FALSE(w.InputWatch());
    task.caption = "沃腾星 - 进入离开状态";
    task.watchInput = true;
    w.Fill(task);
    EXPECT_EQ(w.Caption, "沃腾星 - 进入离开状态");
    EXPECT_TRUE(w.InputWatch());
}

}  // namespace
}  // namespace volten
