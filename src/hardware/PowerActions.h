#pragma once

namespace volten {

// Power action codes.
enum PowerActionCode : int {
    paLogOff = 1,
    paReboot = 2,
    paShutdown = 3,       // safe: applications may refuse
    paForceShutdown = 4,  // forced
    paStandby = 5,
    paHibernate = 6,
};

class PowerActions {
public:
    virtual ~PowerActions() = default;
    // Requests the action; non-zero when the system accepted the request, 0 when
    // it refused (an application blocking a safe shutdown included).
    virtual int ExecutePowerAction(int code) = 0;
    virtual bool CanStandby() = 0;
    virtual bool CanHibernate() = 0;
    // Locks the session so that the user must sign in again.
    virtual void LockComputer() = 0;
};

}  // namespace volten
