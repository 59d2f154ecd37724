#pragma once
// Autorun on a Linux desktop: the desktop entry volten.desktop in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart, by default
// ~/.config/autostart), whose Exec starts the running executable. Per user:
// what a desktop user can change without administrator rights.
#include <string>

#include "hardware/Autorun.h"

namespace volten {

class XdgAutorun : public Autorun {
public:
    // executable: the program the entry starts; empty: the running one
    // (/proc/self/exe, read at each write so a moved program writes its new path).
    explicit XdgAutorun(std::string executable = {});

    // On when the entry is there and not hidden (Hidden=true is how desktops
    // switch an autostart entry off).
    bool IsAutorunOn() override;
    void SetAutorun(bool on) override;

    // The entry's file.
    static std::string EntryPath();
    // The Exec value that starts program with no arguments, quoted and escaped
    // as the Desktop Entry Specification says, so that any path starts exactly
    // this program.
    static std::string ExecLine(const std::string& program);

private:
    std::string executable_;
};

}  // namespace volten
