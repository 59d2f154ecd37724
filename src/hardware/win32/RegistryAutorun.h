#pragma once
// Autorun through the Run key of the current user
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Run), value "Volten": the
// running executable's path in double quotes, so a path with spaces starts
// this program and nothing else. Per user: what a user can change without
// administrator rights.
#include <string>

#include "hardware/Autorun.h"

namespace volten {

class RegistryAutorun : public Autorun {
public:
    // executable: the program the value starts (UTF-8); empty: the running
    // one, read at each write so a moved program writes its new path.
    explicit RegistryAutorun(std::string executable = {});
    // On when the value exists.
    bool IsAutorunOn() override;
    void SetAutorun(bool on) override;
    // The value's data for a program: its path in double quotes.
    static std::wstring CommandLine(const std::wstring& program);

private:
    std::string executable_;
};

}  // namespace volten
