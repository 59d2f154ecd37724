/*
 * Chooses and owns one backend per platform port on Linux, based on a session kind read once from
 * the environment. Each port is built through Backends: candidates are tried in the order added,
 * each guarded by a test that may check the session or probe the system. Choose keeps the first
 * candidate whose test passes, or else the do-nothing port passed in. Get hands out the chosen
 * ports as plain pointers, so this object must outlive every user of the Platform it returns.
 */
#include "hardware/linux/LinuxPlatform.h"

#include <cstdlib>

#include "hardware/InhibitorsUnion.h"
#include "hardware/linux/AlsaMixer.h"
#include "hardware/linux/DesktopInhibitors.h"
#include "hardware/linux/FetcherHttp.h"
#include "hardware/linux/KdeDpms.h"
#include "hardware/linux/LogindBacklight.h"
#include "hardware/linux/LogindInhibitors.h"
#include "hardware/linux/LogindPower.h"
#include "hardware/linux/LogindSessionLock.h"
#include "hardware/linux/MutterDisplay.h"
#include "hardware/linux/MutterIdle.h"
#include "hardware/linux/ProcProcesses.h"
#include "hardware/linux/PulseLibrary.h"
#include "hardware/linux/PulseSound.h"
#include "hardware/linux/RandrGamma.h"
#include "hardware/linux/SysfsComponentNames.h"
#include "hardware/linux/SysfsPowerStatus.h"
#include "hardware/linux/TimerfdClockWatch.h"
#include "hardware/linux/UdevDevices.h"
#include "hardware/linux/WaylandIdle.h"
#include "hardware/linux/WlrGamma.h"
#include "hardware/linux/WlrOutputPower.h"
#include "hardware/linux/X11Display.h"
#include "hardware/linux/X11FullScreen.h"
#include "hardware/linux/X11Idle.h"
#include "hardware/linux/X11TrayArea.h"
#include "hardware/linux/XdgAutorun.h"
#include "hardware/linux/XdgShellOpen.h"

namespace volten {
namespace {

// The fixed user-agent of the program's requests.
constexpr const char* kUserAgent = "Volten/1.0 (20081203)";

// The variable must be set and non-empty: an exported but empty DISPLAY counts as absent.
bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// A backend that needs nothing of the session but its own constructor.
template <class Port, class Backend, class... Args>
Chosen<Port> Only(Port& doNothing, Args&&... args) {
    // The arguments are captured by reference and used by Choose within the same expression,
    // before the caller's arguments go out of scope.
    return Backends<Port>(doNothing)
        .Add(Always, [&] { return std::make_unique<Backend>(std::forward<Args>(args)...); })
        .Choose();
}

}  // namespace

Session Session::FromEnvironment() {
    Session s;
    s.xServer = Named("DISPLAY");
    // WAYLAND_DISPLAY wins. With both variables set, the kind is Wayland and xServer is still
    // true, so the candidates gated on an X server can still be chosen.
    if (Named("WAYLAND_DISPLAY"))
        s.kind = Kind::kWayland;
    else if (s.xServer)
        s.kind = Kind::kX11;
    return s;
}

LinuxPlatform::LinuxPlatform(Prompts& prompts, const std::string& caption) : session_(Session::FromEnvironment()) {
    // Each lambda captures a copy of the session, so every candidate test reads the same fixed
    // values.
    const Session s = session_;
    const auto xServer = [s] { return s.xServer; };
    // In a Wayland session the X server sees only the input that goes to X
    // windows: its counter would call a busy user idle.
    const auto x11Session = [s] { return s.kind == Session::Kind::kX11; };

    // Ports with a single real candidate go through Only, with the do-nothing port as the
    // fallback.
    power_ = Only<PowerActions, LogindPower>(NullPowerActions());
    powerStatus_ = Only<PowerStatus, SysfsPowerStatus>(NullPowerStatus());
    // Display candidates run in this order: wlroots output power, KWin's DPMS, then Mutter, each
    // only in a Wayland session whose compositor offers it. X11Display comes last and is gated
    // only on an X server being named.
    const auto wayland = [s] { return s.kind == Session::Kind::kWayland; };
    // Xwayland's DPMS does not reach a Wayland compositor's outputs.
    display_ = Backends<Display>(NullDisplay())
                   .Add([=] { return wayland() && WlrOutputPower::Available(); },
                        [] { return std::make_unique<WlrOutputPower>(); })
                   .Add([=] { return wayland() && KdeDpms::Available(); }, [] { return std::make_unique<KdeDpms>(); })
                   .Add([=] { return wayland() && MutterDisplay::Available(); },
                        [] { return std::make_unique<MutterDisplay>(); })
                   .Add(xServer, [] { return std::make_unique<X11Display>(); })
                   .Choose();
    // Xwayland's ramps do not reach a Wayland compositor's outputs.
    gamma_ = Backends<Gamma>(NullGamma())
                 .Add([=] { return wayland() && WlrGamma::Available(); }, [] { return std::make_unique<WlrGamma>(); })
                 .Add(x11Session, [] { return std::make_unique<RandrGamma>(); })
                 .Choose();
    // The backlight depends only on whether a sysfs device qualifies, not on the session kind.
    backlight_ = Backends<Backlight>(NullBacklight())
                     .Add(LogindBacklight::Available, [] { return std::make_unique<LogindBacklight>(); })
                     .Choose();
    mixer_ = Only<Mixer, AlsaMixer>(NullMixer(), prompts, caption);
    // X11Idle is listed first, but its test is false in a Wayland session, so there the Wayland
    // protocol backend and then Mutter's are tried.
    idle_ =
        Backends<IdleTime>(NullIdleTime())
            .Add(x11Session, [] { return std::make_unique<X11Idle>(); })
            .Add([=] { return wayland() && WaylandIdle::Available(); }, [] { return std::make_unique<WaylandIdle>(); })
            .Add([=] { return wayland() && MutterIdle::Available(); }, [] { return std::make_unique<MutterIdle>(); })
            .Choose();
    processes_ = Only<Processes, ProcProcesses>(NullProcesses());
    shell_ = Only<ShellOpen, XdgShellOpen>(NullShellOpen());
    devices_ = Only<DeviceBackend, UdevDevices>(NullDeviceBackend());
    http_ = Only<HttpClient, FetcherHttp>(NullHttpClient(), kUserAgent, std::string(), FetcherBeside());
    names_ = Only<ComponentNames, SysfsComponentNames>(NullComponentNames());
    autorun_ = Only<Autorun, XdgAutorun>(NullAutorun());
    clockWatch_ = Only<ClockWatch, TimerfdClockWatch>(NullClockWatch());
    // The tray area is gated on an X server alone, so it can also serve in a Wayland session where
    // DISPLAY is set.
    trayArea_ =
        Backends<TrayArea>(NullTrayArea()).Add(xServer, [] { return std::make_unique<X11TrayArea>(); }).Choose();
    logindInhibitors_ = Only<Inhibitors, LogindInhibitors>(NullInhibitors());
    // The desktop candidates run in this order: GnomeSessionInhibitors, KdePowerInhibitors, then
    // ScreenSaverInhibitService when its Unclaimed test passes.
    desktopInhibitors_ =
        Backends<Inhibitors>(NullInhibitors())
            .Add(GnomeSessionInhibitors::Available, [] { return std::make_unique<GnomeSessionInhibitors>(); })
            .Add(KdePowerInhibitors::Available, [] { return std::make_unique<KdePowerInhibitors>(); })
            .Add(ScreenSaverInhibitService::Unclaimed, [] { return std::make_unique<ScreenSaverInhibitService>(); })
            .Choose();
    // The union reads both chosen ports through raw pointers. inhibitors_ is declared after both
    // members, so it is destroyed before them.
    inhibitors_ =
        std::make_unique<InhibitorsUnion>(std::vector<Inhibitors*>{logindInhibitors_.port, desktopInhibitors_.port});
    fullScreen_ = Backends<FullScreen>(NullFullScreen())
                      .Add(x11Session, [] { return std::make_unique<X11FullScreen>(); })
                      .Choose();
    sessionLock_ = Only<SessionLock, LogindSessionLock>(NullSessionLock());
    // PulseSound is tried only when LoadPulseLibrary returns true.
    sound_ = Backends<SoundPlaying>(NullSoundPlaying())
                 .Add(LoadPulseLibrary, [] { return std::make_unique<PulseSound>(); })
                 .Choose();
}

LinuxPlatform::~LinuxPlatform() = default;

// Copies the pointer of each chosen port. inhibitors points to the union rather than to either
// source.
Platform LinuxPlatform::Get() const {
    Platform p;
    p.power = power_.port;
    p.powerStatus = powerStatus_.port;
    p.display = display_.port;
    p.gamma = gamma_.port;
    p.backlight = backlight_.port;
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
    p.inhibitors = inhibitors_.get();
    p.fullScreen = fullScreen_.port;
    p.sessionLock = sessionLock_.port;
    p.sound = sound_.port;
    return p;
}

}  // namespace volten
