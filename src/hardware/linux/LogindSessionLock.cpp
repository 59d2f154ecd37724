/*
 * Tracks whether the session is locked, and holds a logind sleep delay so the lock can land before
 * suspend. The constructor finds the session path once and subscribes to PrepareForSleep, the
 * session's PropertiesChanged and the screen saver's ActiveChanged. Every lock report goes through
 * MaybeLocked, which wakes WaitLocked and, during a sleep, drops the delay. PrepareForSleep(true)
 * asks the session to lock and arms guardLimit_ as a fallback release; PrepareForSleep(false)
 * takes the delay again and reports the resume.
 */
#include "hardware/linux/LogindSessionLock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <algorithm>

#include "hardware/linux/LogindBus.h"
#include "hardware/linux/SessionBus.h"

namespace volten {
namespace {

const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// What the delay inhibitor tells whoever lists them.
const QString kWho = QStringLiteral("沃腾星");
const QString kWhy = QStringLiteral("睡眠前锁定屏幕");
// Released this long before logind's own limit runs out.
constexpr int kMarginMs = 500;

QVariant Property(const QString& connection, const QString& path, const QString& interface, const QString& name) {
    QDBusMessage msg = QDBusMessage::createMethodCall(logind::kService, path, kProperties, QStringLiteral("Get"));
    msg.setArguments({interface, name});
    // The call waits at most 2000 ms; any failure yields an invalid QVariant, which LockedHint
    // reads as false.
    const QDBusMessage reply = logind::Bus(connection).call(msg, QDBus::Block, 2000);
    if (!logind::Succeeded(reply) || reply.arguments().isEmpty()) return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant();
}

}  // namespace

LogindSessionLock::LogindSessionLock() : connectionName_(logind::NewConnectionName("volten-lock")) {
    guardLimit_.setSingleShot(true);
    connect(&guardLimit_, &QTimer::timeout, this, [this] { ReleaseDelay(); });
    // The path is found only once; when it is empty, no session watch is made, LockedHint stays
    // false and WaitLocked returns false at once.
    sessionPath_ = logind::OwnSessionPath(connectionName_);

    QDBusConnection bus = logind::Bus(connectionName_);
    bus.connect(logind::kService, logind::kPath, logind::kManager, QStringLiteral("PrepareForSleep"), this,
                SLOT(PrepareForSleep(bool)));
    if (!sessionPath_.isEmpty())
        bus.connect(logind::kService, sessionPath_, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(SessionPropertiesChanged(QString, QVariantMap, QStringList)));
    if (SessionBusKnown())
        QDBusConnection::sessionBus().connect(QString(), QString(), QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("ActiveChanged"), this,
                                              SLOT(ScreenSaverActiveChanged(bool)));
}

LogindSessionLock::~LogindSessionLock() {
    ReleaseDelay();
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool LogindSessionLock::LockedHint() {
    return !sessionPath_.isEmpty() &&
           Property(connectionName_, sessionPath_, kSession, QStringLiteral("LockedHint")).toBool();
}

bool LogindSessionLock::WaitLocked(int timeoutMs) {
    if (sessionPath_.isEmpty()) return false;
    if (LockedHint()) return true;
    QEventLoop loop;
    bool locked = false;
    // The current waiter's hook is set aside and put back after the loop, so a nested wait leaves
    // the outer one's hook in place; the lambda's references to loop and locked are gone by then.
    const auto outer = std::move(onLocked_);
    onLocked_ = [&] {
        locked = true;
        loop.quit();
    };
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    onLocked_ = outer;
    // A last LockedHint read catches a lock that came just as the timeout ended.
    return locked || LockedHint();
}

void LogindSessionLock::GuardSleeps(bool on) {
    guard_ = on;
    // While a sleep is underway the delay is not taken here; PrepareForSleep(false) takes it at
    // resume because guard_ is set.
    if (on && !sleeping_)
        TakeDelay();
    else if (!on)
        ReleaseDelay();
}

void LogindSessionLock::WatchResume(std::function<void()> resumed) {
    resumed_ = std::move(resumed);
}

void LogindSessionLock::TakeDelay() {
    // When a delay is already held, a second Inhibit would open another inhibitor.
    if (delay_.isValid()) return;
    const QDBusMessage reply = logind::Call(connectionName_, QStringLiteral("Inhibit"),
                                            {QStringLiteral("sleep"), kWho, kWhy, QStringLiteral("delay")});
    if (logind::Succeeded(reply) && !reply.arguments().isEmpty())
        delay_ = reply.arguments().at(0).value<QDBusUnixFileDescriptor>();
}

void LogindSessionLock::ReleaseDelay() {
    guardLimit_.stop();
    // Closing the descriptor ends the inhibitor.
    delay_ = QDBusUnixFileDescriptor();
}

void LogindSessionLock::PrepareForSleep(bool start) {
    sleeping_ = start;
    if (!start) {
        guardLimit_.stop();
        if (guard_) TakeDelay();
        if (resumed_) resumed_();
        return;
    }
    // Only a held delay leads to the lock request and the fallback timer.
    if (!delay_.isValid()) return;
    if (!sessionPath_.isEmpty()) {
        const QDBusMessage lock = QDBusMessage::createMethodCall(logind::kService, sessionPath_, kSession,
                                                                 QStringLiteral("Lock"));
        logind::Bus(connectionName_).call(lock, QDBus::Block, 2000);
    }
    if (LockedHint()) {
        ReleaseDelay();
        return;
    }
    // Never past logind's own limit, after which it sleeps anyway.
    int limitMs = kGuardLimitMs;
    const QVariant max = Property(connectionName_, logind::kPath, logind::kManager, QStringLiteral("InhibitDelayMaxUSec"));
    // The value is turned from microseconds into ms and capped at kGuardLimitMs: 2,000,000 us
    // gives 2000 ms and a 1500 ms timer, while 10,000,000 us stays at 5000 and gives 4500.
    if (max.isValid()) limitMs = static_cast<int>(std::min<qulonglong>(limitMs, max.toULongLong() / 1000));
    guardLimit_.start(std::max(0, limitMs - kMarginMs));
}

void LogindSessionLock::SessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                                 const QStringList& invalidated) {
    if (interface != kSession) return;
    if (changed.contains(QStringLiteral("LockedHint")))
        MaybeLocked(changed.value(QStringLiteral("LockedHint")).toBool());
    else if (invalidated.contains(QStringLiteral("LockedHint")))
        MaybeLocked(LockedHint());
}

void LogindSessionLock::ScreenSaverActiveChanged(bool active) {
    MaybeLocked(active);
}

void LogindSessionLock::MaybeLocked(bool locked) {
    if (!locked) return;
    if (onLocked_) onLocked_();
    // A lock that comes during sleep preparation ends the delay at once, so logind can sleep
    // before guardLimit_ runs out.
    if (sleeping_) ReleaseDelay();
}

}  // namespace volten
