#include "hardware/linux/LinuxPlatform.h"

#include "hardware/linux/AlsaMixer.h"
#include "hardware/linux/CurlHttp.h"
#include "hardware/linux/LogindPower.h"
#include "hardware/linux/ProcProcesses.h"
#include "hardware/linux/SysfsComponentNames.h"
#include "hardware/linux/RandrGamma.h"
#include "hardware/linux/SysfsPowerStatus.h"
#include "hardware/linux/UdevDevices.h"
#include "hardware/linux/X11Display.h"
#include "hardware/linux/X11Idle.h"
#include "hardware/linux/XdgAutorun.h"
#include "hardware/linux/XdgShellOpen.h"

namespace volten {

// The fixed user-agent of the program's requests.
constexpr const char* kUserAgent = "Volten/1.0 (20081203)";

LinuxPlatform::LinuxPlatform(Prompts& prompts, const std::string& caption)
    : power_(std::make_unique<LogindPower>()),
      powerStatus_(std::make_unique<SysfsPowerStatus>()),
      display_(std::make_unique<X11Display>()),
      gamma_(std::make_unique<RandrGamma>()),
      mixer_(std::make_unique<AlsaMixer>(prompts, caption)),
      idle_(std::make_unique<X11Idle>()),
      processes_(std::make_unique<ProcProcesses>()),
      shell_(std::make_unique<XdgShellOpen>()),
      devices_(std::make_unique<UdevDevices>()),
      http_(std::make_unique<CurlHttp>(kUserAgent)),
      names_(std::make_unique<SysfsComponentNames>()),
      autorun_(std::make_unique<XdgAutorun>()) {}

LinuxPlatform::~LinuxPlatform() = default;

Platform LinuxPlatform::Get() const {
    Platform p;
    p.power = power_.get();
    p.powerStatus = powerStatus_.get();
    p.display = display_.get();
    p.gamma = gamma_.get();
    p.mixer = mixer_.get();
    p.idle = idle_.get();
    p.processes = processes_.get();
    p.shell = shell_.get();
    p.devices = devices_.get();
    p.http = http_.get();
    p.names = names_.get();
    p.autorun = autorun_.get();
    return p;
}

}  // namespace volten
