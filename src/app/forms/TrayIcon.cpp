/*
 * Builds the tray icon's menu and ties its items and the icon's clicks to the Handlers the main
 * window sets. It also keeps the tip, the resume item and the reason lines in step with ShowState.
 * Each item looks up its handler only when triggered, so SetHandlers may come at any time, and an
 * unset handler does nothing. Add checks for a StatusNotifierItem host on each call, and that
 * check decides whether a single click opens the window.
 */
#include "app/forms/TrayIcon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QScreen>

#include "app/TrayRules.h"
#include "app/forms/Artwork.h"

namespace volten {
namespace {

// Converts Qt's rectangle to the ScreenRect that TrayMenuPosition takes.
ScreenRect ToRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

// True only when the session bus is reachable and a StatusNotifierWatcher is registered on it;
// with no bus, clicks are handled as under XEmbed.
bool StatusNotifierHostPresent() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

}  // namespace

// TntPopupMenu1 is declared before icon_, so the icon, which keeps a pointer to the menu, is
// destroyed before the menu.
TrayIcon::TrayIcon() : TntPopupMenu1(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>()) {
    QMenu& m = *TntPopupMenu1;
    m.setFont(art::UiFont(12));
    // The handler is reached through the member pointer h when the item is triggered, not copied
    // at construction.
    const auto itemOf = [this](QMenu& menu, const char* caption, std::function<void()> Handlers::*h) {
        QAction* a = menu.addAction(QString::fromUtf8(caption));
        QObject::connect(a, &QAction::triggered, a, [this, h] {
            if (handlers_.*h) (handlers_.*h)();
        });
        return a;
    };
    const auto item = [&](const char* caption, std::function<void()> Handlers::*h) { return itemOf(m, caption, h); };
    menuAbout = item("关于(&A)...", &Handlers::menuAboutClick);
    N6 = item("在线帮助(&H)", &Handlers::N6Click);
    menuUpdate = item("软件升级(&U)", &Handlers::menuUpdateClick);
    N8 = m.addSeparator();
    pauseMenu = m.addMenu(QString::fromUtf8("暂停节能(&P)"));
    const auto pauseItem = [&](const char* caption, std::function<void()> Handlers::*h) {
        return itemOf(*pauseMenu, caption, h);
    };
    pauseHour = pauseItem("暂停 1 小时", &Handlers::pauseHour);
    pauseTomorrow = pauseItem("暂停到明天", &Handlers::pauseTomorrow);
    pauseUntilResumed = pauseItem("暂停直到恢复", &Handlers::pauseUntilResumed);
    pauseMenu->addSeparator();
    pauseMenu->addAction(QString::fromUtf8(kPauseNote))->setEnabled(false);
    resume = item("恢复节能(&R)", &Handlers::resume);
    // Stays hidden until ShowState reports a pause.
    resume->setVisible(false);
    N5 = item("设置(&S)...", &Handlers::N5Click);
    N1 = m.addSeparator();
    N2 = item("退出(&C)", &Handlers::N2Click);
    QFont bold = m.font();
    bold.setBold(true);
    N5->setFont(bold);
    // The settings item is shown bold as the menu's default entry.
    m.setDefaultAction(N5);

    icon_->setIcon(art::AppIcon());
    // The icon's own menu: a StatusNotifierItem host reads it over DBusMenu and
    // shows it itself; an XEmbed tray gets it from the right click, where
    // PopupMenu then puts it in its place.
    icon_->setContextMenu(&m);
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason r) { OnActivated(r); });
    QObject::connect(icon_.get(), &QSystemTrayIcon::messageClicked, icon_.get(),
                     [this] { Swallow(handlers_.balloonClick); });
}

TrayIcon::~TrayIcon() = default;

// The icon's own rectangle counts only after Add and once the tray gives a valid one. Otherwise
// the notification area, given in device pixels, is divided by the primary screen's ratio: an area
// at left 2560 with ratio 2 gives x 1280.
QRect TrayIcon::Place(TrayArea& trayArea) {
    const QRect icon = icon_->geometry();
    if (added_ && icon.isValid()) return icon;
    const auto area = trayArea.NotificationArea();
    if (!area) return {};
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return QRect(qRound(area->left / ratio), qRound(area->top / ratio), qRound(area->width / ratio),
                 qRound(area->height / ratio));
}

void TrayIcon::Swallow(const std::function<void()>& f) {
    // The icon's notifications never raise errors to the user.
    try {
        // Only exceptions derived from std::exception are dropped here.
        if (f) f();
    } catch (const std::exception&) {
    }
}

void TrayIcon::Add() {
    notifierHost_ = StatusNotifierHostPresent();
    // Until ShowState has given a tip, the fixed default tip is shown.
    icon_->setToolTip(tip_.isEmpty() ? QString::fromUtf8(kTrayTip) : tip_);
    icon_->show();
    added_ = true;
}

void TrayIcon::ShowState(const std::string& tip, bool paused, const std::string& reasons) {
    tip_ = QString::fromStdString(tip);
    // The tip and the resume item follow every call; the reason items are rebuilt only when the
    // reasons text differs from the last one.
    if (icon_->toolTip() != tip_) icon_->setToolTip(tip_);
    resume->setVisible(paused);
    if (reasons == reasons_) return;
    reasons_ = reasons;
    for (QAction* a : reasonItems_) {
        TntPopupMenu1->removeAction(a);
        delete a;
    }
    reasonItems_.clear();
    if (reasons.empty()) return;
    // Only read: what holds the PC awake, and who asked.
    for (const QString& line : QString::fromStdString(reasons).split(QLatin1Char('\n'))) {
        auto* a = new QAction(line, TntPopupMenu1.get());
        a->setEnabled(false);
        reasonItems_.push_back(a);
    }
    auto* separator = new QAction(TntPopupMenu1.get());
    separator->setSeparator(true);
    reasonItems_.push_back(separator);
    // Inserted before the about item, so the reasons and their separator sit at the very top of
    // the menu.
    TntPopupMenu1->insertActions(menuAbout, {reasonItems_.begin(), reasonItems_.end()});
}

void TrayIcon::Remove() {
    icon_->hide();
    added_ = false;
}

void TrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    if (!added_) return;
    const BalloonText b = CutBalloon(title, text);
    icon_->showMessage(QString::fromStdString(b.title), QString::fromStdString(b.text), QSystemTrayIcon::Information,
                       kBalloonTimeoutMs);
}

void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            Swallow(handlers_.showWindow);
            break;
        case QSystemTrayIcon::Trigger:
            // Only with a StatusNotifierItem host does a single click open the window; under
            // XEmbed it is ignored, and the double click above opens the window.
            if (notifierHost_) Swallow(handlers_.showWindow);
            break;
        case QSystemTrayIcon::Context:
            Swallow([this] { PopupMenu(); });
            break;
        default:
            break;
    }
}

void TrayIcon::PopupMenu() {
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the menu is not shown.
    if (!screen) return;
    int x = 0, y = 0;
    TrayMenuPosition(cursor.x(), ToRect(screen->geometry()), ToRect(screen->availableGeometry()), x, y);
    TntPopupMenu1->popup(QPoint(x, y));
}

}  // namespace volten
