// The Windows main window over a real MainState (on a virtual loop) under
// Wine: every control the keyboard reaches is named, Enter and Space press
// what has the focus, the panels swap with the focus following, a plan
// button's click reaches the rules, and the close box only hides.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/MainState.h"
#include "app/win32/Win32MainForm.h"
#include "app/win32/Win32TrayIcon.h"
#include "config/Utf16.h"
#include "core/VirtualTime.h"
#include "support/RecordingUi.h"
#include "support/ScriptedIdle.h"
#include "support/TempDir.h"
#include "tasks/VirtualCountdown.h"
#include "ui/win32/ArtPicture.h"

namespace volten {
namespace {

std::string Text(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return Utf16ToUtf8(text);
}

// The names of the controls Tab reaches, in order, from the plan buttons
// (one stop for the group, at the checked one: the arrows move in it).
std::vector<std::string> TabCycle(HWND form, HWND first) {
    std::vector<std::string> names;
    for (HWND w = first; w; w = GetNextDlgTabItem(form, w, FALSE)) {
        names.push_back(Text(w));
        if (GetNextDlgTabItem(form, w, FALSE) == first || names.size() > 40) break;
    }
    return names;
}

// A key as the program's loop hands it over: through the window's keyboard navigation.
void Key(HWND form, WPARAM key) {
    MSG msg{};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    if (!IsDialogMessageW(form, &msg)) DispatchMessageW(&msg);
    msg.message = WM_KEYUP;
    if (!IsDialogMessageW(form, &msg)) DispatchMessageW(&msg);
}

struct FormRig {
    FormRig() : loop(45000.0), idle(loop), countdown(loop, idle), tray(nullptr) {
        platform.idle = &idle;
        state = std::make_unique<MainState>(MainPorts{loop, loop, ui, ui, countdown, platform}, dir.Path());
        form = std::make_unique<Win32MainForm>(*state, tray, Win32MainForm::Dialogs{});
        state->FormCreate();
    }
    win32::GdiplusSession gdiplus;
    test::TempDir dir;
    VirtualTime loop;
    test::ScriptedIdle idle;
    test::RecordingUi ui;
    VirtualCountdownPrompt countdown;
    Platform platform;
    Win32TrayIcon tray;
    std::unique_ptr<MainState> state;
    std::unique_ptr<Win32MainForm> form;
};

TEST(Win32MainForm, TheKeyboardReachesEveryNamedControlOfThePanelInFront) {
    FormRig rig;
    HWND main = rig.form->Handle();
    ShowWindow(main, SW_SHOW);
    // The notice line reads as the notice and its address.
    const std::string notice = Text(rig.form->Item(Win32MainForm::lblAD));
    EXPECT_EQ(notice.rfind("欢迎使用沃腾星", 0), 0u) << notice;
    HWND plan = rig.form->Item(Win32MainForm::rbUseDefined);
    EXPECT_EQ(TabCycle(main, plan), (std::vector<std::string>{"用户自定义节能方案", "省电设置", "节能记录", notice}));

    // The figures are named by the words around them (no settings file: the
    // user-defined plan's 10, 15 and standby).
    EXPECT_EQ(Text(rig.form->Item(Win32MainForm::lblCloseMonitor)), "空闲 10 分钟后关闭显示器进行节能");
    EXPECT_EQ(Text(rig.form->Item(Win32MainForm::lblCloseWindows)), "空闲 15 分钟后进入计算机待机节能");
    EXPECT_EQ(Text(rig.form->Item(Win32MainForm::lblWatt)), "节约电能 0.0000 度");

    // Enter on the settings tab brings the settings panel; the focus, which
    // was on the tab that went out of sight, goes to the other tab.
    SetFocus(rig.form->Item(Win32MainForm::TntLabel5));
    Key(main, VK_RETURN);
    EXPECT_TRUE(rig.state->View().settingsPanelInFront);
    EXPECT_TRUE(IsWindowVisible(rig.form->Item(Win32MainForm::Panel2)));
    EXPECT_FALSE(IsWindowVisible(rig.form->Item(Win32MainForm::Panel1)));
    EXPECT_EQ(GetFocus(), rig.form->Item(Win32MainForm::TntLabel6));
    EXPECT_EQ(TabCycle(main, plan), (std::vector<std::string>{"用户自定义节能方案", "基本状态", "常规设置", "常规设置",
                                                              "屏幕省电设置", "屏幕省电设置", "节能方案设置",
                                                              "节能方案设置", "定 时 器", "定 时 器", notice}));

    // Space on the dashboard's tab brings the dashboard back.
    Key(main, VK_SPACE);
    EXPECT_FALSE(rig.state->View().settingsPanelInFront);
    EXPECT_TRUE(IsWindowVisible(rig.form->Item(Win32MainForm::Panel1)));
    EXPECT_FALSE(IsWindowVisible(rig.form->Item(Win32MainForm::Panel2)));
}

TEST(Win32MainForm, APlanButtonReachesTheRulesAndTheCloseBoxOnlyHides) {
    FormRig rig;
    HWND main = rig.form->Handle();
    ShowWindow(main, SW_SHOW);
    const int buttons[] = {Win32MainForm::rbBest, Win32MainForm::rbMiddle, Win32MainForm::rbLess,
                           Win32MainForm::rbUseDefined};
    for (int plan : {0, 2, 1, 3}) {
        SCOPED_TRACE(plan);
        SendMessageW(rig.form->Item(buttons[plan]), BM_CLICK, 0, 0);
        EXPECT_EQ(rig.state->View().checkedPlan, plan);
        // The plan's leave time is what the window names.
        EXPECT_EQ(Text(rig.form->Item(Win32MainForm::lblCloseMonitor)),
                  "空闲 " + std::to_string(rig.state->View().closeMonitorMinutes) + " 分钟后关闭显示器进行节能");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(SendMessageW(rig.form->Item(buttons[i]), BM_GETCHECK, 0, 0),
                      i == plan ? BST_CHECKED : BST_UNCHECKED);
    }
    SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(IsWindowVisible(main));
}

}  // namespace
}  // namespace volten
