// The countdown window as a real Qt dialog on a private Xvfb: its design, its
// answers, the input watch, and the nested loop in which every window timer
// (the one that opened it included) keeps firing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/qt/QtTimers.h"
#include "support/Child.h"
#include "support/DesktopSession.h"
#include "support/ScriptedIdle.h"
#include "support/Wait.h"
#include "tasks/forms/CountdownForm.h"

namespace volten {
namespace {

// A program's output, for reading root-window properties with xprop.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

// Window ids in a root property such as _NET_CLIENT_LIST_STACKING, bottom first.
std::vector<unsigned long> RootWindows(const std::string& property) {
    std::vector<unsigned long> ids;
    const std::string out = Output("xprop -root " + property);
    for (std::size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
        ids.push_back(std::stoul(out.substr(at), nullptr, 16));
    return ids;
}

// An EWMH window manager (openbox) on the test's display, as a desktop has.
class WindowManager {
public:
    WindowManager() : openbox_({"openbox", "--sm-disable"}) {
        ready_ = test::WaitFor(
            [] { return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("0x") != std::string::npos; });
    }
    bool Ready() const { return ready_; }

private:
    test::Child openbox_;
    bool ready_ = false;
};

class CountdownFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        xvfb_ = new test::Xvfb("1280x800x24");
        ::setenv("DISPLAY", xvfb_->DisplayName().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        wm_ = new WindowManager;
        ASSERT_TRUE(wm_->Ready()) << "openbox did not start";
        static int argc = 1;
        static char arg0[] = "countdown_form_tests";
        static char* argv[] = {arg0, nullptr};
        app_ = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        delete wm_;
        delete xvfb_;
    }

    // Runs fn on the open countdown window once it is shown (inside its loop).
    void WhenShown(std::function<void(TForm9&)> fn) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, fn] {
            auto* form = qobject_cast<TForm9*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            fn(*form);
        });
        poll->start(20);
    }
    // Guards against a window that never closes: cancels it after 20 s.
    void Failsafe() {
        QTimer::singleShot(20000, [] {
            if (auto* form = qobject_cast<TForm9*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the window did not close";
                form->Logic().TntBitBtn1Click();
            }
        });
    }

    static CountdownRequest LeaveRequest() {
        CountdownRequest r;
        r.caption = "沃腾星 - 进入离开状态";
        r.heading = "离开执行(移动鼠标或按动键盘即可取消)：";
        r.panelText = "计算机进入待机状态...";
        r.watchInput = true;
        r.outerHeight = 170;
        r.actionCode = 5;
        return r;
    }
    static CountdownRequest TaskRequest() {
        CountdownRequest r;
        r.heading = "2024-05-01 08:00:00";
        // A file name that looks like markup is shown as it is.
        r.panelText = "打开 <u>big<i>report.txt";
        r.actionCode = 7;
        return r;
    }

    static test::Xvfb* xvfb_;
    static WindowManager* wm_;
    static QApplication* app_;
    QtTimerService timers;
    test::ScriptedIdle idle{3600000};
    QtCountdownPrompt prompt{timers, idle};
};
test::Xvfb* CountdownFormTest::xvfb_ = nullptr;
WindowManager* CountdownFormTest::wm_ = nullptr;
QApplication* CountdownFormTest::app_ = nullptr;

TEST_F(CountdownFormTest, DesignOfBothVariants) {
    struct Seen {
        QString title, heading, panel, label;
        Qt::TextFormat panelFormat = Qt::AutoText;
        QSize client;
        bool onTop = false, cancelFocused = false, buttonsVisible = false, modal = false;
        int barMax = 0, barValue = -1;
        QStringList unnamed;  // what a screen reader would read without a name
    };
    auto look = [&](const CountdownRequest& r) {
        Seen seen;
        Failsafe();
        WhenShown([&](TForm9& f) {
            QApplication::processEvents();
            seen.title = f.windowTitle();
            seen.heading = f.TntGroupBox1->title();
            seen.panel = f.TntPanel1->text();
            seen.panelFormat = f.TntPanel1->textFormat();
            seen.label = f.TntLabel2->text();
            seen.client = f.size();
            seen.onTop = f.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            seen.cancelFocused = f.focusWidget() == f.TntBitBtn1;
            // Cut off: the buttons lie below the client area's bottom edge.
            seen.buttonsVisible =
                f.TntBitBtn1->geometry().bottom() < f.height() && f.TntBitBtn2->geometry().bottom() < f.height();
            seen.modal = f.isModal();
            seen.barMax = f.TntProgressBar1->maximum();
            seen.barValue = f.TntProgressBar1->value();
            for (QWidget* w : f.findChildren<QWidget*>()) {
                if (!qobject_cast<QLabel*>(w) && !qobject_cast<QProgressBar*>(w) && !qobject_cast<QPushButton*>(w))
                    continue;
                if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty())
                    seen.unnamed << w->objectName();
            }
            f.TntBitBtn1->click();
        });
        EXPECT_EQ(prompt.RunCountdown(r), CountdownPrompt::kCancelled);
        return seen;
    };

    const Seen task = look(TaskRequest());
    EXPECT_EQ(task.title, QString::fromUtf8("沃腾星 - 定时任务倒计时"));
    EXPECT_EQ(task.heading, QString::fromUtf8("2024-05-01 08:00:00"));
    EXPECT_EQ(task.panel, QString::fromUtf8("打开 <u>big<i>report.txt"));
    EXPECT_EQ(task.panelFormat, Qt::PlainText);
    EXPECT_EQ(task.label, QString::fromUtf8("程序将要执行以上任务("));
    EXPECT_EQ(task.client, QSize(392, 176));
    EXPECT_TRUE(task.buttonsVisible);
    EXPECT_TRUE(task.onTop);
    EXPECT_TRUE(task.cancelFocused);
    EXPECT_TRUE(task.modal);
    EXPECT_EQ(task.barMax, 15);
    EXPECT_EQ(task.barValue, 0);
    EXPECT_TRUE(task.unnamed.isEmpty()) << task.unnamed.join(' ').toStdString();

    const Seen leave = look(LeaveRequest());
    EXPECT_EQ(leave.title, QString::fromUtf8("沃腾星 - 进入离开状态"));
    EXPECT_EQ(leave.heading, QString::fromUtf8("离开执行(移动鼠标或按动键盘即可取消)："));
    EXPECT_EQ(leave.client.width(), 392);
    EXPECT_LE(leave.client.height(), 170 - TForm9::kNominalFrameHeight);
    EXPECT_FALSE(leave.buttonsVisible);
    EXPECT_TRUE(leave.onTop);
    EXPECT_TRUE(leave.unnamed.isEmpty()) << leave.unnamed.join(' ').toStdString();
}

TEST_F(CountdownFormTest, Answers) {
    struct Case {
        const char* name;
        std::function<void(TForm9&)> act;
        int expected;
    };
    const Case cases[] = {
        {"立即执行", [](TForm9& f) { f.TntBitBtn2->click(); }, 7},
        {"取  消", [](TForm9& f) { f.TntBitBtn1->click(); }, CountdownPrompt::kCancelled},
        // The window manager's close box (openbox closes the active window on
        // Alt+F4): the user's own close goes ahead.
        {"close box",
         [](TForm9& f) {
             const std::string id = std::to_string(static_cast<unsigned long>(f.winId()));
             EXPECT_TRUE(test::WaitFor(
                 [&] {
                     if (!f.Logic().Closed()) Output("xdotool windowactivate " + id + " key alt+F4 2>&1");
                     QApplication::processEvents();
                     return f.Logic().Closed();
                 },
                 std::chrono::seconds(10), std::chrono::milliseconds(300)));
             // Closed by the close box, not by running out.
             EXPECT_LT(f.Logic().TntProgressBar1, Countdown::kSteps);
         },
         7},
        // The program closes its windows when it quits: nobody agreed to the action.
        {"closed by the program", [](TForm9& f) { f.close(); }, CountdownPrompt::kCancelled},
        {"Esc does nothing, then 取  消",
         [](TForm9& f) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&f, &esc);
             QApplication::processEvents();
             EXPECT_TRUE(f.isVisible());
             EXPECT_FALSE(f.Logic().Closed());
             f.TntBitBtn1->click();
         },
         CountdownPrompt::kCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Failsafe();
        WhenShown(c.act);
        EXPECT_EQ(prompt.RunCountdown(TaskRequest()), c.expected);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(CountdownFormTest, InputCancelsTheLeaveCountdownButNotATaskCountdown) {
    // The user is back: idle 200 ms. The leave countdown's watch cancels at its
    // first tick; a task countdown goes on until 立即执行.
    idle.idleMs = 200;
    Failsafe();
    EXPECT_EQ(prompt.RunCountdown(LeaveRequest()), CountdownPrompt::kCancelled);

    int barAtClick = -1;
    Failsafe();
    WhenShown([&](TForm9& f) {
        // Let the watch have had its chance: wait for two countdown steps.
        auto* poll = new QTimer(&f);
        QObject::connect(poll, &QTimer::timeout, [&f, poll, &barAtClick] {
            if (f.TntProgressBar1->value() < 2) return;
            poll->stop();
            barAtClick = f.TntProgressBar1->value();
            f.TntBitBtn2->click();
        });
        poll->start(20);
    });
    EXPECT_EQ(prompt.RunCountdown(TaskRequest()), 7);
    EXPECT_GE(barAtClick, 2);
}

TEST_F(CountdownFormTest, EveryTimerKeepsFiringWhileTheWindowIsOpen) {
    // A window timer whose own handler opens the countdown (as the leave state's
    // tick does) runs again inside the window's loop; the outer run then reads
    // the answer the nested run arranged.
    int entries = 0, nestedEntries = 0, depth = 0, answer = -1;
    std::unique_ptr<Timer> tick;
    tick = timers.CreateTimer("TimerLeaveTask", 100, true, [&] {
        ++entries;
        if (depth > 0) {
            ++nestedEntries;
            if (nestedEntries == 3) qobject_cast<TForm9*>(QApplication::activeModalWidget())->TntBitBtn2->click();
            return;
        }
        ++depth;
        answer = prompt.RunCountdown(LeaveRequest());
        --depth;
        tick->SetEnabled(false);
    });
    Failsafe();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (answer < 0 && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(nestedEntries, 3);
    EXPECT_EQ(entries, 4);
}

TEST_F(CountdownFormTest, QuittingCancelsTheOpenCountdownAndAnyOpenedAfterIt) {
    // SIGTERM, the session's end and the tray's exit item all end in
    // QApplication::quit(), which closes every window and tells every event
    // loop to exit, the countdown's nested one included. The caller waiting in
    // that loop must read "cancelled", and so must a countdown opened after it
    // (a timer's handler that still runs before the program ends).
    int during = -1, after = -1;
    QTimer::singleShot(0, [&] {
        Failsafe();
        WhenShown([](TForm9&) { QApplication::quit(); });
        during = prompt.RunCountdown(LeaveRequest());
        after = prompt.RunCountdown(TaskRequest());
    });
    QApplication::exec();
    EXPECT_EQ(during, CountdownPrompt::kCancelled);
    EXPECT_EQ(after, CountdownPrompt::kCancelled);
}

TEST_F(CountdownFormTest, CallerCancelsItsOwnCountdownOnly) {
    // Two windows open, the leave state's inside a task's: the leave state ends
    // its own, the task's runs on to 立即执行.
    int leaveOwner = 0, taskOwner = 0;
    int leaveAnswer = -1, taskAnswer = -1;
    Failsafe();
    WhenShown([&](TForm9&) {
        WhenShown([&](TForm9& inner) {
            QTimer::singleShot(0, &inner, [&] {
                prompt.CancelCountdowns(&leaveOwner);
                QTimer::singleShot(0, [&] {
                    if (auto* f = qobject_cast<TForm9*>(QApplication::activeModalWidget())) f->TntBitBtn2->click();
                });
            });
        });
        CountdownRequest leave = LeaveRequest();
        leave.owner = &leaveOwner;
        leaveAnswer = prompt.RunCountdown(leave);
    });
    CountdownRequest task = TaskRequest();
    task.owner = &taskOwner;
    taskAnswer = prompt.RunCountdown(task);
    EXPECT_EQ(leaveAnswer, CountdownPrompt::kCancelled);
    EXPECT_EQ(taskAnswer, 7);
}

TEST_F(CountdownFormTest, FirstStepComesAFullSecondAfterOpeningWhateverTheSharedTick) {
    // As in the program: once-a-second timers share one tick, and a task's
    // countdown opens from a handler of that tick. Opened 0.4 s after a shared
    // tick, a countdown riding the tick would take its first step 0.6 s later.
    QtTimerService shared;
    shared.ShareTicks(1000);
    QtCountdownPrompt sharedPrompt(shared, idle);
    qint64 firstStepMs = -1;
    int answer = -1;
    QElapsedTimer sinceOpening;
    std::unique_ptr<Timer> task;
    bool opened = false;
    // Stays enabled, as an armed task's timer does: the shared tick keeps its phase.
    task = shared.CreateTimer("TaskTimer", 1000, true, [&] {
        if (opened) return;
        opened = true;
        QThread::msleep(400);
        Failsafe();
        WhenShown([&](TForm9& f) {
            QObject::connect(f.TntProgressBar1, &QProgressBar::valueChanged, &f, [&](int value) {
                if (value != 1) return;
                firstStepMs = sinceOpening.elapsed();
                f.TntBitBtn1->click();
            });
        });
        sinceOpening.start();
        answer = sharedPrompt.RunCountdown(TaskRequest());
    });
    ASSERT_TRUE(test::WaitFor([&] {
        QApplication::processEvents();
        return answer >= 0;
    }));
    EXPECT_GE(firstStepMs, Countdown::kTickMs);
}

TEST_F(CountdownFormTest, ComesToTheFrontOverAFullScreenWindow) {
    // A full-screen program has the focus when the countdown opens: the window
    // manager must stack the countdown above it and give it the focus.
    QWidget player;
    player.setWindowTitle("player");
    player.showFullScreen();
    const auto playerId = static_cast<unsigned long>(player.winId());
    // Give the player the focus as a user's click would (a pager's request).
    ASSERT_TRUE(test::WaitFor([&] {
        QApplication::processEvents();
        const auto active = RootWindows("_NET_ACTIVE_WINDOW");
        if (!active.empty() && active[0] == playerId) return true;
        Output("xdotool windowactivate " + std::to_string(playerId) + " 2>/dev/null");
        return false;
    }));

    unsigned long countdownId = 0;
    bool onTop = false, active = false;
    Failsafe();
    WhenShown([&](TForm9& f) {
        countdownId = static_cast<unsigned long>(f.winId());
        auto* poll = new QTimer(&f);
        QObject::connect(poll, &QTimer::timeout, [&, poll, start = std::chrono::steady_clock::now()] {
            const auto stacking = RootWindows("_NET_CLIENT_LIST_STACKING");
            const auto act = RootWindows("_NET_ACTIVE_WINDOW");
            onTop = !stacking.empty() && stacking.back() == countdownId;
            active = !act.empty() && act[0] == countdownId;
            if ((onTop && active) || std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
                poll->stop();
                f.TntBitBtn1->click();
            }
        });
        poll->start(50);
    });
    EXPECT_EQ(prompt.RunCountdown(LeaveRequest()), CountdownPrompt::kCancelled);
    EXPECT_TRUE(onTop) << "the countdown is not the top window";
    EXPECT_TRUE(active) << "the countdown does not have the focus";
    EXPECT_NE(countdownId, playerId);
}

}  // namespace
}  // namespace volten
