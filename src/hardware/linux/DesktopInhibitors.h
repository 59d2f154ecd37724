#pragma once
// What programs asked the desktop session not to do, besides the login
// manager's inhibitors. Three sources, one a desktop:
// - GNOME's session manager (org.gnome.SessionManager): its inhibitors with
//   their flags (logout → shutdown, suspend → sleep, idle → idle);
// - KDE's power management (org.kde.Solid.PowerManagement.PolicyAgent): its
//   list names no policy, so each inhibition blocks idle and sleep;
// - where no program owns org.freedesktop.ScreenSaver (a bare window
//   manager), this program serves it and org.freedesktop.PowerManagement's
//   Inhibit itself, so that browsers and players can ask; an inhibition ends
//   with its UnInhibit by the same caller or when the caller leaves the bus.
// The desktop's portal (org.freedesktop.portal.Inhibit) hands its requests to
// one of these, so they are seen there.
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>

#include "hardware/Inhibitors.h"

namespace volten {

// A desktop's list, read on request and reported changed by its signals.
class DesktopInhibitorList : public QObject, public Inhibitors {
    Q_OBJECT

protected Q_SLOTS:
    void Changed();

protected:
    std::function<void()> changed_;
};

class GnomeSessionInhibitors : public DesktopInhibitorList {
public:
    // GNOME's session manager is on the session bus.
    static bool Available();
    std::vector<Inhibitor> Blocking() override;
    void Watch(std::function<void()> changed) override;
};

class KdePowerInhibitors : public DesktopInhibitorList {
public:
    // KDE's power management is on the session bus.
    static bool Available();
    std::vector<Inhibitor> Blocking() override;
    void Watch(std::function<void()> changed) override;
};

class ScreenSaverInhibitService : public QObject, public Inhibitors {
    Q_OBJECT

public:
    // Nothing on the session bus owns org.freedesktop.ScreenSaver.
    static bool Unclaimed();
    // Takes the names that are free and serves them.
    ScreenSaverInhibitService();
    ~ScreenSaverInhibitService() override;

    std::vector<Inhibitor> Blocking() override;
    void Watch(std::function<void()> changed) override;

    // The calls both interfaces serve; caller is the sender's unique name.
    std::uint32_t Inhibit(const QString& caller, const QString& application, const QString& reason, bool sleep);
    void UnInhibit(const QString& caller, std::uint32_t cookie);
    bool HasInhibit() const { return !held_.empty(); }

private Q_SLOTS:
    void CallerLeft(const QString& caller);

private:
    struct Held {
        QString caller, application, reason;
        bool sleep = false;
    };
    void Report();

    std::map<std::uint32_t, Held> held_;
    std::uint32_t nextCookie_ = 1;
    QDBusServiceWatcher callers_;
    QStringList ownedNames_;
    std::function<void()> changed_;
};

}  // namespace volten
