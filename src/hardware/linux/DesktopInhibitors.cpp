/*
 * Reads and serves the desktop's inhibitions over the session D-Bus. The GNOME and KDE readers ask
 * their desktop's service afresh on each Blocking call, and they pass its change signals through
 * the shared Changed slot to the callback that Watch stores. ScreenSaverInhibitService exports two
 * adaptor objects whose calls, tagged with the sender's unique bus name, feed one map keyed by
 * cookie. A watcher drops a caller's entries when it leaves the bus, and each change to the map
 * goes out through Report.
 */
#include "hardware/linux/DesktopInhibitors.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QStringList>

#include "hardware/linux/SessionBus.h"

namespace volten {
namespace {

// A desktop that does not answer within this must not hold up the program.
constexpr int kCallTimeoutMs = 2000;

const QString kGnomeService = QStringLiteral("org.gnome.SessionManager");
const QString kGnomePath = QStringLiteral("/org/gnome/SessionManager");
const QString kGnomeInhibitor = QStringLiteral("org.gnome.SessionManager.Inhibitor");
// GNOME's inhibit flags.
constexpr std::uint32_t kGnomeLogout = 1, kGnomeSuspend = 4, kGnomeIdle = 8;

const QString kKdeService = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");
const QString kKdePath = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPowerManagement = QStringLiteral("org.freedesktop.PowerManagement");
const QString kPowerManagementInhibit = QStringLiteral("org.freedesktop.PowerManagement.Inhibit");

// A blocking call: QDBus::Block waits for the reply without running the event loop, so each call
// may stall the caller for up to kCallTimeoutMs.
QDBusMessage Call(const QString& service, const QString& path, const QString& interface, const QString& method) {
    return QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(service, path, interface, method),
                                              QDBus::Block, kCallTimeoutMs);
}

// An error reply, a timeout or a reply without arguments gives T{}, an empty string or 0, so one
// failed query leaves only that field empty.
template <class T>
T Value(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return T{};
    return reply.arguments().at(0).value<T>();
}

}  // namespace

// ---- GNOME ----

void DesktopInhibitorList::Changed() {
    // Signals that arrive before Watch has stored a callback are dropped.
    if (changed_) changed_();
}

bool GnomeSessionInhibitors::Available() {
    return session::Has(kGnomeService);
}

std::vector<Inhibitor> GnomeSessionInhibitors::Blocking() {
    std::vector<Inhibitor> blocking;
    // The service name doubles as the interface name; a failed call gives the same empty list as
    // no inhibitors.
    const QDBusMessage reply = Call(kGnomeService, kGnomePath, kGnomeService, QStringLiteral("GetInhibitors"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return blocking;
    const auto paths = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    for (const QDBusObjectPath& p : paths) {
        const auto ask = [&](const char* method) {
            return Call(kGnomeService, p.path(), kGnomeInhibitor, QString::fromLatin1(method));
        };
        // Each inhibitor costs three more calls: two inhibitors make seven calls, each with its
        // own timeout. A failed GetFlags gives 0, and that inhibitor is then dropped below.
        const std::uint32_t flags = Value<uint>(ask("GetFlags"));
        // Flags kGnomeSuspend | kGnomeIdle, for example, give idle and sleep but not shutdown;
        // other bits are ignored.
        Inhibitor i{Value<QString>(ask("GetAppId")).toStdString(), Value<QString>(ask("GetReason")).toStdString(),
                    (flags & kGnomeIdle) != 0, (flags & kGnomeSuspend) != 0, (flags & kGnomeLogout) != 0};
        if (i.idle || i.sleep || i.shutdown) blocking.push_back(std::move(i));
    }
    return blocking;
}

void GnomeSessionInhibitors::Watch(std::function<void()> changed) {
    changed_ = std::move(changed);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Both signals go to the inherited Changed slot; Blocking must be called again to see the new
    // list.
    for (const char* signal : {"InhibitorAdded", "InhibitorRemoved"})
        bus.connect(kGnomeService, kGnomePath, kGnomeService, QString::fromLatin1(signal), this, SLOT(Changed()));
}

// ---- KDE ----

bool KdePowerInhibitors::Available() {
    return session::Has(kKdeService);
}

std::vector<Inhibitor> KdePowerInhibitors::Blocking() {
    std::vector<Inhibitor> blocking;
    const QDBusMessage reply = Call(kKdeService, kKdePath, kKdeService, QStringLiteral("ListInhibitions"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return blocking;
    // The reply is an array of structures; from each one, two strings are read as the application
    // and the reason.
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString application, reason;
        list.beginStructure();
        list >> application >> reason;
        list.endStructure();
        blocking.push_back({application.toStdString(), reason.toStdString(), true, true, false});
    }
    list.endArray();
    return blocking;
}

void KdePowerInhibitors::Watch(std::function<void()> changed) {
    changed_ = std::move(changed);
    QDBusConnection::sessionBus().connect(kKdeService, kKdePath, kKdeService, QStringLiteral("InhibitionsChanged"),
                                          this, SLOT(Changed()));
}

// ---- Our own ScreenSaver and PowerManagement inhibit service ----

namespace {

// A D-Bus adaptor. QDBusContext's message() gives the calling sender's unique name, and as a child
// of the service it is deleted with it. ExportScriptableSlots exports only the Q_SCRIPTABLE slots.
class ScreenSaverObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit ScreenSaverObject(ScreenSaverInhibitService& service) : QObject(&service), service_(service) {}

public Q_SLOTS:
    Q_SCRIPTABLE uint Inhibit(const QString& application, const QString& reason) {
        // Screen-saver inhibitions are recorded with sleep false, so they block idle only.
        return service_.Inhibit(message().service(), application, reason, false);
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie) { service_.UnInhibit(message().service(), cookie); }
    // The screen saver of this session is not this program's: it never runs.
    Q_SCRIPTABLE bool GetActive() { return false; }

private:
    ScreenSaverInhibitService& service_;
};

class PowerManagementObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PowerManagement.Inhibit")

public:
    explicit PowerManagementObject(ScreenSaverInhibitService& service) : QObject(&service), service_(service) {}

public Q_SLOTS:
    Q_SCRIPTABLE uint Inhibit(const QString& application, const QString& reason) {
        // Power-management inhibitions are recorded with sleep true, so they block idle and sleep.
        return service_.Inhibit(message().service(), application, reason, true);
    }
    Q_SCRIPTABLE void UnInhibit(uint cookie) { service_.UnInhibit(message().service(), cookie); }
    Q_SCRIPTABLE bool HasInhibit() { return service_.HasInhibit(); }

private:
    ScreenSaverInhibitService& service_;
};

}  // namespace

bool ScreenSaverInhibitService::Unclaimed() {
    return SessionBusKnown() && !session::Has(kScreenSaver);
}

ScreenSaverInhibitService::ScreenSaverInhibitService()
    : callers_(QString(), QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    connect(&callers_, &QDBusServiceWatcher::serviceUnregistered, this, &ScreenSaverInhibitService::CallerLeft);
    auto* screenSaver = new ScreenSaverObject(*this);
    auto* powerManagement = new PowerManagementObject(*this);
    // Browsers and players call either path.
    bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), screenSaver, QDBusConnection::ExportScriptableSlots);
    bus.registerObject(QStringLiteral("/ScreenSaver"), screenSaver, QDBusConnection::ExportScriptableSlots);
    bus.registerObject(QStringLiteral("/org/freedesktop/PowerManagement/Inhibit"), powerManagement,
                       QDBusConnection::ExportScriptableSlots);
    // A name another program holds stays its own.
    for (const QString& name : {kScreenSaver, kPowerManagement}) {
        // DontQueueService makes the request fail at once when the name is owned, and
        // DontAllowReplacement keeps another program from taking it later. Only names actually
        // obtained are recorded, so the destructor releases only those.
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
            name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) ownedNames_ << name;
    }
}

ScreenSaverInhibitService::~ScreenSaverInhibitService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The adaptor objects are not deleted here: as children, they go with this object.
    for (const QString& name : ownedNames_) bus.interface()->unregisterService(name);
    for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver", "/org/freedesktop/PowerManagement/Inhibit"})
        bus.unregisterObject(QString::fromLatin1(path));
}

std::vector<Inhibitor> ScreenSaverInhibitService::Blocking() {
    std::vector<Inhibitor> blocking;
    // The map is ordered by cookie, so the list comes out in cookie order; idle is set for every
    // entry.
    for (const auto& [cookie, h] : held_)
        blocking.push_back({h.application.toStdString(), h.reason.toStdString(), true, h.sleep, false});
    return blocking;
}

void ScreenSaverInhibitService::Watch(std::function<void()> changed) {
    changed_ = std::move(changed);
}

std::uint32_t ScreenSaverInhibitService::Inhibit(const QString& caller, const QString& application,
                                                 const QString& reason, bool sleep) {
    // Cookies are never 0: after 4294967295 the counter wraps, skips 0 and goes on at 1. A new
    // entry overwrites any entry still held under the same cookie.
    const std::uint32_t cookie = nextCookie_++;
    if (nextCookie_ == 0) nextCookie_ = 1;
    held_[cookie] = {caller, application, reason, sleep};
    callers_.addWatchedService(caller);
    // A caller that left before the watch was set is never reported as leaving.
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(caller).value()) {
        // The entry just added is removed and reported at once; the caller still gets its cookie,
        // which then names nothing.
        CallerLeft(caller);
        return cookie;
    }
    Report();
    return cookie;
}

void ScreenSaverInhibitService::UnInhibit(const QString& caller, std::uint32_t cookie) {
    // An unknown cookie is ignored the same way, without a report.
    const auto it = held_.find(cookie);
    // Only the program that holds an inhibition ends it.
    if (it == held_.end() || it->second.caller != caller) return;
    held_.erase(it);
    Report();
}

void ScreenSaverInhibitService::CallerLeft(const QString& caller) {
    // Stops watching the caller, then removes all of its entries. A report goes out only when at
    // least one entry was removed, so a caller that held nothing causes none.
    callers_.removeWatchedService(caller);
    const size_t before = held_.size();
    std::erase_if(held_, [&](const auto& entry) { return entry.second.caller == caller; });
    if (held_.size() != before) Report();
}

void ScreenSaverInhibitService::Report() {
    if (changed_) changed_();
}

}  // namespace volten

#include "DesktopInhibitors.moc"
