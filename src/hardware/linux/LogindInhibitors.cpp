/*
 * Reports systemd-logind's block-mode inhibitors over a private connection of its own. It also
 * calls back when the manager's BlockInhibited property changes, so the caller can ask Blocking
 * again.
 */
#include "hardware/linux/LogindInhibitors.h"

#include <QStringList>

#include "hardware/linux/LogindBus.h"

namespace volten {

LogindInhibitors::LogindInhibitors() : connectionName_(logind::NewConnectionName("volten-inhibitors")) {}

LogindInhibitors::~LogindInhibitors() {
    QDBusConnection::disconnectFromBus(connectionName_);
}

std::vector<Inhibitor> LogindInhibitors::Blocking() {
    std::vector<Inhibitor> blocking;
    const auto listed = logind::ListInhibitors(connectionName_);
    // An unreadable list yields no inhibitors rather than an error.
    if (!listed) return blocking;
    for (const logind::ListedInhibitor& l : *listed) {
        if (l.mode != QLatin1String("block")) continue;
        const QStringList what = l.what.split(QLatin1Char(':'));
        // what is split on colons, so "sleep:handle-lid-switch" sets only sleep and is kept, while
        // one naming only handle-power-key is dropped.
        Inhibitor i{l.who.toStdString(), l.why.toStdString(), what.contains(QLatin1String("idle")),
                    what.contains(QLatin1String("sleep")), what.contains(QLatin1String("shutdown"))};
        if (i.idle || i.sleep || i.shutdown) blocking.push_back(std::move(i));
    }
    return blocking;
}

void LogindInhibitors::Watch(std::function<void()> changed) {
    changed_ = std::move(changed);
    logind::Bus(connectionName_)
        .connect(logind::kService, logind::kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("PropertiesChanged"), this, SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
}

void LogindInhibitors::PropertiesChanged(const QString& interface, const QVariantMap& changed,
                                         const QStringList& invalidated) {
    if (interface != logind::kManager) return;
    // BlockInhibited may come with its value or only as invalidated; either counts, and the value
    // itself is not read.
    if (!changed.contains(QStringLiteral("BlockInhibited")) && !invalidated.contains(QStringLiteral("BlockInhibited")))
        return;
    if (changed_) changed_();
}

}  // namespace volten
