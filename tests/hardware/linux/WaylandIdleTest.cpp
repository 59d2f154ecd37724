// WaylandIdle against real compositors: sway on wlroots' headless backend
// (Debian 12's sway 1.7 offers org_kde_kwin_idle), with input typed through
// its virtual keyboard by wtype; KWin on its virtual backend (offers both
// protocols; ext-idle-notify-v1 is chosen), with input through its fake input.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>

#include "hardware/linux/WaylandIdle.h"
#include "support/HeadlessKWin.h"
#include "support/HeadlessSway.h"
#include "support/Wait.h"

namespace volten {
namespace {

using namespace std::chrono_literals;

// The notification's delay in these tests: short, so idle comes soon.
constexpr std::uint32_t kAfterMs = 1000;

// Each compositor, with the protocol it should serve and a person's input.
struct OnSway {
    static constexpr const char* kProtocol = "org_kde_kwin_idle";
    static bool Installed() { return true; }
    test::HeadlessSway compositor;
    bool Input() { return compositor.Type("a"); }
};
struct OnKWin {
    static constexpr const char* kProtocol = "ext_idle_notifier_v1";
    static bool Installed() { return test::HeadlessKWin::Installed(); }
    test::HeadlessKWin compositor;
    bool Input() { return compositor.Key(); }
};

template <class On>
class WaylandIdleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "wayland_idle_tests";
        static char* argv[] = {arg0, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        if (!On::Installed()) GTEST_SKIP() << "the compositor is not installed";
        on_ = std::make_unique<On>();
        ASSERT_TRUE(on_->compositor.Ready()) << on_->compositor.Log();
        on_->compositor.UseInThisProcess();
    }

    // Waits for a fact while the event loop delivers the compositor's events.
    static bool Until(const std::function<bool()>& fact, std::chrono::milliseconds deadline = 30s) {
        return test::WaitFor(
            [&] {
                QCoreApplication::processEvents();
                return fact();
            },
            deadline);
    }

    std::unique_ptr<On> on_;
};

using Compositors = ::testing::Types<OnSway, OnKWin>;
TYPED_TEST_SUITE(WaylandIdleTest, Compositors);

TYPED_TEST(WaylandIdleTest, IdleIsReportedAfterTheDelayAndInputEndsIt) {
    ASSERT_TRUE(WaylandIdle::Available());
    WaylandIdle idle(kAfterMs);
    EXPECT_STREQ(idle.Protocol(), TypeParam::kProtocol);
    EXPECT_TRUE(idle.CanWatchReturn());

    // Nobody types: idle after the delay, and the time since counts on.
    ASSERT_TRUE(this->Until([&] { return idle.IdleMilliseconds() >= kAfterMs; }));
    const std::uint32_t first = idle.IdleMilliseconds();
    ASSERT_TRUE(this->Until([&] { return idle.IdleMilliseconds() > first; }));

    int returns = 0;
    idle.WatchReturn(kAfterMs, [&] { ++returns; });
    QCoreApplication::processEvents();
    EXPECT_EQ(returns, 0) << "still idle: no return yet";
    ASSERT_TRUE(this->on_->Input());
    ASSERT_TRUE(this->Until([&] { return returns > 0; }));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(idle.IdleMilliseconds(), 0u);

    // The user went away again: idle once more after the delay.
    ASSERT_TRUE(this->Until([&] { return idle.IdleMilliseconds() >= kAfterMs; }));
    EXPECT_EQ(returns, 1) << "a watch reports once";
}

TYPED_TEST(WaylandIdleTest, AWatchOnAUserWhoIsBackAlreadyReportsFromTheLoop) {
    WaylandIdle idle(60000);  // never idle within the test
    int returns = 0;
    idle.WatchReturn(30000, [&] { ++returns; });
    EXPECT_EQ(returns, 0) << "not from within the call";
    ASSERT_TRUE(this->Until([&] { return returns == 1; }));
}

TYPED_TEST(WaylandIdleTest, AnEndedWatchReportsNothing) {
    WaylandIdle idle(kAfterMs);
    ASSERT_TRUE(this->Until([&] { return idle.IdleMilliseconds() >= kAfterMs; }));
    int returns = 0;
    idle.WatchReturn(kAfterMs, [&] { ++returns; });
    idle.WatchReturn(0, {});
    ASSERT_TRUE(this->on_->Input());
    ASSERT_TRUE(this->Until([&] { return idle.IdleMilliseconds() == 0; })) << "the return was seen";
    QCoreApplication::processEvents();
    EXPECT_EQ(returns, 0);
}

// Without its compositor the program never counts the user as away.
TYPED_TEST(WaylandIdleTest, AGoneCompositorMeansNeverIdle) {
    WaylandIdle idle(kAfterMs);
    ASSERT_TRUE(this->Until([&] { return idle.IdleMilliseconds() >= kAfterMs; }));
    this->on_.reset();
    ASSERT_TRUE(this->Until([&] { return !idle.CanWatchReturn(); }));
    EXPECT_EQ(idle.IdleMilliseconds(), 0u);
    EXPECT_FALSE(WaylandIdle::Available());
}

TEST(WaylandIdleNoCompositor, NothingToBindReadsNeverIdle) {
    ::setenv("WAYLAND_DISPLAY", "volten-no-such-compositor", 1);
    EXPECT_FALSE(WaylandIdle::Available());
    WaylandIdle idle;
    EXPECT_STREQ(idle.Protocol(), "");
    EXPECT_FALSE(idle.CanWatchReturn());
    EXPECT_EQ(idle.IdleMilliseconds(), 0u);
}

}  // namespace
}  // namespace volten
