#pragma once
// The platform operations the rules call, one interface each; the program's
// platform picks a backend for each at start-up (the first of the port's
// candidates that can serve, the do-nothing backend last), tests pass doubles
// or the real backends. Every member starts on a do-nothing backend, so none
// is ever null.
#include "hardware/Autorun.h"
#include "hardware/Backlight.h"
#include "hardware/ClockWatch.h"
#include "hardware/ComponentNames.h"
#include "hardware/DeviceBackend.h"
#include "hardware/Display.h"
#include "hardware/FullScreen.h"
#include "hardware/Gamma.h"
#include "hardware/HttpGet.h"
#include "hardware/IdleTime.h"
#include "hardware/Inhibitors.h"
#include "hardware/Mixer.h"
#include "hardware/PowerActions.h"
#include "hardware/PowerStatus.h"
#include "hardware/Processes.h"
#include "hardware/SessionLock.h"
#include "hardware/SoundPlaying.h"
#include "hardware/ShellOpen.h"
#include "hardware/TrayArea.h"

namespace volten {

// The do-nothing backends: each refuses or answers "unknown" as its interface
// states for failure (no action accepted, not on battery, idle 0, no process,
// no device, nothing opened, nothing fetched, no component name, no autorun,
// no backlight, no clock change, no notification area, no inhibitor, no
// full-screen window, no lock seen, no resume, no sound), and changes nothing.
PowerActions& NullPowerActions();
PowerStatus& NullPowerStatus();
Display& NullDisplay();
Gamma& NullGamma();
Backlight& NullBacklight();
Mixer& NullMixer();
IdleTime& NullIdleTime();
Processes& NullProcesses();
ShellOpen& NullShellOpen();
DeviceBackend& NullDeviceBackend();
HttpClient& NullHttpClient();
ComponentNames& NullComponentNames();
Autorun& NullAutorun();
ClockWatch& NullClockWatch();
TrayArea& NullTrayArea();
Inhibitors& NullInhibitors();
FullScreen& NullFullScreen();
SessionLock& NullSessionLock();
SoundPlaying& NullSoundPlaying();

struct Platform {
    PowerActions* power = &NullPowerActions();
    PowerStatus* powerStatus = &NullPowerStatus();
    Display* display = &NullDisplay();
    Gamma* gamma = &NullGamma();
    Backlight* backlight = &NullBacklight();
    Mixer* mixer = &NullMixer();
    IdleTime* idle = &NullIdleTime();
    Processes* processes = &NullProcesses();
    ShellOpen* shell = &NullShellOpen();
    DeviceBackend* devices = &NullDeviceBackend();
    HttpClient* http = &NullHttpClient();
    ComponentNames* names = &NullComponentNames();
    Autorun* autorun = &NullAutorun();
    ClockWatch* clockWatch = &NullClockWatch();
    TrayArea* trayArea = &NullTrayArea();
    Inhibitors* inhibitors = &NullInhibitors();
    FullScreen* fullScreen = &NullFullScreen();
    SessionLock* sessionLock = &NullSessionLock();
    SoundPlaying* sound = &NullSoundPlaying();
};

}  // namespace volten
