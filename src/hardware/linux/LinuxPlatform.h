#pragma once
// The Linux backends of the platform operations, built and owned together.
#include <memory>
#include <string>

#include "core/Prompts.h"
#include "hardware/Platform.h"

namespace volten {

class LinuxPlatform {
public:
    // prompts and caption serve the mixer's message boxes.
    LinuxPlatform(Prompts& prompts, const std::string& caption);
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    // Pointers to the owned backends, valid while this object lives.
    Platform Get() const;

private:
    std::unique_ptr<PowerActions> power_;
    std::unique_ptr<PowerStatus> powerStatus_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<Gamma> gamma_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<IdleTime> idle_;
    std::unique_ptr<Processes> processes_;
    std::unique_ptr<ShellOpen> shell_;
    std::unique_ptr<DeviceBackend> devices_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<ComponentNames> names_;
    std::unique_ptr<Autorun> autorun_;
};

}  // namespace volten
