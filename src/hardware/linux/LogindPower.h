#pragma once
// Power actions, standby and hibernate availability and the session lock over
// systemd-logind's D-Bus API on the system bus (DBUS_SYSTEM_BUS_ADDRESS is
// honoured, so tests can point it at a private bus).
#include <QString>

#include "hardware/PowerActions.h"

namespace volten {

class LogindPower : public PowerActions {
public:
    LogindPower();
    ~LogindPower() override;
    LogindPower(const LogindPower&) = delete;
    LogindPower& operator=(const LogindPower&) = delete;

    // 1 terminates the caller's own session, 2 Reboot, 3 PowerOff unless an
    // application holds a shutdown "block" inhibitor, 4 PowerOff whatever the
    // inhibitors (as far as logind lets the user), 5 Suspend, 6 Hibernate.
    // 1 when logind accepted the request; 0 when it refused, a safe shutdown
    // was blocked, or logind is not there.
    int ExecutePowerAction(int code) override;
    // logind's CanSuspend / CanHibernate answer "yes" or "challenge".
    bool CanStandby() override;
    bool CanHibernate() override;
    // Asks logind to lock the caller's session (no helper program is started).
    void LockComputer() override;

private:
    bool ShutdownBlocked();
    bool Allowed(const char* method);

    QString connectionName_;
};

}  // namespace volten
