/*
 * Tray helpers that need no toolkit: balloon texts cut by GBK byte count, the taskbar's height and
 * the menu's position from screen geometry, the help address and the tip.
 */
#include "app/TrayRules.h"

#include "config/Gbk.h"

namespace volten {

// Converting to GBK first makes the prefix count GBK bytes rather than UTF-8 ones, and converting
// back answers in UTF-8.
BalloonText CutBalloon(const std::string& title, const std::string& text) {
    return {GbkToUtf8(GbkPrefix(Utf8ToGbk(title), kBalloonTitleBytes)),
            GbkToUtf8(GbkPrefix(Utf8ToGbk(text), kBalloonTextBytes))};
}

// For example, a 1920 x 1080 screen with 1920 x 1040 available gives 40, and with 1860 x 1080
// available it gives 1080.
int TaskbarHeight(const ScreenRect& screen, const ScreenRect& available) {
    if (available.width < screen.width) return screen.height;
    if (available.height < screen.height) return screen.height - available.height;
    return 0;
}

void TrayMenuPosition(int cursorX, const ScreenRect& screen, const ScreenRect& available, int& x, int& y) {
    x = cursorX;
    y = screen.y + screen.height - TaskbarHeight(screen, available);
}

std::string HelpPageUrl(const std::string& server) {
    std::string s = server;
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s + "/help/";
}

std::string TrayTip(const MainView& view) {
    return view.awakeReasons.empty() ? std::string(kTrayTip) : std::string(kTrayTip) + "\n" + view.awakeReasons;
}

}  // namespace volten
