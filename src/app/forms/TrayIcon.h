#pragma once
// The notification-area icon with its tip, menu and balloons. On desktops with
// a StatusNotifierItem host Qt speaks that protocol (the menu over DBusMenu),
// elsewhere XEmbed.
#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Prompts.h"
#include "hardware/TrayArea.h"

namespace volten {

class TrayIcon : public Balloons {
public:
    // What the icon's mouse actions and menu items do; set by the main window.
    struct Handlers {
        std::function<void()> menuAboutClick, N6Click, menuUpdateClick, N5Click, N2Click;
        // "暂停节能" for an hour, until tomorrow, until resumed; "恢复节能".
        std::function<void()> pauseHour, pauseTomorrow, pauseUntilResumed, resume;
        std::function<void()> showWindow;    // double click on the icon
        std::function<void()> balloonClick;  // click on a balloon
    };

    TrayIcon();
    ~TrayIcon() override;

    void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    // UpdateTrayIcon with add and delete: the icon with its tip appears or goes.
    void Add();
    void Remove();
    bool Added() const { return added_; }

    // The energy report balloon: title and text cut to what the shell's record
    // holds (63 and 255 bytes of GBK), shown for 3000 ms. Nothing without an icon.
    // The tip (TrayTip), whether a pause is on (the resume item shows then),
    // and what holds the PC awake, a line each: listed at the menu's top.
    void ShowState(const std::string& tip, bool paused, const std::string& reasons);

    void ShowBalloon(const std::string& title, const std::string& text) override;
    // Pops the menu up at the cursor's x and the top of the taskbar (an XEmbed
    // tray's right click, or a host that asks the item for its menu).
    void PopupMenu();

    // The program's place in the tray: the icon once the tray has embedded it,
    // else the notification area's own window (area), in the screen's
    // device-independent pixels; invalid where neither is known.
    QRect Place(TrayArea& area);

    QSystemTrayIcon& Icon() { return *icon_; }
    QMenu& Menu() { return *TntPopupMenu1; }

    // TntPopupMenu1 and its items, in order.
    std::unique_ptr<QMenu> TntPopupMenu1;
    QAction* menuAbout = nullptr;          // 关于(&A)...
    QAction* N6 = nullptr;                 // 在线帮助(&H)
    QAction* menuUpdate = nullptr;         // 软件升级(&U)
    QAction* N8 = nullptr;                 // separator
    QMenu* pauseMenu = nullptr;            // 暂停节能(&P)
    QAction* pauseHour = nullptr;          // 暂停 1 小时
    QAction* pauseTomorrow = nullptr;      // 暂停到明天
    QAction* pauseUntilResumed = nullptr;  // 暂停直到恢复
    QAction* resume = nullptr;             // 恢复节能(&R), while paused
    QAction* N5 = nullptr;                 // 设置(&S)...
    QAction* N1 = nullptr;                 // separator
    QAction* N2 = nullptr;                 // 退出(&C)

private:
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    static void Swallow(const std::function<void()>& f);

    std::unique_ptr<QSystemTrayIcon> icon_;
    Handlers handlers_;
    bool added_ = false;
    QString tip_;
    std::string reasons_;
    std::vector<QAction*> reasonItems_;  // the reasons and their separator, at the menu's top
    // A StatusNotifierItem host sends one "activate" for the primary click and
    // has no double click; XEmbed delivers real double clicks.
    bool notifierHost_ = false;
};

}  // namespace volten
