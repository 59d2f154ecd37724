// The power actions' requests and the privilege step, behind a recording seam
// (nothing here ends the session or suspends the PC).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingUi.h"
// clang-format off
#include <windows.h>
#undef MessageBox
// clang-format on

#include "hardware/win32/Win32Power.h"

namespace volten {
namespace {

// Stands in for the system calls: each request is appended to calls in order, and the fields
// choose what the privilege step, the requests and the availability queries answer.
struct RecordingCalls : PowerCalls {
    PrivilegeStep privilege = PrivilegeStep::kOk;
    // Returned by both RequestExit and Suspend: 1 makes every request succeed, 0 makes each one
    // refused.
    int accepted = 1;
    bool suspendAllowed = false, hibernateAllowed = false;
    std::vector<std::string> calls;

    PrivilegeStep EnableShutdownPrivilege() override {
        calls.push_back("privilege");
        return privilege;
    }
    // The flags are recorded in decimal, so the expected strings carry the numeric sum of the EWX
    // flags, e.g. 9 for shutdown with power-off.
    int RequestExit(unsigned flags) override {
        calls.push_back("ExitWindowsEx " + std::to_string(flags));
        return accepted;
    }
    int Suspend(bool hibernate) override {
        calls.push_back(hibernate ? "SetSuspendState hibernate" : "SetSuspendState standby");
        return accepted;
    }
    bool SuspendAllowed() override { return suspendAllowed; }
    bool HibernateAllowed() override { return hibernateAllowed; }
    void LockWorkStation() override { calls.push_back("LockWorkStation"); }
};

TEST(Win32Power, EachCodeEnablesTheShutdownPrivilegeThenMakesItsOneRequest) {
    const struct {
        int code;
        const char* request;
    } cases[] = {
        {paLogOff, "ExitWindowsEx 0"},          {paReboot, "ExitWindowsEx 2"},
        {paShutdown, "ExitWindowsEx 9"},        // EWX_SHUTDOWN | EWX_POWEROFF
        {paForceShutdown, "ExitWindowsEx 12"},  // EWX_FORCE | EWX_POWEROFF
        {paStandby, "SetSuspendState standby"}, {paHibernate, "SetSuspendState hibernate"},
    };
    // Each case gets a fresh UI and recorder, so calls holds only that one action: the privilege
    // step first, then exactly one request, and no box.
    for (const auto& c : cases) {
        test::RecordingUi ui;
        RecordingCalls calls;
        Win32Power power(ui, calls);
        EXPECT_NE(power.ExecutePowerAction(c.code), 0) << c.code;
        EXPECT_EQ(calls.calls, (std::vector<std::string>{"privilege", c.request})) << c.code;
        EXPECT_TRUE(ui.boxes.empty()) << c.code;
    }
}

TEST(Win32Power, AFailedPrivilegeStepShowsItsBoxAndRequestsNothing) {
    const struct {
        PrivilegeStep step;
        const char* title;
    } cases[] = {
        {PrivilegeStep::kOpenProcessToken, "OpenProcessToken() Failed"},
        {PrivilegeStep::kLookupPrivilegeValue, "LookupPrivilegeValue() Failed"},
        {PrivilegeStep::kAdjustTokenPrivileges, "AdjustTokenPrivileges() Failed"},
    };
    for (const auto& c : cases) {
        // Each failing step is tried with all four codes; calls must stop at "privilege", so a
        // failed step makes ExecutePowerAction answer 0 without any request.
        for (int code : {paShutdown, paForceShutdown, paStandby, paHibernate}) {
            test::RecordingUi ui;
            RecordingCalls calls;
            calls.privilege = c.step;
            Win32Power power(ui, calls);
            EXPECT_EQ(power.ExecutePowerAction(code), 0);
            EXPECT_EQ(calls.calls, std::vector<std::string>{"privilege"}) << c.title << " " << code;
            // ASSERT so that boxes[0] is read only when exactly one box was shown; its caption
            // names the step that failed.
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, "退出错误：");
            EXPECT_EQ(ui.boxes[0].caption, c.title);
            EXPECT_EQ(ui.boxes[0].style, mb::kTopMost | mb::kIconError);
        }
    }
}

TEST(Win32Power, ARefusedRequestAnswersZeroWithoutABoxAndAnUnknownCodeRequestsNothing) {
    test::RecordingUi ui;
    RecordingCalls calls;
    // With accepted 0, both RequestExit and Suspend report refusal, and ExecutePowerAction passes
    // that on as 0 without showing a box.
    calls.accepted = 0;
    Win32Power power(ui, calls);
    EXPECT_EQ(power.ExecutePowerAction(paShutdown), 0);
    EXPECT_EQ(power.ExecutePowerAction(paStandby), 0);
    EXPECT_TRUE(ui.boxes.empty());
    // Cleared so the next two calls can be checked on their own: codes 0 and 7 record neither the
    // privilege step nor a request.
    calls.calls.clear();
    EXPECT_EQ(power.ExecutePowerAction(0), 0);
    EXPECT_EQ(power.ExecutePowerAction(7), 0);
    EXPECT_TRUE(calls.calls.empty());
}

TEST(Win32Power, AvailabilityAndLockGoToTheirOwnCalls) {
    test::RecordingUi ui;
    RecordingCalls calls;
    Win32Power power(ui, calls);
    // All four combinations show that CanStandby reads only SuspendAllowed and CanHibernate only
    // HibernateAllowed.
    for (bool suspend : {false, true})
        for (bool hibernate : {false, true}) {
            calls.suspendAllowed = suspend;
            calls.hibernateAllowed = hibernate;
            EXPECT_EQ(power.CanStandby(), suspend);
            EXPECT_EQ(power.CanHibernate(), hibernate);
        }
    power.LockComputer();
    // Locking records no privilege step, only the lock call.
    EXPECT_EQ(calls.calls, std::vector<std::string>{"LockWorkStation"});
}

// The real privilege step only enables a privilege in this process's own
// token: safe to run. An administrator (as Wine's user is) holds it.
TEST(Win32Power, TheRealPrivilegeStepEnablesTheShutdownPrivilege) {
    // Runs the real step, then checks through the token API, apart from it, that the shutdown
    // privilege is now enabled in this process's token.
    ASSERT_EQ(SystemPowerCalls().EnableShutdownPrivilege(), PrivilegeStep::kOk);
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    LUID shutdown;
    ASSERT_TRUE(LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &shutdown));
    PRIVILEGE_SET set{};
    set.PrivilegeCount = 1;
    // With one entry and PRIVILEGE_SET_ALL_NECESSARY, PrivilegeCheck sets enabled only if that
    // privilege is enabled in the token.
    set.Control = PRIVILEGE_SET_ALL_NECESSARY;
    set.Privilege[0].Luid = shutdown;
    BOOL enabled = FALSE;
    ASSERT_TRUE(PrivilegeCheck(token, &set, &enabled));
    // Closed before the last expectation, so the handle is released whatever enabled holds.
    CloseHandle(token);
    EXPECT_TRUE(enabled);
}

}  // namespace
}  // namespace volten
