// Timers of a shared interval on the Qt binding: one tick serves them all,
// and a handler's modal loop still lets every timer fire.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "app/qt/QtTimers.h"

namespace volten {
namespace {

constexpr int kShared = 50;

class SharedTicksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "shared_ticks_tests";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
    }
    SharedTicksTest() {
        service.ShareTicks(kShared);
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &context,
                         [this] { ++loopWaits; });
    }
    // Runs the event loop, sleeping between events, until pred holds (20 s at most).
    static bool RunUntil(const std::function<bool()>& pred) {
        QDeadlineTimer deadline(20000);
        QTimer wake;  // so that a loop with nothing to do still returns to check the deadline
        wake.start(1000);
        while (!pred() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return pred();
    }

    static QCoreApplication* app;
    QObject context;
    QtTimerService service;
    long loopWaits = 0;  // how often the event loop went to sleep
};
QCoreApplication* SharedTicksTest::app = nullptr;

TEST_F(SharedTicksTest, TimersEnabledAtDifferentMomentsShareTheirWakeups) {
    constexpr int kTimers = 20;
    std::vector<std::unique_ptr<Timer>> timers;
    std::vector<int> fires(kTimers, 0);
    std::set<long> wakeups;  // the wakeups that ran timers once all were in step
    auto least = [&] { return *std::min_element(fires.begin(), fires.end()); };
    for (int i = 0; i < kTimers; ++i) {
        timers.push_back(service.CreateTimer("t", kShared, false, [&, i] {
            ++fires[i];
            if (least() >= 2 && least() < 6) wakeups.insert(loopWaits);
        }));
        // Enabled one after another over more than a period.
        QTimer::singleShot(3 * i, &context, [&timers, i] { timers[i]->SetEnabled(true); });
    }
    ASSERT_TRUE(RunUntil([&] { return least() >= 6; }));
    // About one wakeup per period for all twenty, not one per timer.
    EXPECT_LE(wakeups.size(), 6u);
}

TEST_F(SharedTicksTest, ModalLoopInAHandlerLetsTheRestOfItsTickAndLaterTicksRun) {
    int aCalls = 0, aDepth = 0, aMaxDepth = 0, b = 0, c = 0, aCallsAtFirstB = -1;
    std::unique_ptr<Timer> ta, tb, tc;
    ta = service.CreateTimer("a", kShared, true, [&] {
        ++aCalls;
        aMaxDepth = std::max(aMaxDepth, ++aDepth);
        if (aCalls == 1) {
            // A modal window: its own loop, until the others have fired twice and a once more.
            QEventLoop loop;
            QTimer check;
            QObject::connect(&check, &QTimer::timeout, &loop, [&] {
                if (b >= 2 && c >= 2 && aCalls >= 2) loop.quit();
            });
            check.start(5);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --aDepth;
    });
    tb = service.CreateTimer("b", kShared, true, [&] {
        if (++b == 1) aCallsAtFirstB = aCalls;
    });
    tc = service.CreateTimer("c", kShared, true, [&] { ++c; });
    ASSERT_TRUE(RunUntil([&] { return aCalls >= 3; }));
    EXPECT_EQ(aMaxDepth, 2);       // a fired again while its first window was open
    EXPECT_EQ(aCallsAtFirstB, 1);  // b got the tick that opened a's window, not only the next one
    EXPECT_GE(b, 2);
    EXPECT_GE(c, 2);
}

TEST_F(SharedTicksTest, TimersLeaveAndJoinTheGroupAndStopWhenToldOrFreed) {
    int moving = 0, steady = 0, single = 0, killedBySelf = 0, killedByOther = 0;
    auto tMoving = service.CreateTimer("moving", kShared, true, [&] { ++moving; });
    auto tSteady = service.CreateTimer("steady", kShared, true, [&] { ++steady; });
    auto tSingle = service.CreateTimer("single", kShared, false, [&] { ++single; });
    tSingle->SetSingleShot(true);
    tSingle->SetEnabled(true);
    std::unique_ptr<Timer> tSelf, tOther;
    tSelf = service.CreateTimer("self", kShared, true, [&] {
        ++killedBySelf;
        tSelf.reset();
    });
    tOther = service.CreateTimer("other", kShared, true, [&] { ++killedByOther; });
    // Frees a later member in the middle of the tick.
    auto tKiller = service.CreateTimer("killer", kShared, false, [&] { tOther.reset(); });
    tKiller->SetEnabled(true);

    ASSERT_TRUE(RunUntil([&] { return moving >= 2 && steady >= 2; }));
    tMoving->SetInterval(30);  // a private QTimer now
    EXPECT_EQ(tMoving->Interval(), 30);
    EXPECT_TRUE(tMoving->Enabled());
    const int before = moving;
    ASSERT_TRUE(RunUntil([&] { return moving >= before + 3; }));
    tMoving->SetInterval(kShared);  // back in the group
    ASSERT_TRUE(RunUntil([&] { return moving >= before + 6; }));

    tMoving->SetEnabled(false);
    EXPECT_FALSE(tMoving->Enabled());
    const int stopped = moving;
    const int steadyNow = steady;
    ASSERT_TRUE(RunUntil([&] { return steady >= steadyNow + 4; }));
    EXPECT_EQ(moving, stopped);
    EXPECT_EQ(single, 1);
    EXPECT_FALSE(tSingle->Enabled());
    EXPECT_EQ(killedBySelf, 1);
    EXPECT_EQ(tSelf, nullptr);
    EXPECT_EQ(tOther, nullptr);
    EXPECT_LE(killedByOther, 1);
}

}  // namespace
}  // namespace volten
