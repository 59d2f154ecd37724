#pragma once
// The Windows backends of the platform operations, chosen and owned together
// as on Linux: each port takes the first of its candidates that can serve,
// the do-nothing backend last. The inhibitors stay on the do-nothing backend:
// Windows lists other programs' power requests only to administrators
// (powercfg /requests).
#include <memory>
#include <string>

#include "core/Prompts.h"
#include "hardware/Backends.h"
#include "hardware/Platform.h"

namespace volten {

class Win32Platform {
public:
    // prompts and caption serve the power actions' and the mixer's message boxes.
    Win32Platform(Prompts& prompts, const std::string& caption);
    ~Win32Platform();
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    // Pointers to the chosen backends, valid while this object lives.
    Platform Get() const;

private:
    Chosen<PowerActions> power_;
    Chosen<PowerStatus> powerStatus_;
    Chosen<Display> display_;
    Chosen<Gamma> gamma_;
    Chosen<Mixer> mixer_;
    Chosen<IdleTime> idle_;
    Chosen<Processes> processes_;
    Chosen<ShellOpen> shell_;
    Chosen<DeviceBackend> devices_;
    Chosen<HttpClient> http_;
    Chosen<ComponentNames> names_;
    Chosen<Autorun> autorun_;
    Chosen<ClockWatch> clockWatch_;
    Chosen<TrayArea> trayArea_;
    Chosen<FullScreen> fullScreen_;
};

// The platform the Windows program runs on.
std::unique_ptr<Win32Platform> MakeWin32Platform(Prompts& prompts, const std::string& caption);

}  // namespace volten
