#pragma once
// For tests against python-dbusmock on a bus of their own (Linux build, Qt
// D-Bus): the private bus, and the calls a mock object recorded.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/Child.h"
#include "support/Wait.h"

namespace volten::test {

// The application object Qt D-Bus needs, made once for the test program.
inline void CoreApp(const char* name) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// dbus-daemon on a socket at path, a connection named "test" to it, and the
// variable (DBUS_SYSTEM_BUS_ADDRESS or DBUS_SESSION_BUS_ADDRESS) naming it
// for the code under test; all undone at the end of scope.
class PrivateBus {
public:
    PrivateBus(const std::string& socketPath, const char* variable)
        : address_("unix:path=" + socketPath), variable_(variable) {
        daemon_ = std::make_unique<Child>(
            std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + address_});
        connected_ = WaitFor([&] {
            QDBusConnection::disconnectFromBus("test");
            return QDBusConnection::connectToBus(QString::fromStdString(address_), "test").isConnected();
        });
        ::setenv(variable_, address_.c_str(), 1);
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus("test");
        ::unsetenv(variable_);
    }
    bool Connected() const { return connected_; }
    const std::string& Address() const { return address_; }
    static QDBusConnection Test() { return QDBusConnection("test"); }

private:
    std::string address_;
    const char* variable_;
    std::unique_ptr<Child> daemon_;
    bool connected_ = false;
};

struct MockCall {
    std::string method;
    QVariantList args;  // unwrapped from their variants
};

// What a mock object recorded (its GetCalls reply), in order.
inline std::vector<MockCall> MockCalls(const QDBusMessage& reply) {
    std::vector<MockCall> calls;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return calls;
    const auto arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        quint64 stamp = 0;
        QString method;
        QVariantList args;
        arg.beginStructure();
        arg >> stamp >> method >> args;
        arg.endStructure();
        for (auto& a : args)
            if (a.canConvert<QDBusVariant>()) a = a.value<QDBusVariant>().variant();
        calls.push_back({method.toStdString(), args});
    }
    arg.endArray();
    return calls;
}

}  // namespace volten::test
