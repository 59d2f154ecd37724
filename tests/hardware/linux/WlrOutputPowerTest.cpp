// WlrOutputPower against sway on the headless backend: a second client of the
// compositor watches the output's power mode through the same protocol, and
// wtype's virtual keyboard is the user's return.
#include <gtest/gtest.h>
#include <wayland-client.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <vector>

#include "hardware/linux/WaylandClient.h"
#include "hardware/linux/WlrOutputPower.h"
#include "support/HeadlessSway.h"
#include "support/Wait.h"
#include "wlr-output-power-management-unstable-v1-client-protocol.h"

namespace volten {
namespace {

using namespace std::chrono_literals;

// The modes the compositor reports for its first output to a client of its
// own; a client that cannot have control hears "failed" and no mode.
class ModeObserver {
public:
    ModeObserver() {
        manager_ = static_cast<zwlr_output_power_manager_v1*>(client_.Bind(&zwlr_output_power_manager_v1_interface, 1));
        output_ = static_cast<wl_output*>(client_.Bind(&wl_output_interface, 1));
        if (!manager_ || !output_) return;
        power_ = zwlr_output_power_manager_v1_get_output_power(manager_, output_);
        static const zwlr_output_power_v1_listener listener = {
            [](void* data, zwlr_output_power_v1*, uint32_t mode) {
                static_cast<ModeObserver*>(data)->modes.push_back(mode);
            },
            [](void*, zwlr_output_power_v1*) {},
        };
        zwlr_output_power_v1_add_listener(power_, &listener, this);
        client_.Roundtrip();
        client_.Watch();
    }
    ~ModeObserver() {
        if (power_) zwlr_output_power_v1_destroy(power_);
        if (output_) wl_output_destroy(output_);
        if (manager_) zwlr_output_power_manager_v1_destroy(manager_);
    }
    bool Ready() const { return power_ != nullptr; }
    std::vector<uint32_t> modes;

private:
    WaylandClient client_;
    zwlr_output_power_manager_v1* manager_ = nullptr;
    wl_output* output_ = nullptr;
    zwlr_output_power_v1* power_ = nullptr;
};

class WlrOutputPowerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "output_power_tests";
        static char* argv[] = {arg0, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        sway_ = std::make_unique<test::HeadlessSway>();
        ASSERT_TRUE(sway_->Ready()) << sway_->Log();
        sway_->UseInThisProcess();
    }
    static bool Until(const std::function<bool()>& fact, std::chrono::milliseconds deadline = 30s) {
        return test::WaitFor(
            [&] {
                QCoreApplication::processEvents();
                return fact();
            },
            deadline);
    }
    std::unique_ptr<test::HeadlessSway> sway_;
};

// Counts the lines of sway's log that hold text.
size_t Lines(const std::string& log, const std::string& text) {
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// Sway 1.7 on wlroots 0.15's headless backend cannot commit a disabled
// output, so the "off" is seen in what sway did (its log) rather than as a
// mode event.
TEST_F(WlrOutputPowerTest, TheOutputGoesOffAndTheNextInputTurnsItOn) {
    ASSERT_TRUE(WlrOutputPower::Available());
    const std::string off = "Turning off output HEADLESS-1", on = "Turning on output HEADLESS-1";
    WlrOutputPower display;
    for (size_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const size_t ons = Lines(sway_->Log(), on);
        display.TurnMonitorOff();
        ASSERT_TRUE(Until([&] { return Lines(sway_->Log(), off) == round; })) << sway_->Log();
        QCoreApplication::processEvents();
        EXPECT_EQ(Lines(sway_->Log(), on), ons) << "on only at the user's return";
        // The user comes back. The watch reports a return only after it saw
        // the seat idle (a fifth of a second), so a key that came sooner is
        // followed by another after a pause.
        bool back = false;
        for (int key = 0; key < 10 && !back; ++key) {
            ASSERT_TRUE(sway_->Type("x"));
            back = Until([&] { return Lines(sway_->Log(), on) > ons; }, 3s);
        }
        ASSERT_TRUE(back) << sway_->Log();
    }
    // Control of the output is given back once it is on: another client (a
    // screen locker, swayidle) can take it.
    ModeObserver other;
    ASSERT_TRUE(other.Ready());
    ASSERT_TRUE(Until([&] { return !other.modes.empty(); })) << "the compositor answered it, not with failed";
    EXPECT_EQ(other.modes.back(), ZWLR_OUTPUT_POWER_V1_MODE_ON);
}

// Outputs are followed as they come: one plugged in before the monitor goes
// off goes off with the first, one plugged in while they are off goes off at
// once, and the return turns all of them on.
TEST_F(WlrOutputPowerTest, OutputsPluggedInWhileRunningAreSwitchedToo) {
    WlrOutputPower display;
    const auto turned = [&](const char* how, const char* output) {
        return Lines(sway_->Log(), std::string("Turning ") + how + " output " + output);
    };
    ASSERT_TRUE(sway_->Command("create_output"));
    ASSERT_TRUE(Until([&] { return sway_->Log().find("HEADLESS-2") != std::string::npos; }));
    display.TurnMonitorOff();
    ASSERT_TRUE(Until([&] { return turned("off", "HEADLESS-1") == 1 && turned("off", "HEADLESS-2") == 1; }))
        << sway_->Log();
    ASSERT_TRUE(sway_->Command("create_output"));
    ASSERT_TRUE(Until([&] { return turned("off", "HEADLESS-3") == 1; })) << sway_->Log();
    bool back = false;
    for (int key = 0; key < 10 && !back; ++key) {
        ASSERT_TRUE(sway_->Type("x"));
        back = Until(
            [&] {
                return turned("on", "HEADLESS-1") > 0 && turned("on", "HEADLESS-2") > 0 &&
                       turned("on", "HEADLESS-3") > 0;
            },
            3s);
    }
    EXPECT_TRUE(back) << sway_->Log();
}

TEST(WlrOutputPowerNoCompositor, NothingToSwitchIsHarmless) {
    ::setenv("WAYLAND_DISPLAY", "volten-no-such-compositor", 1);
    EXPECT_FALSE(WlrOutputPower::Available());
    WlrOutputPower display;
    display.TurnMonitorOff();
}

}  // namespace
}  // namespace volten
