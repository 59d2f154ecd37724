/*
 * Tests TaskScheduler on virtual time. Fakes for the reminder window, countdown, shell, power,
 * inhibitors and balloons record what the scheduler asks of them. A test writes rows with
 * SaveTaskRow and starts the scheduler at a chosen moment, which loads Task.dat and arms a check
 * timer per enabled task. It then advances the loop and inspects the records. The fake windows
 * advance the same loop while open, so other tasks' timers fire inside them. This is how nested
 * windows and the order of actions after several countdowns are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <stdexcept>

#include "app/MainState.h"
#include "config/DataDir.h"
#include "core/VirtualTime.h"
#include "support/Dates.h"
#include "support/RecordingBalloons.h"
#include "support/RecordingPower.h"
#include "support/RecordingShell.h"
#include "support/RecordingUi.h"
#include "support/ScriptedInhibitors.h"
#include "support/TempDir.h"
#include "tasks/TaskScheduler.h"

namespace volten {
namespace {

using test::At;

// A modal window: records what it showed and how many windows were open,
// and keeps the virtual loop running while it is "open".
struct Shown {
    // Heading and content passed to ShowReminder.
    std::string heading, content;
    // Windows open when this one opened, itself included; 2 means it opened inside another window.
    int depth;
    // Virtual time at which the window opened.
    DateTime at;
};

class FakeReminder : public ReminderPrompt {
public:
    explicit FakeReminder(VirtualTime& vt) : vt_(vt) {}
    // Records the window before anything else, so a failing window still appears in shown. It then
    // advances the loop by its hold, during which other due tasks may open nested windows, and
    // then closes.
    void ShowReminder(const std::string& heading, const std::string& content) override {
        shown.push_back({heading, content, ++open, vt_.Now()});
        // The first window fails after being recorded and undoes its open count, so later depths
        // stay right.
        if (throwOnce) {
            throwOnce = false;
            --open;
            throw std::runtime_error("window failed");
        }
        // Without a queued hold the window closes at once and time does not move.
        const std::int64_t hold = holds.empty() ? 0 : holds.front();
        if (!holds.empty()) holds.pop_front();
        if (hold) vt_.Advance(hold);
        --open;
    }
    std::vector<Shown> shown;
    std::deque<std::int64_t> holds;  // how long each window stays open, in order of opening
    bool throwOnce = false;
    int open = 0;

private:
    VirtualTime& vt_;
};

class FakeCountdown : public CountdownPrompt {
public:
    explicit FakeCountdown(VirtualTime& vt) : vt_(vt) {}
    // Each countdown takes 15 s of loop time and returns the requested action code unless cancel
    // is set. onShown runs before that time passes, so a test can change state mid-countdown.
    int RunCountdown(const CountdownRequest& r) override {
        requests.push_back(r);
        if (onShown) onShown(r);
        vt_.Advance(15000);  // the countdown runs out, other timers fire meanwhile
        return cancel ? kCancelled : r.actionCode;
    }
    std::vector<CountdownRequest> requests;
    bool cancel = false;
    std::function<void(const CountdownRequest&)> onShown;

private:
    VirtualTime& vt_;
};

// Fixture owning the ports. Tasks are written before Start so its LoadTaskTimers sees them.
class SchedulerTest : public ::testing::Test {
protected:
    void Start(DateTime start) {
        vt = std::make_unique<VirtualTime>(start);
        reminder = std::make_unique<FakeReminder>(*vt);
        countdown = std::make_unique<FakeCountdown>(*vt);
        scheduler.reset();
        // One VirtualTime serves as both the local clock and the loop. The last port forwards to
        // beforeSleep so a test can record the lock taken before a sleep.
        scheduler = std::make_unique<TaskScheduler>(
            TaskPorts{*vt, *vt, *countdown, *reminder, shell, power, inhibitors, balloons,
                      [this] {
                          if (beforeSleep) beforeSleep();
                      }},
            dir.File("Task.dat"));
        scheduler->LoadTaskTimers();
    }
    // Writes a row the way the editor does, with the time formatted by the ZhCn conventions. tag
    // defaults to "0" and the task to enabled.
    void AddTask(const std::string& section, int kind, int type, DateTime time, const std::string& content,
                 const std::string& tag = "0", bool enabled = true) {
        SaveTaskRow(file, section,
                    TaskRow{enabled, std::to_string(kind), std::to_string(type),
                            DateTimeToStr(time, LocaleConventions::ZhCn()), content, tag});
    }
    // Advances until the clock reads t.
    void RunTo(DateTime t) { vt->Advance(std::llround((t - vt->Now()) * kMsPerDay)); }

    test::TempDir dir;
    IniFile file{dir.File("Task.dat")};
    test::RecordingShell shell;
    test::RecordingPower power;
    test::ScriptedInhibitors inhibitors;
    test::RecordingBalloons balloons;
    std::function<void()> beforeSleep;
    std::unique_ptr<VirtualTime> vt;
    std::unique_ptr<FakeReminder> reminder;
    std::unique_ptr<FakeCountdown> countdown;
    std::unique_ptr<TaskScheduler> scheduler;
};

// Load gives one TRemind and TTimers slot per section in file order. Slots stay null for disabled
// tasks, tasks without Enabled and non-positive every-X tasks; the rest are armed. TaskCount is -1
// before any load.
TEST_F(SchedulerTest, LoadFillsOneSlotPerSectionAndArmsOnlyEnabledTasks) {
    AddTask("a", tkShowText, rmDaily, At(2008, 1, 1, 9, 5), "armed");
    AddTask("b", tkShowText, rmDaily, At(2008, 1, 1, 9, 5), "off", "0", false);
    test::WriteFile(dir.File("Task.dat"), test::ReadFile(dir.File("Task.dat")) +
                                              "[c]\r\nmode=0\r\ntype=2\r\n"                        // no Enabled
                                              "[d]\r\nEnabled=1\r\nmode=0\r\ntype=1\r\nTag=0\r\n"  // every 0 minutes
                                              "[e]\r\nEnabled=1\r\nmode=258\r\ntype=259\r\nTag=-7\r\n");
    // Built directly so the state before the first load can be checked.
    vt = std::make_unique<VirtualTime>(At(2026, 12, 12, 8, 0));
    reminder = std::make_unique<FakeReminder>(*vt);
    countdown = std::make_unique<FakeCountdown>(*vt);
    TaskScheduler s(TaskPorts{*vt, *vt, *countdown, *reminder, shell, power}, dir.File("Task.dat"));
    EXPECT_EQ(s.TaskCount, -1);
    s.LoadTaskTimers();
    ASSERT_EQ(s.TaskCount, 5);
    ASSERT_EQ(s.TRemind.size(), 5u);
    ASSERT_EQ(s.TTimers.size(), 5u);
    EXPECT_TRUE(s.TRemind[0] && s.TTimers[0]);
    EXPECT_EQ(s.TRemind[0]->Content, "armed");
    EXPECT_EQ(s.TTimers[0]->tag, 0);
    EXPECT_EQ(s.TTimers[0]->Interval(), 65 * 60000);  // its check comes at 9:05, the start of its minute
    EXPECT_TRUE(s.TTimers[0]->Enabled());
    // b is disabled, c has no Enabled and d is every 0 minutes, so none of them gets objects.
    for (int i : {1, 2, 3}) EXPECT_TRUE(!s.TRemind[i] && !s.TTimers[i]) << i;
    // Kind and recurrence keep their low byte; the time defaults to today at 00:00.
    ASSERT_TRUE(s.TRemind[4] && s.TTimers[4]);
    // 258 and 259 are 256 + 2 and 256 + 3.
    EXPECT_EQ(s.TRemind[4]->Kind, 2);
    EXPECT_EQ(s.TRemind[4]->Recurrence, 3);
    EXPECT_EQ(s.TRemind[4]->Tag, -7);
    EXPECT_DOUBLE_EQ(s.TRemind[4]->Time, At(2026, 12, 12));
    // A timer's tag is its slot index, 4 for the fifth section.
    EXPECT_EQ(s.TTimers[4]->tag, 4);
    auto armed = [&s] {
        return std::count_if(s.TTimers.begin(), s.TTimers.end(), [](const auto& t) { return t && t->Enabled(); });
    };
    // Only a and e are armed.
    EXPECT_EQ(armed(), 2);
    // The check timers ride one timer of the loop.
    EXPECT_EQ(vt->EnabledTimerCount(), 1);

    // Every load starts afresh; a missing file leaves nothing armed.
    s.LoadTaskTimers();
    EXPECT_EQ(armed(), 2);
    EXPECT_EQ(vt->EnabledTimerCount(), 1);
    std::remove(dir.File("Task.dat").c_str());
    s.LoadTaskTimers();
    EXPECT_EQ(s.TaskCount, 0);
    EXPECT_EQ(vt->EnabledTimerCount(), 0);
}

// From 9:04:58 both tasks are due in minute 9:05. The daily window holds 20 s, and the once task's
// check fires during it, so its window opens at depth 2.
TEST_F(SchedulerTest, TwoTasksInOneMinuteBothFireTheSecondOverTheFirst) {
    AddTask("a", tkShowText, rmDaily, At(2008, 1, 1, 9, 5), "first");
    AddTask("b", tkShowText, rmOnce, At(2026, 12, 12, 9, 5, 40), "second");
    Start(At(2026, 12, 12, 9, 4, 58));
    // Holds apply in order of opening: 20 s for the daily window, none for the once window.
    reminder->holds = {20000, 0};
    vt->Advance(120000);
    ASSERT_EQ(reminder->shown.size(), 2u);
    EXPECT_EQ(reminder->shown[0].content, "first");
    EXPECT_EQ(reminder->shown[0].heading, "任务时间：每天9时05分");
    EXPECT_EQ(reminder->shown[0].depth, 1);
    EXPECT_EQ(reminder->shown[1].content, "second");
    EXPECT_EQ(reminder->shown[1].heading, "任务时间：2026年12月12日 9:05");
    EXPECT_EQ(reminder->shown[1].depth, 2);  // opened while the first was open
    // The once-task fired at the first check of its minute, before 9:05:40.
    EXPECT_LT(reminder->shown[1].at, At(2026, 12, 12, 9, 5, 2));
}

// Five tasks of different kinds are due at 9:05, and each opens a countdown lasting 15 s. The next
// task's check therefore opens its countdown inside the previous one.
TEST_F(SchedulerTest, CountdownTasksAnnounceThenActEachAfterItsOwnWindow) {
    const DateTime t = At(2026, 12, 12, 9, 5);
    AddTask("open", tkOpenFile, rmOnce, t, "/home/u/文档/报告 1.txt");
    AddTask("standby", tkStandby, rmOnce, t, "计算机进入待机状态");
    AddTask("hibernate", tkHibernate, rmOnce, t, "计算机进入休眠状态");
    AddTask("safe", tkSafeShutdown, rmOnce, t, "安全关闭计算机");
    AddTask("forced", tkForcedShutdown, rmDaily, t, "强制关闭计算机");
    // Records the pre-sleep lock as 0 in the same list as the power codes, so lock and action
    // order is visible.
    beforeSleep = [this] { power.codes.push_back(0); };
    Start(At(2026, 12, 12, 9, 4, 58));
    vt->Advance(120000);
    ASSERT_EQ(countdown->requests.size(), 5u);
    const struct {
        const char* panel;
        int code;
        const char* heading;
    } expected[] = {{"打开文件：  报告 1.txt", 7, "任务时间：2026年12月12日 9:05"},
                    {"计算机进入待机状态...", 5, "任务时间：2026年12月12日 9:05"},
                    {"计算机进入休眠状态...", 6, "任务时间：2026年12月12日 9:05"},
                    {"安全关闭计算机...", 3, "任务时间：2026年12月12日 9:05"},
                    {"强制关闭计算机...", 4, "任务时间：每天9时05分"}};
    for (size_t i = 0; i < 5; ++i) {
        const CountdownRequest& r = countdown->requests[i];
        EXPECT_EQ(r.panelText, expected[i].panel);
        EXPECT_EQ(r.actionCode, expected[i].code);
        EXPECT_EQ(r.heading, expected[i].heading);
        EXPECT_EQ(r.caption, "沃腾星 - 定时任务倒计时");
        EXPECT_FALSE(r.watchInput);
    }
    // The open action hands the full path, spaces included, to the shell.
    EXPECT_EQ(shell.targets, std::vector<std::string>{"/home/u/文档/报告 1.txt"});
    // The innermost window closes first, so its action comes first; only the
    // sleeps are preceded by the lock (recorded as a 0).
    EXPECT_EQ(power.codes, (std::vector<int>{4, 3, 0, 6, 0, 5}));
    // Windows and Windows-style paths show their file-name part too.
    TRemindClass win;
    win.Kind = tkOpenFile;
    win.Content = "C:\\Program Files\\app.exe";
    // Backslash separators and a drive prefix with no separator both cut down to the file name.
    EXPECT_EQ(TaskScheduler::CountdownPanelText(win), "打开文件：  app.exe");
    win.Content = "D:readme.txt";
    EXPECT_EQ(TaskScheduler::CountdownPanelText(win), "打开文件：  readme.txt");
}

// A power action another program blocks is neither announced nor carried out,
// and a balloon says who blocks it; a block that comes during the countdown
// stops the action too. Forced shutdowns and opening a file ignore blocks.
TEST_F(SchedulerTest, OtherProgramsBlocksHoldThePowerActionsTheyBlock) {
    const DateTime t = At(2026, 12, 12, 9, 5);
    AddTask("open", tkOpenFile, rmOnce, t, "/home/u/a.txt");
    AddTask("standby", tkStandby, rmOnce, t, "计算机进入待机状态");
    AddTask("hibernate", tkHibernate, rmOnce, t, "计算机进入休眠状态");
    AddTask("safe", tkSafeShutdown, rmOnce, t, "安全关闭计算机");
    AddTask("forced", tkForcedShutdown, rmOnce, t, "强制关闭计算机");
    // The mpv entry's flags block standby and hibernate but not shutdown, so those two tasks are
    // dropped before any countdown.
    inhibitors.list = {{"mpv", "Playing video", true, true, false}};
    Start(At(2026, 12, 12, 9, 4, 58));
    // The update starts while the safe shutdown's countdown runs.
    countdown->onShown = [this](const CountdownRequest& r) {
        // The shutdown block appears only once the safe shutdown's countdown has opened, so it is
        // found only after that countdown ends.
        if (r.actionCode == paShutdown) inhibitors.list.push_back({"系统更新", "", false, false, true});
    };
    vt->Advance(120000);

    std::vector<int> announced;
    for (const CountdownRequest& r : countdown->requests) announced.push_back(r.actionCode);
    // Only open (7), safe shutdown (3) and forced shutdown (4) are announced.
    EXPECT_EQ(announced, (std::vector<int>{7, 3, 4}));
    // Only the forced shutdown reaches power. No lock 0 appears because beforeSleep is unset here.
    EXPECT_EQ(power.codes, std::vector<int>{paForceShutdown});
    EXPECT_EQ(shell.targets, std::vector<std::string>{"/home/u/a.txt"});
    using Balloon = std::pair<std::string, std::string>;
    EXPECT_EQ(balloons.shown,
              (std::vector<Balloon>{{"沃腾星 - 定时任务", "定时待机未执行：mpv 阻止待机和休眠（Playing video）"},
                                    {"沃腾星 - 定时任务", "定时休眠未执行：mpv 阻止待机和休眠（Playing video）"},
                                    {"沃腾星 - 定时任务", "定时关机未执行：系统更新 阻止关机"}}));
}

// Cancelling the standby countdown disarms the once task for good. The 9:00:30 task is already
// past at start and never shows.
TEST_F(SchedulerTest, CancelledOnceTaskDoesNotComeBackAndPastOnceTaskNeverFires) {
    AddTask("cancelled", tkStandby, rmOnce, At(2026, 12, 12, 9, 5), "计算机进入待机状态");
    AddTask("past", tkShowText, rmOnce, At(2026, 12, 12, 9, 0, 30), "too late");
    Start(At(2026, 12, 12, 9, 4, 58));
    countdown->cancel = true;
    vt->Advance(2000);
    EXPECT_FALSE(scheduler->TTimers[1]->Enabled());  // disarmed at its first check
    vt->Advance(600000);
    // Still one countdown after ten more minutes: the cancelled once task was not re-armed.
    EXPECT_EQ(countdown->requests.size(), 1u);
    EXPECT_TRUE(power.codes.empty());
    EXPECT_FALSE(scheduler->TTimers[0]->Enabled());
    EXPECT_TRUE(reminder->shown.empty());
}

// A daily task fires once in its minute even though checks repeat. A reload inside the minute arms
// it again, so it fires a second time.
TEST_F(SchedulerTest, RecurringTaskFiresOncePerMinuteAndAgainAfterAReload) {
    AddTask("daily", tkShowText, rmDaily, At(2008, 1, 1, 9, 5), "tea");
    Start(At(2026, 12, 12, 9, 4, 58));
    RunTo(At(2026, 12, 12, 9, 5, 10));
    EXPECT_EQ(reminder->shown.size(), 1u);
    EXPECT_TRUE(scheduler->TTimers[0]->Enabled());  // armed again for its next day
    RunTo(At(2026, 12, 12, 9, 5, 50));
    EXPECT_EQ(reminder->shown.size(), 1u);
    // A load inside the due minute (the editor closed) arms it afresh: it fires again.
    scheduler->LoadTaskTimers();
    RunTo(At(2026, 12, 12, 9, 5, 55));
    EXPECT_EQ(reminder->shown.size(), 2u);
    RunTo(At(2026, 12, 12, 9, 7));
    EXPECT_EQ(reminder->shown.size(), 2u);
}

// The first window stays open 30 s. Even so, the daily task fires at 9:05 on all four days and the
// weekend task on the Saturday and Sunday only, all without a reload.
TEST_F(SchedulerTest, DailyTaskFiresOnThreeDaysWithoutReload) {
    AddTask("daily", tkShowText, rmDaily, At(2008, 1, 1, 9, 5), "tea");
    AddTask("weekend", tkShowText, rmWeekend, At(2008, 1, 1, 9, 5), "rest");
    Start(At(2026, 12, 11, 9, 4, 58));         // a Friday
    reminder->holds = {30000, 0, 0, 0, 0, 0};  // the first window stays open half a minute
    RunTo(At(2026, 12, 14, 9, 10));
    std::vector<std::string> days;
    for (const auto& s : reminder->shown) {
        const CivilDateTime c = DecodeDateTime(s.at);
        // Every window opened within the 9:05 minute.
        EXPECT_EQ(c.hour * 60 + c.minute, 9 * 60 + 5) << s.content;
        days.push_back(s.content + std::to_string(c.day));
    }
    EXPECT_EQ(days, (std::vector<std::string>{"tea11", "tea12", "rest12", "tea13", "rest13", "tea14"}));
}

// Before its start the every-X timer waits until 1 ms past it: from 8:00 that is 60 min plus 1 ms,
// giving 3600001. From then on it checks every 30 minutes, first firing at 9:30 and not at 9:00.
TEST_F(SchedulerTest, EveryXMinutesSwitchesPeriodAfterStartThenFiresEveryPeriod) {
    AddTask("x30", tkShowText, rmEveryXMinutes, At(2026, 12, 12, 9, 0, 0), "stretch", "30");
    Start(At(2026, 12, 12, 8, 0));
    RunTo(At(2026, 12, 12, 8, 59, 59));
    // Waiting for its start moment: one check, just after it (armed at 8:00).
    EXPECT_EQ(scheduler->TTimers[0]->Interval(), 3600001);
    RunTo(At(2026, 12, 12, 9, 0, 1));
    EXPECT_EQ(scheduler->TTimers[0]->Interval(), 30 * 60000);
    EXPECT_TRUE(reminder->shown.empty());  // nothing at the start moment itself
    RunTo(At(2026, 12, 12, 10, 10));
    ASSERT_EQ(reminder->shown.size(), 2u);
    // Each fire lands between 0.5 s before and 1.5 s after its period boundary.
    EXPECT_NEAR((reminder->shown[0].at - At(2026, 12, 12, 9, 30)) * 86400, 0.5, 1.0);
    EXPECT_NEAR((reminder->shown[1].at - At(2026, 12, 12, 10, 0)) * 86400, 0.5, 1.0);
    EXPECT_EQ(reminder->shown[0].heading, "任务时间：2026年12月12日9:00后,每隔30分钟");
}

// With X = 1 minute and the first window held 90 s, the next period's check opens a second window
// inside the first.
TEST_F(SchedulerTest, EveryXWindowLeftOpenLongerThanXGetsASecondWindow) {
    AddTask("x1", tkShowText, rmEveryXMinutes, At(2026, 12, 12, 9, 0, 0), "drink", "1");
    Start(At(2026, 12, 12, 8, 59, 58));
    reminder->holds = {90000};
    RunTo(At(2026, 12, 12, 9, 2, 30));
    ASSERT_GE(reminder->shown.size(), 2u);
    EXPECT_EQ(reminder->shown[1].depth, 2);
}

// Tags 0, -5 and abc give no positive interval, so no slot or loop timer is made and nothing
// fires.
TEST_F(SchedulerTest, NonPositiveIntervalNeverFiresAndCostsNoTimer) {
    AddTask("zero", tkShowText, rmEveryXMinutes, At(2026, 12, 12, 9, 0), "zero", "0");
    AddTask("negative", tkShowText, rmEveryXMinutes, At(2026, 12, 12, 9, 0), "negative", "-5");
    AddTask("text", tkShowText, rmEveryXMinutes, At(2026, 12, 12, 9, 0), "text", "abc");
    Start(At(2026, 12, 12, 8, 59));
    EXPECT_EQ(vt->EnabledTimerCount(), 0);
    for (const auto& t : scheduler->TTimers) EXPECT_EQ(t, nullptr);
    RunTo(At(2026, 12, 12, 12, 0));
    EXPECT_TRUE(reminder->shown.empty());
}

// Jump moves the clock past 9:05 the way a sleep would, and the missed minute is not fired
// afterward.
TEST_F(SchedulerTest, OccurrenceMissedAsleepIsNotMadeUp) {
    AddTask("daily", tkShowText, rmDaily, At(2008, 1, 1, 9, 5), "tea");
    Start(At(2026, 12, 12, 9, 0));
    vt->Jump(10 * 60000);
    vt->Advance(120000);
    EXPECT_TRUE(reminder->shown.empty());
}

// The local clock drifts from the loop's clock. After ClockChanged the waiting check is recomputed
// from the new local time, so the 9:30 daily task fires at 9:30 local. When the new local time is
// already past 9:30, it fires the next day.
TEST_F(SchedulerTest, AChangeOfTimeZoneWhileATaskWaitsKeepsItsMinuteInTheNewZone) {
    // The local clock of a zone that changes: the loop's clock plus an offset.
    struct ZoneClock : Clock {
        explicit ZoneClock(const VirtualTime& l) : loop(l) {}
        // The hour offset is converted to days by dividing by 24.
        DateTime Now() const override { return loop.Now() + offsetHours / 24.0; }
        const VirtualTime& loop;
        double offsetHours = 0;
    };
    struct Case {
        double shiftHours;
        DateTime firesAt;  // local time in the new zone
    } cases[] = {
        {+1, At(2026, 12, 12, 9, 30)},    // 8:10 becomes 9:10
        {-1, At(2026, 12, 12, 9, 30)},    // 8:10 becomes 7:10
        {+5.5, At(2026, 12, 13, 9, 30)},  // 8:10 becomes 13:40: tomorrow's
    };
    AddTask("daily", tkShowText, rmDaily, At(2008, 1, 1, 9, 30), "daily");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shiftHours);
        VirtualTime loop(At(2026, 12, 12, 8, 0));
        ZoneClock local(loop);
        FakeReminder shown(loop);
        FakeCountdown countdown(loop);
        TaskScheduler s(TaskPorts{local, loop, countdown, shown, shell, power}, dir.File("Task.dat"));
        s.LoadTaskTimers();  // its check sleeps 90 minutes
        loop.Advance(10 * 60000);
        local.offsetHours = c.shiftHours;  // the zone changes
        s.ClockChanged();
        // Two days covers the +5.5 case, which fires the next day.
        loop.Advance(2 * 86400000LL);
        ASSERT_FALSE(shown.shown.empty());
        // The window time is loop time; adding the shift gives local time, which must be within 1
        // s of the expected moment.
        EXPECT_NEAR((shown.shown[0].at + c.shiftHours / 24.0 - c.firesAt) * 86400, 0, 1);
    }
}

// A failing window and a task of unknown kind 9 stay inside the scheduler. The loop's error
// handler sees nothing, the second task still shows, and kind 9 opens no countdown.
TEST_F(SchedulerTest, ErrorsAreSwallowedAndOtherTasksGoOn) {
    AddTask("a", tkShowText, rmOnce, At(2026, 12, 12, 9, 5), "breaks");
    AddTask("b", tkShowText, rmOnce, At(2026, 12, 12, 9, 5), "works");
    AddTask("unknown kind", 9, rmOnce, At(2026, 12, 12, 9, 5), "");
    Start(At(2026, 12, 12, 9, 4, 58));
    int errors = 0;
    vt->SetErrorHandler([&](const std::exception&) { ++errors; });
    reminder->throwOnce = true;
    vt->Advance(10000);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(reminder->shown.size(), 2u);
    EXPECT_EQ(reminder->shown[1].content, "works");
    EXPECT_TRUE(countdown->requests.empty());
}

// MainState builds its own scheduler for the data folder and FormCreate loads it. The fixture's
// scheduler is dropped first so only one scheduler fires.
TEST_F(SchedulerTest, MainWindowArmsTheTasksOfItsDataFolderWhenCreated) {
    AddTask("a", tkShowText, rmDaily, At(2008, 1, 1, 9, 5), "from the main window");
    AddTask("b", tkStandby, rmOnce, At(2026, 12, 12, 9, 5), "计算机进入待机状态");
    Start(At(2026, 12, 12, 9, 4, 58));
    test::RecordingUi ui;
    MainPorts ports{*vt, *vt, ui, ui, *countdown, {}};
    ports.platform.power = &power;
    ports.reminder = reminder.get();
    scheduler.reset();
    MainState state(ports, dir.Path());
    EXPECT_EQ(state.Tasks().TaskCount, -1);
    state.FormCreate();
    EXPECT_EQ(state.Tasks().TaskCount, 2);
    vt->Advance(30000);
    ASSERT_EQ(reminder->shown.size(), 1u);
    EXPECT_EQ(reminder->shown[0].content, "from the main window");
    // The standby task's action reaches power as code 5.
    EXPECT_EQ(power.codes, std::vector<int>{5});
}

}  // namespace
}  // namespace volten
