#pragma once
// The session's lock through systemd-logind: its LockedHint (set by the
// desktop's locker) or the screen saver's ActiveChanged(true) says the session
// is locked; a "delay" inhibitor on sleep, held while sleeps are guarded,
// gives the lock time before a sleep others start; PrepareForSleep(false)
// reports the resume.
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "hardware/SessionLock.h"

namespace volten {

class LogindSessionLock : public QObject, public SessionLock {
    Q_OBJECT

public:
    // The longest a sleep others start waits for the lock; logind's own limit
    // (InhibitDelayMaxUSec) may be shorter.
    static constexpr int kGuardLimitMs = 5000;

    LogindSessionLock();
    ~LogindSessionLock() override;

    bool WaitLocked(int timeoutMs) override;
    void GuardSleeps(bool on) override;
    void WatchResume(std::function<void()> resumed) override;

    // Whether a delay inhibitor is held now.
    bool Guarding() const { return delay_.isValid(); }

private Q_SLOTS:
    void PrepareForSleep(bool start);
    void SessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void ScreenSaverActiveChanged(bool active);

private:
    bool LockedHint();
    void TakeDelay();
    void ReleaseDelay();
    // Called when the session may have become locked.
    void MaybeLocked(bool locked);

    QString connectionName_;
    QString sessionPath_;
    bool guard_ = false;
    bool sleeping_ = false;
    QDBusUnixFileDescriptor delay_;
    QTimer guardLimit_;
    std::function<void()> resumed_;
    std::function<void()> onLocked_;  // set while someone waits for the lock
};

}  // namespace volten
