#include "hardware/linux/LogindPower.h"

#include <QStringList>

#include "hardware/linux/LogindBus.h"

namespace volten {

namespace {

using logind::Call;
using logind::Succeeded;

// logind's name for the caller's own session, or else the user's graphical one.
const QString kOwnSession = QStringLiteral("auto");

}  // namespace

LogindPower::LogindPower() : connectionName_(logind::NewConnectionName("volten-logind")) {}

LogindPower::~LogindPower() {
    QDBusConnection::disconnectFromBus(connectionName_);
}

int LogindPower::ExecutePowerAction(int code) {
    const QVariantList noInteraction{false};
    QDBusMessage reply;
    switch (code) {
        case paLogOff:
            reply = Call(connectionName_, QStringLiteral("TerminateSession"), {kOwnSession});
            break;
        case paReboot:
            reply = Call(connectionName_, QStringLiteral("Reboot"), noInteraction);
            break;
        case paShutdown:
            if (ShutdownBlocked()) return 0;
            reply = Call(connectionName_, QStringLiteral("PowerOff"), noInteraction);
            break;
        case paForceShutdown:
            reply = Call(connectionName_, QStringLiteral("PowerOff"), noInteraction);
            break;
        case paStandby:
            reply = Call(connectionName_, QStringLiteral("Suspend"), noInteraction);
            break;
        case paHibernate:
            reply = Call(connectionName_, QStringLiteral("Hibernate"), noInteraction);
            break;
        default:
            return 0;
    }
    return Succeeded(reply) ? 1 : 0;
}

// logind itself lets a user's own "block" inhibitors pass and root pass them
// all, so the safe shutdown asks first. An inhibitor list that cannot be read
// counts as blocked: a safe shutdown must not go ahead on a guess.
bool LogindPower::ShutdownBlocked() {
    const auto listed = logind::ListInhibitors(connectionName_);
    if (!listed) return true;
    for (const logind::ListedInhibitor& i : *listed)
        if (i.mode == QLatin1String("block") && i.what.split(QLatin1Char(':')).contains(QLatin1String("shutdown")))
            return true;
    return false;
}

bool LogindPower::Allowed(const char* method) {
    const QDBusMessage reply = Call(connectionName_, QString::fromLatin1(method));
    if (!Succeeded(reply) || reply.arguments().isEmpty()) return false;
    const QString answer = reply.arguments().at(0).toString();
    return answer == QLatin1String("yes") || answer == QLatin1String("challenge");
}

bool LogindPower::CanStandby() {
    return Allowed("CanSuspend");
}

bool LogindPower::CanHibernate() {
    return Allowed("CanHibernate");
}

void LogindPower::LockComputer() {
    Call(connectionName_, QStringLiteral("LockSession"), {kOwnSession});
}

}  // namespace volten
