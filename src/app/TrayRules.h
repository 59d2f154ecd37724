#pragma once
// The tray icon's rules that need no toolkit: the balloon texts as the shell
// takes them, where the menu pops up, and the help page's address.
#include <string>

#include "config/IniFile.h"
#include "core/MainView.h"
#include "power/OptionsSettings.h"

namespace volten {

// The application title: the tray tip and the caption of the error boxes.
inline constexpr const char* kTrayTip = "沃腾星(Volten)V1.0";
inline constexpr const char* kBalloonTitle = "节能报告";
inline constexpr int kBalloonTimeoutMs = 3000;
// Bytes of GBK a balloon holds, without the terminating zero.
inline constexpr std::size_t kBalloonTextBytes = 255;
inline constexpr std::size_t kBalloonTitleBytes = 63;

struct BalloonText {
    std::string title;
    std::string text;
};
// Title and text (UTF-8) cut to what the balloon holds in GBK, never inside a
// character; answered in UTF-8.
BalloonText CutBalloon(const std::string& title, const std::string& text);

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// The taskbar's height from the screen and its available part: a bar at the top
// or bottom is the strip missing from the available height; a bar at the left
// or right is as high as the screen; no bar is 0.
int TaskbarHeight(const ScreenRect& screen, const ScreenRect& available);
// Where the tray menu is asked to pop up: the cursor's x, and y = the screen's
// height less the taskbar's height (screen coordinates of that screen).
void TrayMenuPosition(int cursorX, const ScreenRect& screen, const ScreenRect& available, int& x, int& y);

// The icon's tip: the title, then what holds the PC awake, a line each.
std::string TrayTip(const MainView& view);
// The pause menu's note on what a pause costs.
inline constexpr const char* kPauseNote = "暂停期间不关屏、不待机，会多耗电";

// The online help page on the product web server (ProductWebServer).
std::string HelpPageUrl(const std::string& server);

}  // namespace volten
