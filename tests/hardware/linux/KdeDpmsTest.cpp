// KdeDpms against KWin on its virtual backend: a second client of the
// compositor watches the output's DPMS mode through the same protocol, and a
// key through KWin's fake input is the user's return.
#include <gtest/gtest.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <vector>

#include "dpms-client-protocol.h"
#include "hardware/linux/KdeDpms.h"
#include "hardware/linux/WaylandClient.h"
#include "support/HeadlessKWin.h"
#include "support/Wait.h"

namespace volten {
namespace {

using namespace std::chrono_literals;

// What the compositor reports of its first output's DPMS to a client of its own.
class DpmsObserver {
public:
    DpmsObserver() {
        manager_ = static_cast<org_kde_kwin_dpms_manager*>(client_.Bind(&org_kde_kwin_dpms_manager_interface, 1));
        output_ = static_cast<wl_output*>(client_.Bind(&wl_output_interface, 1));
        if (!manager_ || !output_) return;
        dpms_ = org_kde_kwin_dpms_manager_get(manager_, output_);
        static const org_kde_kwin_dpms_listener listener = {
            [](void* data, org_kde_kwin_dpms*, uint32_t s) { static_cast<DpmsObserver*>(data)->supported = s; },
            [](void* data, org_kde_kwin_dpms*, uint32_t m) { static_cast<DpmsObserver*>(data)->modes.push_back(m); },
            [](void*, org_kde_kwin_dpms*) {},
        };
        org_kde_kwin_dpms_add_listener(dpms_, &listener, this);
        client_.Roundtrip();
        client_.Watch();
    }
    ~DpmsObserver() {
        if (dpms_) org_kde_kwin_dpms_release(dpms_);
        if (output_) wl_output_destroy(output_);
        if (manager_) org_kde_kwin_dpms_manager_destroy(manager_);
    }
    bool Ready() const { return dpms_ != nullptr; }
    std::uint32_t supported = 0;
    std::vector<std::uint32_t> modes;

private:
    WaylandClient client_;
    org_kde_kwin_dpms_manager* manager_ = nullptr;
    wl_output* output_ = nullptr;
    org_kde_kwin_dpms* dpms_ = nullptr;
};

class KdeDpmsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "kde_dpms_tests";
        static char* argv[] = {arg0, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        if (!test::HeadlessKWin::Installed()) GTEST_SKIP() << "kwin_wayland is not installed";
        kwin_ = std::make_unique<test::HeadlessKWin>();
        ASSERT_TRUE(kwin_->Ready()) << kwin_->Log();
        kwin_->UseInThisProcess();
    }
    static bool Until(const std::function<bool()>& fact, std::chrono::milliseconds deadline = 30s) {
        return test::WaitFor(
            [&] {
                QCoreApplication::processEvents();
                return fact();
            },
            deadline);
    }
    std::unique_ptr<test::HeadlessKWin> kwin_;
};

// KWin's virtual outputs report no DPMS, so its answer is what can be seen
// here: the backend reads it as the compositor tells it to every client and
// leaves such outputs alone (KWin would end a client's connection for a
// request it broke the protocol with).
TEST_F(KdeDpmsTest, OutputsThatReportNoDpmsAreLeftOn) {
    ASSERT_TRUE(KdeDpms::Available());
    DpmsObserver observer;
    ASSERT_TRUE(observer.Ready());
    ASSERT_TRUE(Until([&] { return !observer.modes.empty(); }));
    KdeDpms display;
    EXPECT_EQ(display.CanSwitch(), observer.supported != 0);
    ASSERT_EQ(observer.supported, 0u) << "KWin's virtual output now has DPMS: test the off and the return";
    display.TurnMonitorOff();
    ASSERT_TRUE(kwin_->Key());
    DpmsObserver later;
    ASSERT_TRUE(later.Ready()) << "KWin still serves clients";
    ASSERT_TRUE(Until([&] { return !later.modes.empty(); }));
    EXPECT_EQ(later.modes.back(), static_cast<std::uint32_t>(ORG_KDE_KWIN_DPMS_MODE_ON));
    EXPECT_EQ(observer.modes, std::vector<std::uint32_t>{ORG_KDE_KWIN_DPMS_MODE_ON});
}

TEST(KdeDpmsNoCompositor, NothingToSwitchIsHarmless) {
    ::setenv("WAYLAND_DISPLAY", "volten-no-such-compositor", 1);
    EXPECT_FALSE(KdeDpms::Available());
    KdeDpms display;
    EXPECT_FALSE(display.CanSwitch());
    display.TurnMonitorOff();
}

}  // namespace
}  // namespace volten
