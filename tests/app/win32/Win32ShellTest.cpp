// The Windows program's tray menu and countdown window under Wine: the menu
// as it stands for the view's state, and the countdown dialog answered by
// each way it can end, acted on from a timer inside its own modal loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/win32/Win32Splash.h"
#include "app/win32/Win32Timers.h"
#include "app/win32/Win32TrayIcon.h"
#include "config/Utf16.h"
#include "support/ScriptedIdle.h"
#include "tasks/win32/CountdownWindow.h"
#include "tasks/win32/TaskWindowsResource.h"
#include "ui/win32/ArtPicture.h"

namespace volten {
namespace {

// One top-level menu entry as the tests compare it; the defaulted equality lets EXPECT_EQ compare
// whole vectors field by field.
struct MenuItem {
    std::string text;  // "-" for a separator, "> text" for a submenu
    UINT id;
    bool enabled;
    bool isDefault;
    bool operator==(const MenuItem&) const = default;
};

// gtest finds this printer by argument-dependent lookup, so a failed comparison prints each entry
// as text, id and only the flags that hold, e.g. {退出(&C), id, default}.
void PrintTo(const MenuItem& m, std::ostream* os) {
    *os << "{" << m.text << ", " << m.id << (m.enabled ? "" : ", disabled") << (m.isDefault ? ", default" : "") << "}";
}

// Reads one menu level in order without descending into submenus; the default is looked up by
// command id (FALSE), so it is matched against wID below.
std::vector<MenuItem> Items(HMENU menu) {
    std::vector<MenuItem> items;
    const UINT defaultId = GetMenuDefaultItem(menu, FALSE, 0);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        // cch is counted in characters and matches the buffer, so a longer menu text would come
        // back cut at 127.
        info.cch = 128;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        // A separator is only a line, and a submenu's identifier is its handle.
        const bool separator = info.fType & MFT_SEPARATOR;
        std::string shown = separator ? "-" : Utf16ToUtf8(text);
        if (info.hSubMenu) shown = "> " + shown;
        // A submenu is reported with id 0, so the expected tables need no handle values.
        const UINT id = info.hSubMenu ? 0 : info.wID;
        // Separators count as enabled whatever their state, and an entry is the default only with
        // a nonzero id, so id-0 lines never match the default id.
        items.push_back({shown, id, separator || !(info.fState & MFS_DISABLED), id != 0 && id == defaultId});
    }
    return items;
}

TEST(Win32TrayIcon, TheMenuShowsTheItemsTheStateCallsFor) {
    using T = Win32TrayIcon;
    // The items every state shows; the pause submenu is the fifth of them, index 4 after any
    // read-only lines.
    const std::vector<MenuItem> head = {{"关于(&A)...", T::menuAbout, true, false},
                                        {"在线帮助(&H)", T::N6, true, false},
                                        {"软件升级(&U)", T::menuUpdate, true, false},
                                        {"-", 0, true, false},
                                        {"> 暂停节能(&P)", 0, true, false}};
    const std::vector<MenuItem> tail = {
        {"设置(&S)...", T::N5, true, true}, {"-", 0, true, false}, {"退出(&C)", T::N2, true, false}};
    const MenuItem resume{"恢复节能(&R)", T::resume, true, false};
    // Each newline-separated line of reasons becomes a disabled line above the items, followed by
    // one separator; only the paused case adds the resume item between head and tail.
    const struct {
        const char* name;
        bool paused;
        std::string reasons;
        std::vector<MenuItem> before;  // read-only lines above the items
        bool resumeShown;
    } cases[] = {
        {"running", false, "", {}, false},
        {"paused", true, "沃腾星：已暂停节能", {{"沃腾星：已暂停节能", 0, false, false}, {"-", 0, true, false}}, true},
        {"held by two programs",
         false,
         "播放器：正在播放\n下载器：正在下载",
         {{"播放器：正在播放", 0, false, false}, {"下载器：正在下载", 0, false, false}, {"-", 0, true, false}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Win32TrayIcon tray(nullptr);
        tray.ShowState("沃腾星(Volten)V1.0", c.paused, c.reasons);
        HMENU menu = tray.BuildMenu();
        // Expected order is read-only lines, head, resume when paused, then tail; so the pause
        // submenu sits at before.size() + 4, e.g. 3 + 4 = 7 for the two-program case.
        std::vector<MenuItem> expected = c.before;
        expected.insert(expected.end(), head.begin(), head.end());
        if (c.resumeShown) expected.push_back(resume);
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(Items(menu), expected);
        // The pause submenu: three lengths, then what a pause costs.
        HMENU pause = GetSubMenu(menu, static_cast<int>(c.before.size()) + 4);
        ASSERT_NE(pause, nullptr);
        const std::vector<MenuItem> pauseItems = {{"暂停 1 小时", T::pauseHour, true, false},
                                                  {"暂停到明天", T::pauseTomorrow, true, false},
                                                  {"暂停直到恢复", T::pauseUntilResumed, true, false},
                                                  {"-", 0, true, false},
                                                  {"暂停期间不关屏、不待机，会多耗电", 0, false, false}};
        EXPECT_EQ(Items(pause), pauseItems);
        // Each case destroys the menu it built before the next case builds its own.
        DestroyMenu(menu);
    }
}

// The countdown dialog of this thread, once shown.
HWND OpenCountdown() {
    // Stops at the first visible window of this thread that has a countdown bar child; nullptr
    // when no such window is shown.
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) {
            if (!GetDlgItem(window, IDC_COUNTDOWN_BAR) || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string Text(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return Utf16ToUtf8(text);
}

TEST(Win32CountdownPrompt, EachWayTheWindowEndsGivesItsAnswer) {
    constexpr int kCode = 5;  // standby
    const struct {
        const char* name;
        // The action gets the prompt and the owner as well as the window, so some cases end the
        // countdown through the prompt and never touch the dialog.
        std::function<void(HWND, Win32CountdownPrompt&, const void* owner)> act;
        int answer;
        bool quitPassedOn;
    } cases[] = {
        {"立即执行", [](HWND w, auto&, auto) { SendDlgItemMessageW(w, IDC_COUNTDOWN_GO, BM_CLICK, 0, 0); }, kCode,
         false},
        {"取  消", [](HWND w, auto&, auto) { SendDlgItemMessageW(w, IDC_COUNTDOWN_CANCEL, BM_CLICK, 0, 0); },
         CountdownPrompt::kCancelled, false},
        {"the close box goes ahead", [](HWND w, auto&, auto) { PostMessageW(w, WM_CLOSE, 0, 0); }, kCode, false},
        {"Esc does nothing, then 取  消",
         [](HWND w, auto&, auto) {
             // In a dialog, Esc arrives as IDCANCEL; the case expects the countdown to go on, so
             // only the click that follows ends it.
             SendMessageW(w, WM_COMMAND, IDCANCEL, 0);
             SendDlgItemMessageW(w, IDC_COUNTDOWN_CANCEL, BM_CLICK, 0, 0);
         },
         CountdownPrompt::kCancelled, false},
        {"its owner cancels it", [](HWND, auto& prompt, auto owner) { prompt.CancelCountdowns(owner); },
         CountdownPrompt::kCancelled, false},
        {"the session ends", [](HWND, auto& prompt, auto) { prompt.CancelAll(); }, CountdownPrompt::kCancelled, false},
        {"the program ends", [](HWND, auto&, auto) { PostQuitMessage(3); }, CountdownPrompt::kCancelled, true},
    };
    // Every case builds a fresh timer service, idle source and prompt, so a cancel-all or quit
    // from one case cannot reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Win32TimerService timers;
        test::ScriptedIdle idle(60000);
        Win32CountdownPrompt prompt(timers, idle);
        const int owner = 0;
        std::string caption, heading, panel;
        bool cancelHasFocus = false;
        bool acted = false;
        // The timer keeps firing every 50 ms inside the dialog's modal loop; acted makes it read
        // the texts and act only once, and it stays idle during the later RunCountdown calls.
        auto act = timers.CreateTimer("act", 50, true, [&] {
            HWND w = OpenCountdown();
            if (!w || acted) return;
            acted = true;
            caption = Text(w);
            heading = Text(GetDlgItem(w, IDC_COUNTDOWN_GROUP));
            panel = Text(GetDlgItem(w, IDC_COUNTDOWN_PANEL));
            cancelHasFocus = GetFocus() == GetDlgItem(w, IDC_COUNTDOWN_CANCEL);
            c.act(w, prompt, &owner);
        });
        CountdownRequest request{"沃腾星 - 定时任务倒计时", "2026-12-13 15:45:00", "计算机进入待机状态"};
        request.actionCode = kCode;
        request.owner = &owner;
        // RunCountdown returns only after the action has ended the dialog, giving the go code,
        // kCancelled or the close-box answer.
        EXPECT_EQ(prompt.RunCountdown(request), c.answer);
        EXPECT_TRUE(acted);
        EXPECT_EQ(caption, "沃腾星 - 定时任务倒计时");
        EXPECT_EQ(heading, "2026-12-13 15:45:00");
        EXPECT_EQ(panel, "计算机进入待机状态");
        EXPECT_TRUE(cancelHasFocus);
        EXPECT_EQ(OpenCountdown(), nullptr);
        MSG msg;
        // Only a WM_QUIT left in this thread's queue is removed; the quit case expects the prompt
        // to pass the quit on with its code 3, and the others expect none.
        const bool quit = PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(quit, c.quitPassedOn);
        if (c.quitPassedOn) {
            EXPECT_EQ(msg.wParam, 3u);
            // Once the program is ending, no countdown is shown: nobody is left to agree.
            EXPECT_EQ(prompt.RunCountdown(request), CountdownPrompt::kCancelled);
        }
        // The timer has already acted, so this answer comes without any input: after CancelAll the
        // prompt refuses further countdowns.
        if (std::string(c.name) == "the session ends")
            EXPECT_EQ(prompt.RunCountdown(request), CountdownPrompt::kCancelled);
    }
}

// The splash or about box of this thread, once shown.
HWND OpenSplash() {
    // The splash and the about box are found by their class name, and only while visible.
    HWND w = FindWindowW(L"TForm8", nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
}

TEST(Win32Splash, TheAboutBoxClosesOnAClickOrKeyAndTheSplashOnlyByItself) {
    win32::GdiplusSession gdiplus;
    const struct {
        const char* name;
        UINT msg;
        WPARAM wp;
    } inputs[] = {{"click", WM_LBUTTONUP, 0},
                  {"Esc", WM_KEYDOWN, VK_ESCAPE},
                  {"Enter", WM_KEYDOWN, VK_RETURN},
                  {"Space", WM_KEYDOWN, VK_SPACE}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.name);
        Win32TimerService timers;
        // The about box: the input closes it at once.
        int sent = 0;
        // The input is posted on every firing while the box is visible, so sent staying at 1 shows
        // the box went away after the first one.
        auto press = timers.CreateTimer("press", 50, true, [&] {
            if (HWND w = OpenSplash()) {
                ++sent;
                PostMessageW(w, in.msg, in.wp, 0);
            }
        });
        RunAboutBox(nullptr, timers, [] { return std::nullopt; });
        EXPECT_EQ(sent, 1);  // closed by the first input it got
        EXPECT_EQ(OpenSplash(), nullptr);
    }
    // The splash: the same input during its two seconds leaves it open; it
    // closes by itself, aimed at the tray's left edge and the screen's bottom.
    Win32TimerService timers;
    // The tray rectangle's left edge becomes the target's trayLeft, while the bottom comes from
    // the screen height, not the rectangle's 768.
    Win32Splash splash(timers, [] { return std::optional<RECT>(RECT{900, 740, 1000, 768}); });
    EXPECT_EQ(splash.target.trayLeft, 900);
    EXPECT_EQ(splash.target.bottom, GetSystemMetrics(SM_CYSCREEN));
    int inputs_sent = 0;
    bool openAfterInput = false;
    // One input per firing, 100 ms apart; the fifth firing finds the splash still open after all
    // four and records that.
    auto press = timers.CreateTimer("press", 100, true, [&] {
        HWND w = OpenSplash();
        if (!w) return;
        if (inputs_sent < 4) {
            PostMessageW(w, inputs[inputs_sent].msg, inputs[inputs_sent].wp, 0);
            ++inputs_sent;
        } else {
            openAfterInput = true;
        }
    });
    // Run returns once the splash has closed by itself, and its window no longer exists.
    splash.Run(nullptr);
    EXPECT_EQ(inputs_sent, 4);
    EXPECT_TRUE(openAfterInput);
    EXPECT_FALSE(IsWindow(splash.Handle()));
}

}  // namespace
}  // namespace volten
