/*
 * Runs the power actions through PowerCalls, whose real methods here wrap the Windows calls one
 * each. ExecutePowerAction maps an action code to ExitWindowsEx flags, enables the shutdown
 * privilege, and then either suspends or requests the exit. A failed privilege step shows a box
 * naming the failed call and requests nothing. SystemPowerCalls hands out one shared instance,
 * which is the constructor's default.
 */
#include "hardware/win32/Win32Power.h"

// clang-format off
#include <windows.h>
#include <powrprof.h>
// clang-format on
// The program's Prompts::MessageBox, not the Windows macro.
#undef MessageBox

namespace volten {
namespace {

class RealPowerCalls final : public PowerCalls {
public:
    PrivilegeStep EnableShutdownPrivilege() override {
        HANDLE token = nullptr;
        // The process token is opened with the rights to adjust and query privileges; a failure
        // here has no handle to close.
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
            return PrivilegeStep::kOpenProcessToken;
        TOKEN_PRIVILEGES privileges{};
        // From here on every return closes the token first.
        if (!LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid)) {
            CloseHandle(token);
            return PrivilegeStep::kLookupPrivilegeValue;
        }
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // The call succeeds when the token lacks the privilege; only the last
        // error (ERROR_NOT_ALL_ASSIGNED) tells.
        SetLastError(ERROR_SUCCESS);
        const BOOL adjusted = AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr);
        const DWORD error = GetLastError();
        // The last error is read before CloseHandle, which could overwrite it.
        CloseHandle(token);
        return adjusted && error == ERROR_SUCCESS ? PrivilegeStep::kOk : PrivilegeStep::kAdjustTokenPrivileges;
    }
    int RequestExit(unsigned flags) override { return ExitWindowsEx(flags, 0) ? 1 : 0; }
    // The second argument forces the suspend, and the third keeps wake events enabled.
    int Suspend(bool hibernate) override { return SetSuspendState(hibernate, TRUE, FALSE) ? 1 : 0; }
    bool SuspendAllowed() override { return IsPwrSuspendAllowed(); }
    bool HibernateAllowed() override { return IsPwrHibernateAllowed(); }
    void LockWorkStation() override { ::LockWorkStation(); }
};

// Returns the text for the failure box; kOk gives an empty string, which the caller never shows.
const char* FailedCall(PrivilegeStep step) {
    switch (step) {
        case PrivilegeStep::kOpenProcessToken:
            return "OpenProcessToken() Failed";
        case PrivilegeStep::kLookupPrivilegeValue:
            return "LookupPrivilegeValue() Failed";
        case PrivilegeStep::kAdjustTokenPrivileges:
            return "AdjustTokenPrivileges() Failed";
        case PrivilegeStep::kOk:
            break;
    }
    return "";
}

}  // namespace

// A function-local static is built on the first call and shared by every caller after it.
PowerCalls& SystemPowerCalls() {
    static RealPowerCalls calls;
    return calls;
}

Win32Power::Win32Power(Prompts& prompts, PowerCalls& calls) : prompts_(prompts), calls_(calls) {}

// Example: paShutdown gives EWX_SHUTDOWN | EWX_POWEROFF. Standby and hibernate leave flags at 0,
// and an unknown code returns 0 before any privilege step.
int Win32Power::ExecutePowerAction(int code) {
    unsigned flags = 0;
    switch (code) {
        case paLogOff:
            flags = EWX_LOGOFF;
            break;
        case paReboot:
            flags = EWX_REBOOT;
            break;
        case paShutdown:
            flags = EWX_SHUTDOWN | EWX_POWEROFF;
            break;
        case paForceShutdown:
            flags = EWX_FORCE | EWX_POWEROFF;
            break;
        case paStandby:
        case paHibernate:
            break;
        default:
            return 0;
    }
    // Every Windows this build runs on is of the NT family: the privilege
    // step always comes first.
    const PrivilegeStep step = calls_.EnableShutdownPrivilege();
    if (step != PrivilegeStep::kOk) {
        prompts_.MessageBox("退出错误：", FailedCall(step), mb::kTopMost | mb::kIconError);
        return 0;
    }
    // paHibernate calls Suspend(true) and paStandby calls Suspend(false); neither uses flags.
    if (code == paStandby || code == paHibernate) return calls_.Suspend(code == paHibernate);
    return calls_.RequestExit(flags);
}

bool Win32Power::CanStandby() {
    return calls_.SuspendAllowed();
}

bool Win32Power::CanHibernate() {
    return calls_.HibernateAllowed();
}

void Win32Power::LockComputer() {
    calls_.LockWorkStation();
}

}  // namespace volten
