#pragma once
// Power actions, standby and hibernate availability and the workstation lock
// through the Windows calls: ExitWindowsEx after the shutdown privilege is
// enabled in the process token, SetSuspendState, IsPwrSuspendAllowed and
// IsPwrHibernateAllowed (powrprof), LockWorkStation. The calls go through
// PowerCalls, so tests record them instead of ending the session.
#include <string>

#include "core/Prompts.h"
#include "hardware/PowerActions.h"

namespace volten {

// The step of enabling the shutdown privilege that failed, if any.
enum class PrivilegeStep { kOk, kOpenProcessToken, kLookupPrivilegeValue, kAdjustTokenPrivileges };

// The system calls behind Win32Power, one method each.
class PowerCalls {
public:
    virtual ~PowerCalls() = default;
    // Enables SE_SHUTDOWN_NAME in this process's token; the first step that failed.
    virtual PrivilegeStep EnableShutdownPrivilege() = 0;
    // ExitWindowsEx with the flags and reason 0; non-zero when accepted.
    virtual int RequestExit(unsigned flags) = 0;
    // SetSuspendState: hibernate or standby, forced, wake events kept; non-zero when accepted.
    virtual int Suspend(bool hibernate) = 0;
    // IsPwrSuspendAllowed / IsPwrHibernateAllowed; false when powrprof lacks them.
    virtual bool SuspendAllowed() = 0;
    virtual bool HibernateAllowed() = 0;
    virtual void LockWorkStation() = 0;
};

// The real calls.
PowerCalls& SystemPowerCalls();

class Win32Power : public PowerActions {
public:
    // prompts shows the privilege step's failures.
    explicit Win32Power(Prompts& prompts, PowerCalls& calls = SystemPowerCalls());
    // 1 log off, 2 reboot, 3 shutdown with power-off that applications may
    // refuse, 4 forced shutdown with power-off (each after the shutdown
    // privilege is enabled), 5 forced standby, 6 forced hibernation. 0 when
    // the privilege step failed (its box shown, nothing requested) or the
    // system refused; an unknown code requests nothing and answers 0.
    int ExecutePowerAction(int code) override;
    bool CanStandby() override;
    bool CanHibernate() override;
    void LockComputer() override;

private:
    Prompts& prompts_;
    PowerCalls& calls_;
};

}  // namespace volten
