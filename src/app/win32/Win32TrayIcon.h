#pragma once
// The notification-area icon of the Windows program: Shell_NotifyIconW with
// the main window as its owner, its menu, the energy report balloons, and
// the icon added again when Explorer restarts (TaskbarCreated).
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "core/Prompts.h"

namespace volten {

class Win32TrayIcon : public Balloons {
public:
    static constexpr UINT kIconId = 20040620;
    static constexpr UINT kCallbackMessage = WM_USER + 888;

    // The menu's items (menu identifiers), in order.
    enum Item : UINT {
        menuAbout = 1,      // 关于(&A)...
        N6,                 // 在线帮助(&H)
        menuUpdate,         // 软件升级(&U)
        pauseHour,          // 暂停节能(&P) > 暂停 1 小时
        pauseTomorrow,      //             > 暂停到明天
        pauseUntilResumed,  //             > 暂停直到恢复
        resume,             // 恢复节能(&R), while paused
        N5,                 // 设置(&S)..., the default item
        N2,                 // 退出(&C)
    };

    struct Handlers {
        std::function<void()> menuAboutClick, N6Click, menuUpdateClick, N5Click, N2Click;
        std::function<void()> pauseHour, pauseTomorrow, pauseUntilResumed, resume;
        std::function<void()> showWindow;    // double click on the icon
        std::function<void()> balloonClick;  // click on a balloon
    };

    explicit Win32TrayIcon(HICON icon);
    ~Win32TrayIcon() override;

    // The window the icon's notifications go to (the main window).
    void SetWindow(HWND window) { window_ = window; }
    void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    void Add();
    void Remove();
    bool Added() const { return added_; }
    // The tip, whether a pause is on (the resume item shows then), and what
    // holds the PC awake, a line each, listed at the menu's top.
    void ShowState(const std::string& tip, bool paused, const std::string& reasons);
    void ShowBalloon(const std::string& title, const std::string& text) override;

    // The main window's messages that belong to the icon; true when handled.
    bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    // Builds the menu as it stands and pops it up at the cursor's x and the
    // top of the taskbar; answers the item picked (0: none), after running it.
    UINT PopupMenu();
    // The menu as it stands, for the caller to destroy (what PopupMenu shows).
    HMENU BuildMenu() const;

    // The icon's place on the screen once the shell tells it.
    std::optional<RECT> Place() const;

private:
    void Notify(DWORD message);
    void Run(UINT item);
    static void Swallow(const std::function<void()>& f);

    HICON icon_;
    HWND window_ = nullptr;
    Handlers handlers_;
    bool added_ = false;
    bool paused_ = false;
    std::wstring tip_;
    std::wstring reasons_;
    UINT taskbarCreated_;
};

}  // namespace volten
