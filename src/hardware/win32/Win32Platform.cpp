/*
 * Builds each Windows backend of the platform operations once, at construction, and keeps it for
 * the object's life. Each Chosen field comes from Only, which registers the one Windows backend
 * under the Always condition, with that port's do-nothing backend given to Backends as the
 * fallback. Get copies each field's port pointer into a Platform value, which owns nothing. Only
 * the power actions take the prompts, and only the mixer takes both the prompts and the caption;
 * the HTTP client takes the fixed user-agent.
 */
#include "hardware/win32/Win32Platform.h"

#include "hardware/win32/EndpointMixer.h"
#include "hardware/win32/GdiGamma.h"
#include "hardware/win32/RegistryAutorun.h"
#include "hardware/win32/SetupApiDevices.h"
#include "hardware/win32/ShellExecuteOpen.h"
#include "hardware/win32/ToolhelpProcesses.h"
#include "hardware/win32/Win32ClockWatch.h"
#include "hardware/win32/Win32Display.h"
#include "hardware/win32/Win32FullScreen.h"
#include "hardware/win32/Win32Idle.h"
#include "hardware/win32/Win32Power.h"
#include "hardware/win32/Win32PowerStatus.h"
#include "hardware/win32/Win32TrayArea.h"
#include "hardware/win32/WinHttp.h"
#include "hardware/win32/WmiComponentNames.h"

namespace volten {
namespace {

// The fixed user-agent of the program's requests.
constexpr const char* kUserAgent = "Volten/1.0 (20081203)";

// Every Windows call behind these backends exists on each Windows this build
// runs on: the backend always serves.
template <class Port, class Backend, class... Args>
Chosen<Port> Only(Port& doNothing, Args&&... args) {
    // The factory lambda forwards Only's arguments to the backend's constructor, for example
    // prompts and caption for EndpointMixer.
    return Backends<Port>(doNothing)
        .Add(Always, [&] { return std::make_unique<Backend>(std::forward<Args>(args)...); })
        .Choose();
}

}  // namespace

// Each port is filled independently of the others, so the order of these assignments fixes only
// their construction order.
Win32Platform::Win32Platform(Prompts& prompts, const std::string& caption) {
    // The power actions get the prompts for the box that names a failed privilege step.
    power_ = Only<PowerActions, Win32Power>(NullPowerActions(), prompts);
    powerStatus_ = Only<PowerStatus, Win32PowerStatus>(NullPowerStatus());
    display_ = Only<Display, Win32Display>(NullDisplay());
    gamma_ = Only<Gamma, GdiGamma>(NullGamma());
    mixer_ = Only<Mixer, EndpointMixer>(NullMixer(), prompts, caption);
    idle_ = Only<IdleTime, Win32Idle>(NullIdleTime());
    processes_ = Only<Processes, ToolhelpProcesses>(NullProcesses());
    shell_ = Only<ShellOpen, ShellExecuteOpen>(NullShellOpen());
    devices_ = Only<DeviceBackend, SetupApiDevices>(NullDeviceBackend());
    // Every request of the HTTP backend carries kUserAgent.
    http_ = Only<HttpClient, WinHttp>(NullHttpClient(), kUserAgent);
    names_ = Only<ComponentNames, WmiComponentNames>(NullComponentNames());
    autorun_ = Only<Autorun, RegistryAutorun>(NullAutorun());
    clockWatch_ = Only<ClockWatch, Win32ClockWatch>(NullClockWatch());
    trayArea_ = Only<TrayArea, Win32TrayArea>(NullTrayArea());
    fullScreen_ = Only<FullScreen, Win32FullScreen>(NullFullScreen());
}

// Defined here, where every backend header is included, so the owned backends are complete types
// where they are destroyed.
Win32Platform::~Win32Platform() = default;

// The pointers stay owned by the Chosen members, so a Platform must not outlive this object.
Platform Win32Platform::Get() const {
    Platform p;
    p.power = power_.port;
    p.powerStatus = powerStatus_.port;
    p.display = display_.port;
    p.gamma = gamma_.port;
    p.mixer = mixer_.port;
    p.idle = idle_.port;
    p.processes = processes_.port;
    p.shell = shell_.port;
    p.devices = devices_.port;
    p.http = http_.port;
    p.names = names_.port;
    p.autorun = autorun_.port;
    p.clockWatch = clockWatch_.port;
    p.trayArea = trayArea_.port;
    p.fullScreen = fullScreen_.port;
    return p;
}

std::unique_ptr<Win32Platform> MakeWin32Platform(Prompts& prompts, const std::string& caption) {
    return std::make_unique<Win32Platform>(prompts, caption);
}

}  // namespace volten
