/*
 * Supplies a do-nothing backend for each platform interface. Each class here answers with its
 * interface's failure or "unknown" value and changes nothing. Each accessor at the end hands out a
 * single function-local static instance. The members of Platform start on these references, so a
 * port replaces only the members it can serve, and callers never test for null. The instances are
 * built on the first call, an initialization C++ makes safe across threads, and they live until
 * the program exits, so the references stay valid for the whole run.
 */
#include "hardware/Platform.h"

namespace volten {

namespace {

class NoPowerActions final : public PowerActions {
public:
    // 0 is the refusal answer of ExecutePowerAction, so every requested action counts as refused
    // by the system.
    int ExecutePowerAction(int) override { return 0; }
    bool CanStandby() override { return false; }
    bool CanHibernate() override { return false; }
    void LockComputer() override {}
};

class NoPowerStatus final : public PowerStatus {
public:
    // False is also the "unknown" answer, so callers treat the PC as running on mains.
    bool IsBatteryPowered() override { return false; }
};

class NoDisplay final : public Display {
public:
    void TurnMonitorOff() override {}
};

class NoGamma final : public Gamma {
public:
    void SetGammaRamp(const GammaRamp&) override {}
    // SetGammaRamp drops every ramp, so a later read still answers nothing rather than the last
    // ramp set.
    std::optional<GammaRamp> GetGammaRamp() override { return std::nullopt; }
};

class NoBacklight final : public Backlight {
public:
    bool Present() override { return false; }
    // With Present false, every level is refused and none can be read.
    bool SetLevel(int) override { return false; }
    std::optional<int> Level() override { return std::nullopt; }
};

// No mixer: silent, as a missing mixer is for the real backends.
class NoMixer final : public Mixer {
public:
    bool GetMixerMute(std::uint8_t) override { return false; }
    void SetMixerMute(std::uint8_t, bool) override {}
};

class NoIdleTime final : public IdleTime {
public:
    // 0 is the "unknown" answer. CanWatchReturn and WatchIdle keep the base defaults, which are
    // false and no watch, so any caller that waits falls back to polling or its own timer.
    std::uint32_t IdleMilliseconds() override { return 0; }
};

class NoProcesses final : public Processes {
public:
    std::vector<std::string> RunningExecutableNames() override { return {}; }
};

class NoShellOpen final : public ShellOpen {
public:
    bool OpenWithDefaultProgram(const std::string&) override { return false; }
};

class NoDevices final : public DeviceBackend {
public:
    std::vector<DeviceEntry> ListDevices(DeviceKind) override { return {}; }
    // No way to list devices here: every kind is unsupported, not merely absent.
    bool TryListDevices(DeviceKind, std::vector<DeviceEntry>& list) override {
        // The list is emptied even though the call fails, so a caller never keeps entries from an
        // earlier listing.
        list.clear();
        return false;
    }
    bool SetDeviceState(DeviceKind, const DeviceEntry&, DeviceAction) override { return false; }
    std::string MonitorName() override { return {}; }
    std::string DisplayAdapterName() override { return {}; }
};

// No network: every fetch fails at once, so no body is ever handed on.
class NoHttpGet final : public HttpGet {
public:
    // Get accepts every address because no previous fetch is ever running, but it starts nothing.
    // Running stays false, so the next Get is accepted too.
    bool Get(const std::string&) override { return true; }
    bool Running() const override { return false; }
};

class NoHttpClient final : public HttpClient {
public:
    // The limits and the handler are dropped here, so no body can ever reach onBody.
    std::unique_ptr<HttpGet> CreateHttpGet(const HttpLimits&, HttpGet::BodyHandler) override {
        return std::make_unique<NoHttpGet>();
    }
};

class NoComponentNames final : public ComponentNames {
public:
    std::string GetProcessorName() override { return {}; }
    // Any class and property pair answers kUnknownComponent, while the processor name is empty.
    std::string QueryWmiProperty(const std::string&, const std::string&) override { return kUnknownComponent; }
};

class NoAutorun final : public Autorun {
public:
    bool IsAutorunOn() override { return false; }
    void SetAutorun(bool) override {}
};

class NoClockWatch final : public ClockWatch {
public:
    // The callback is dropped and never called.
    void Watch(std::function<void()>) override {}
};

class NoTrayArea final : public TrayArea {
public:
    std::optional<ScreenArea> NotificationArea() override { return std::nullopt; }
};

class NoInhibitors final : public Inhibitors {
public:
    // Watch keeps the base default, which never calls changed.
    std::vector<Inhibitor> Blocking() override { return {}; }
};

class NoFullScreen final : public FullScreen {
public:
    std::optional<std::string> FullScreenWindow() override { return std::nullopt; }
};

class NoSessionLock final : public SessionLock {
public:
    // This answers false at once, as the interface asks of a backend that cannot tell, so callers
    // do not sit through the timeout.
    bool WaitLocked(int) override { return false; }
    void GuardSleeps(bool) override {}
    // The callback is dropped, so no resume is ever reported.
    void WatchResume(std::function<void()>) override {}
};

class NoSoundPlaying final : public SoundPlaying {
public:
    std::vector<SoundStream> Playing() override { return {}; }
};

}  // namespace

// The instance is built on the first call and shared by every later caller.
PowerActions& NullPowerActions() {
    static NoPowerActions backend;
    return backend;
}
PowerStatus& NullPowerStatus() {
    static NoPowerStatus backend;
    return backend;
}
Display& NullDisplay() {
    static NoDisplay backend;
    return backend;
}
Gamma& NullGamma() {
    static NoGamma backend;
    return backend;
}
Backlight& NullBacklight() {
    static NoBacklight backend;
    return backend;
}
Mixer& NullMixer() {
    static NoMixer backend;
    return backend;
}
IdleTime& NullIdleTime() {
    static NoIdleTime backend;
    return backend;
}
Processes& NullProcesses() {
    static NoProcesses backend;
    return backend;
}
ShellOpen& NullShellOpen() {
    static NoShellOpen backend;
    return backend;
}
DeviceBackend& NullDeviceBackend() {
    static NoDevices backend;
    return backend;
}
HttpClient& NullHttpClient() {
    static NoHttpClient backend;
    return backend;
}

ComponentNames& NullComponentNames() {
    static NoComponentNames backend;
    return backend;
}
Autorun& NullAutorun() {
    static NoAutorun backend;
    return backend;
}
ClockWatch& NullClockWatch() {
    static NoClockWatch backend;
    return backend;
}
TrayArea& NullTrayArea() {
    static NoTrayArea backend;
    return backend;
}
Inhibitors& NullInhibitors() {
    static NoInhibitors backend;
    return backend;
}
FullScreen& NullFullScreen() {
    static NoFullScreen backend;
    return backend;
}

SoundPlaying& NullSoundPlaying() {
    static NoSoundPlaying backend;
    return backend;
}
SessionLock& NullSessionLock() {
    static NoSessionLock backend;
    return backend;
}

}  // namespace volten
