#pragma once
// The Linux backends of the platform operations, chosen and owned together:
// each port takes the first of its candidates that can serve in this session,
// the do-nothing backend last.
#include <memory>
#include <string>

#include "core/Prompts.h"
#include "hardware/Backends.h"
#include "hardware/Platform.h"

namespace volten {

// The desktop session the program runs in, decided once at start-up.
struct Session {
    enum class Kind { kNone, kX11, kWayland };
    // Wayland when WAYLAND_DISPLAY names a compositor, else X11 when DISPLAY
    // names an X server, else none.
    Kind kind = Kind::kNone;
    // DISPLAY names an X server: the X11 session's own, or Xwayland in a
    // Wayland session. The X backends that only act on X windows and the
    // screen (monitor, gamma, tray area) serve wherever there is one.
    bool xServer = false;

    // The session of this process's environment.
    static Session FromEnvironment();
};

class LinuxPlatform {
public:
    // prompts and caption serve the mixer's message boxes.
    LinuxPlatform(Prompts& prompts, const std::string& caption);
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    // The session decided at construction.
    const Session& CurrentSession() const { return session_; }

    // Pointers to the chosen backends, valid while this object lives.
    Platform Get() const;

private:
    Session session_;
    Chosen<PowerActions> power_;
    Chosen<PowerStatus> powerStatus_;
    Chosen<Display> display_;
    Chosen<Gamma> gamma_;
    Chosen<Backlight> backlight_;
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
    // The login manager's inhibitors and the desktop's, read as one.
    Chosen<Inhibitors> logindInhibitors_;
    Chosen<Inhibitors> desktopInhibitors_;
    std::unique_ptr<Inhibitors> inhibitors_;
    Chosen<FullScreen> fullScreen_;
    Chosen<SessionLock> sessionLock_;
    Chosen<SoundPlaying> sound_;
};

}  // namespace volten
