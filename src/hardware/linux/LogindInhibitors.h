#pragma once
// The login manager's block inhibitors (systemd-logind's ListInhibitors), read
// again when its BlockInhibited property changes.
#include <QObject>
#include <QString>
#include <functional>

#include "hardware/Inhibitors.h"

namespace volten {

class LogindInhibitors : public QObject, public Inhibitors {
    Q_OBJECT

public:
    LogindInhibitors();
    ~LogindInhibitors() override;

    std::vector<Inhibitor> Blocking() override;
    void Watch(std::function<void()> changed) override;

private Q_SLOTS:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QString connectionName_;
    std::function<void()> changed_;
};

}  // namespace volten
