// The message boxes under Wine: a timer of the program fires inside the
// box's own modal loop and presses a button there, as a user would; the box
// answers that button and shows the texts it was given.
#include <gtest/gtest.h>
#include <windows.h>
#undef MessageBox

#include "app/win32/Win32Prompts.h"
#include "app/win32/Win32Timers.h"
#include "config/Utf16.h"

namespace volten {
namespace {

// The open box of this thread: a dialog window ("#32770").
HWND OpenBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) {
            wchar_t cls[16] = {};
            GetClassNameW(window, cls, 16);
            if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string WindowText(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return Utf16ToUtf8(text);
}

struct Seen {
    std::string caption, text;
    bool yes = false, no = false, ok = false;  // the box's buttons
};

// Presses button id on the box once it is open, from a timer that fires in the box's loop.
std::unique_ptr<Timer> PressWhenOpen(Win32TimerService& timers, int id, Seen& seen) {
    return timers.CreateTimer("press", 20, true, [id, &seen] {
        HWND box = OpenBox();
        if (!box) return;
        seen.caption = WindowText(box);
        // The box's text is its static control's (id 0xFFFF).
        seen.text = WindowText(GetDlgItem(box, 0xFFFF));
        seen.yes = GetDlgItem(box, IDYES) != nullptr;
        seen.no = GetDlgItem(box, IDNO) != nullptr;
        seen.ok = GetDlgItem(box, IDOK) != nullptr;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    });
}

TEST(Win32Prompts, AMessageBoxAnswersTheButtonPressedInItsOwnLoop) {
    Win32TimerService timers;
    Win32Prompts prompts("沃腾星");
    const struct {
        unsigned style;
        int press;
    } cases[] = {
        {mb::kYesNo | mb::kIconQuestion | mb::kTopMost, mb::kIdYes},
        {mb::kYesNo | mb::kIconQuestion, mb::kIdNo},
        {mb::kOk | mb::kIconInformation, mb::kIdOk},
    };
    for (const auto& c : cases) {
        Seen seen;
        auto press = PressWhenOpen(timers, c.press, seen);
        EXPECT_EQ(prompts.MessageBox("发现软件的更新版本，现在马上下载升级吗？", "版本更新", c.style), c.press);
        EXPECT_EQ(seen.caption, "版本更新");
        EXPECT_EQ(seen.text, "发现软件的更新版本，现在马上下载升级吗？");
        const bool yesNo = (c.style & mb::kYesNo) != 0;
        EXPECT_EQ(seen.yes, yesNo);
        EXPECT_EQ(seen.no, yesNo);
        EXPECT_EQ(seen.ok, !yesNo);
    }
}

TEST(Win32Prompts, TheErrorBoxHasTheApplicationsTitle) {
    Win32TimerService timers;
    Win32Prompts prompts("沃腾星");
    Seen seen;
    auto press = PressWhenOpen(timers, IDOK, seen);
    prompts.ErrorBox("文件无法写入");
    EXPECT_EQ(seen.caption, "沃腾星");
    EXPECT_EQ(seen.text, "文件无法写入");
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.yes);
}

}  // namespace
}  // namespace volten
