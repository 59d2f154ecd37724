#pragma once
// The monitors' power in a GNOME Wayland session: GNOME Shell's
// org.gnome.Mutter.DisplayConfig PowerSaveMode. The shell leaves the monitors
// off until someone sets the mode back (its own power daemon does so on
// input), so this backend turns them on at the user's next input, seen by
// the idle monitor.
#include <QString>

#include "hardware/Display.h"
#include "hardware/linux/MutterIdle.h"

namespace volten {

class MutterDisplay : public Display {
public:
    MutterDisplay();
    ~MutterDisplay() override;

    // Whether the session bus has the display configuration and the idle monitor.
    static bool Available();

    // PowerSaveMode 3 (off), then 0 (on) at the next input; needs a running
    // Qt event loop for the return.
    void TurnMonitorOff() override;

private:
    bool SetPowerSaveMode(int mode);

    QString connectionName_;
    MutterIdle idle_;
};

}  // namespace volten
