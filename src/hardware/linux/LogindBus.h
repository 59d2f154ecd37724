#pragma once
// Calls to systemd-logind's manager on the system bus (DBUS_SYSTEM_BUS_ADDRESS
// is honoured, so tests can point it at a private bus), over a private
// connection per backend that is opened again when the bus went away.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace volten::logind {

extern const QString kService;
extern const QString kPath;
extern const QString kManager;

// A name for a backend's own private connection, unique in the process.
QString NewConnectionName(const char* prefix);
// The named private connection, connected again when the bus went away.
QDBusConnection Bus(const QString& name);
// A blocking call of a manager method; an error message when logind is not there.
QDBusMessage Call(const QString& connection, const QString& method, const QVariantList& args = {});
bool Succeeded(const QDBusMessage& reply);

struct ListedInhibitor {
    QString what;  // ":"-separated: idle, sleep, shutdown, handle-…
    QString who, why, mode;
};
// The object path of the caller's own session (logind's "auto"), else of the
// one XDG_SESSION_ID names; empty when logind names none.
QString OwnSessionPath(const QString& connection);

// ListInhibitors; nothing when it cannot be read.
std::optional<std::vector<ListedInhibitor>> ListInhibitors(const QString& connection);

}  // namespace volten::logind
