#pragma once
// The screen's backlight (/sys/class/backlight) moved through systemd-logind's
// Session.SetBrightness, which lets the session's own user write it without
// root. The user's level is the device's brightness when this backend is made.
#include <QString>
#include <optional>
#include <string>

#include "hardware/Backlight.h"

namespace volten {

class LogindBacklight : public Backlight {
public:
    // Picks the device the desktop itself would move: a firmware interface
    // first, then a platform driver, then a raw one (the graphics driver's).
    LogindBacklight();
    // Gives the user's level back when the backlight still stands where this
    // backend last put it.
    ~LogindBacklight() override;
    LogindBacklight(const LogindBacklight&) = delete;
    LogindBacklight& operator=(const LogindBacklight&) = delete;

    // Whether /sys/class/backlight holds a device with a maximum above 0.
    static bool Available();

    bool Present() override;
    bool SetLevel(int level) override;
    std::optional<int> Level() override;

private:
    bool Write(int value);

    std::string name_;  // the device's name under /sys/class/backlight; empty without one
    int maximum_ = 0;
    int user_ = 0;
    std::optional<int> written_;  // the value this backend last set
    int writtenLevel_ = 128;      // and the level it stood for
    QString connectionName_;
    QString sessionPath_;  // found at the first write
};

}  // namespace volten
