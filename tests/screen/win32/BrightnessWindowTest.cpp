// The brightness dialog as a Win32 dialog under Wine: opened with its rules
// over the real settings file in a temporary folder, driven by keys and
// clicks on its own message loop, closed each way it can close.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <functional>

#include "screen/Brightness.h"
#include "screen/BrightnessDialogCases.h"
#include "screen/win32/BrightnessWindow.h"
#include "screen/win32/BrightnessWindowIds.h"
#include "support/DialogDriver.h"
#include "support/RecordingGamma.h"
#include "support/TempDir.h"

namespace volten {
namespace {

using test::DialogDriver;

struct Fixture {
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    test::RecordingGamma screen;
    // Read back from the file as the program reads it (GBK).
    int Stored() const { return IniFile(dir.File("config.dll")).ReadInteger("Monitor", "Brightness", -999); }
    // Opens the dialog, runs the steps on it, answers the level it returned.
    int Run(std::vector<DialogDriver::Step> steps) {
        DialogDriver driver(std::move(steps));
        const int level = RunBrightnessDialog(nullptr, {screen, settings});
        EXPECT_TRUE(driver.Done());
        return level;
    }
};

int Position(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_BRIGHTNESS_TRACK, TBM_GETPOS, 0, 0));
}

TEST(BrightnessWindow, ControlsCaptionsAndTrackBar) {
    Fixture f;
    f.screen.ramp = BrightnessRamp(128);
    f.Run({[](HWND d) {
        wchar_t title[64] = {};
        GetWindowTextW(d, title, 64);
        EXPECT_EQ(std::wstring(title), L"屏幕省电设置");
        EXPECT_EQ(test::Text(d, IDC_BRIGHTNESS_TEXT),
                  "合理的设置屏幕亮度，不仅可以节约电能，延长显示器寿命，而且还可以保护眼睛的视力。");
        EXPECT_EQ(test::Text(d, IDC_BRIGHTNESS_GROUP), "屏幕亮度：");
        EXPECT_EQ(test::Text(d, IDC_BRIGHTNESS_DEFAULT), "默认");
        EXPECT_EQ(test::Text(d, IDOK), "确定");
        HWND track = GetDlgItem(d, IDC_BRIGHTNESS_TRACK);
        EXPECT_EQ(SendMessageW(track, TBM_GETRANGEMIN, 0, 0), 0);
        EXPECT_EQ(SendMessageW(track, TBM_GETRANGEMAX, 0, 0), 256);
        EXPECT_EQ(SendMessageW(track, TBM_GETPAGESIZE, 0, 0), 5);
        // The track bar takes its name from the group's label right before it.
        EXPECT_EQ(GetWindow(track, GW_HWNDPREV), GetDlgItem(d, IDC_BRIGHTNESS_GROUP));
        EXPECT_EQ(GetFocus(), track) << "the track bar has the focus when the dialog opens";
        // "确定" is the default button; the window is fixed in size.
        EXPECT_EQ(LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0)), IDOK);
        EXPECT_FALSE(GetWindowLongPtrW(d, GWL_STYLE) & WS_THICKFRAME);
        RECT client{};
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, 330);
        EXPECT_EQ(client.bottom, 176);
        // The screen can be dimmed: no note.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_BRIGHTNESS_CANNOT_DIM)));
        test::CloseBox(d);
    }});
}

TEST(BrightnessWindow, OpensShowingTheRulesLevel) {
    for (const test::BrightnessOpenCase& c : test::kBrightnessOpenCases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.screen.readable = c.readable;
        f.screen.ramp = BrightnessRamp(test::kBrightnessScreenLevel);
        f.settings.WriteInteger("Monitor", "Brightness", c.stored);
        const int level = f.Run({[&](HWND d) {
            EXPECT_EQ(Position(d), c.shown);
            EXPECT_EQ(f.Stored(), c.stored) << "nothing is stored before the dialog closes";
            // Nothing can dim an unreadable screen: the note says so, reached by Tab.
            HWND note = GetDlgItem(d, IDC_BRIGHTNESS_CANNOT_DIM);
            EXPECT_EQ(IsWindowVisible(note) != FALSE, !c.readable);
            if (!c.readable) {
                EXPECT_EQ(test::Text(d, IDC_BRIGHTNESS_CANNOT_DIM), kCannotDimText);
                EXPECT_TRUE(GetWindowLongPtrW(note, GWL_STYLE) & WS_TABSTOP);
            }
            test::Key(VK_ESCAPE);
        }});
        EXPECT_EQ(level, c.shown);
        EXPECT_EQ(f.Stored(), c.shown);
    }
}

// Keys on the track bar move it; every move is on the screen at once, with
// its tip; "默认" moves it to 128 and applies the neutral ramp once more.
TEST(BrightnessWindow, KeysMoveTheLevelOnTheScreenAndDefaultAppliesNeutral) {
    Fixture f;
    f.screen.ramp = BrightnessRamp(test::kBrightnessScreenLevel);
    std::vector<DialogDriver::Step> steps{[&](HWND) { f.screen.applied.clear(); }};
    std::vector<int> moved;
    for (const test::BrightnessKeyStep& step : test::kBrightnessKeySteps) {
        steps.push_back([step](HWND) {
            test::Key(step.key == test::TrackKey::PageUp ? VK_PRIOR
                      : step.key == test::TrackKey::Left ? VK_LEFT
                                                         : VK_END);
        });
        steps.push_back([&f, step](HWND d) {
            EXPECT_EQ(Position(d), step.position);
            EXPECT_EQ(f.screen.ramp, BrightnessRamp(step.position));
        });
        moved.push_back(step.position);
    }
    steps.push_back([&](HWND d) {
        EXPECT_EQ(f.screen.applied, moved);
        f.screen.applied.clear();
        test::Click(d, IDC_BRIGHTNESS_DEFAULT);
        EXPECT_EQ(Position(d), 128);
        EXPECT_EQ(f.screen.applied, (std::vector<int>{128, 128}));
        f.screen.applied.clear();
        test::Click(d, IDC_BRIGHTNESS_DEFAULT);  // already at 128: only the ramp once more
        EXPECT_EQ(f.screen.applied, (std::vector<int>{128}));
        EXPECT_EQ(f.Stored(), -999);
        test::Click(d, IDOK);
    });
    EXPECT_EQ(f.Run(steps), 128);
    EXPECT_EQ(f.Stored(), 128);
}

// Each way the dialog can end stores the level in force and answers it; the
// program's end (WM_QUIT) is handed on to the loops below.
TEST(BrightnessWindow, TheLevelIsStoredHoweverTheDialogCloses) {
    const std::pair<const char*, std::function<void(HWND)>> ways[] = {
        {"确定 by Enter", [](HWND) { test::Key(VK_RETURN); }},  {"确定 by click", [](HWND d) { test::Click(d, IDOK); }},
        {"close box", [](HWND d) { test::CloseBox(d); }},       {"Escape", [](HWND) { test::Key(VK_ESCAPE); }},
        {"the program ends", [](HWND) { PostQuitMessage(0); }},
    };
    int level = 40;
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        Fixture f;
        f.screen.ramp = BrightnessRamp(128);
        f.settings.WriteInteger("Monitor", "Brightness", 128);
        ++level;
        const int answer = f.Run({[&](HWND d) {
                                      SendDlgItemMessageW(d, IDC_BRIGHTNESS_TRACK, TBM_SETPOS, TRUE, level);
                                      // as the track bar tells its owner of a move
                                      SendMessageW(d, WM_HSCROLL, TB_ENDTRACK,
                                                   reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_BRIGHTNESS_TRACK)));
                                  },
                                  close});
        EXPECT_EQ(answer, level);
        EXPECT_EQ(f.Stored(), level);
        EXPECT_EQ(f.screen.ramp, BrightnessRamp(level)) << "the screen keeps the level";
        EXPECT_EQ(test::TakeQuit(), std::string(name) == "the program ends");
        EXPECT_EQ(DialogDriver::ActiveDialog(), nullptr) << "the window is gone";
    }
}

}  // namespace
}  // namespace volten
