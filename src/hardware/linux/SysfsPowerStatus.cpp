/*
 * Decides whether the PC runs on battery from one pass over the kernel's power supply folders.
 * Each entry's type attribute sorts it: a Mains supply counts through its online attribute, and a
 * Battery counts only when IsSystemBattery accepts it. The answer is made only after the whole
 * folder has been read.
 */
#include "hardware/linux/SysfsPowerStatus.h"

#include <dirent.h>

#include <fstream>
#include <string>

namespace volten {

namespace {

const char* const kSupplies = "/sys/class/power_supply";

// One attribute's first line; empty when the attribute cannot be read.
std::string Attribute(const std::string& dir, const char* name) {
    std::ifstream in(dir + "/" + name);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return line;
}

bool IsNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A battery of the PC itself (not a mouse's or a headset's) whose charge can
// be read.
bool IsSystemBattery(const std::string& dir) {
    const std::string scope = Attribute(dir, "scope");
    // A missing scope reads as empty and keeps the battery; only a scope other than System drops
    // it.
    if (!scope.empty() && scope != "System") return false;
    if (Attribute(dir, "present") == "0") return false;
    // A readable percentage is enough; otherwise a current and a full value in the same unit,
    // energy or charge, must both be plain digits.
    if (IsNumber(Attribute(dir, "capacity"))) return true;
    return (IsNumber(Attribute(dir, "energy_now")) && IsNumber(Attribute(dir, "energy_full"))) ||
           (IsNumber(Attribute(dir, "charge_now")) && IsNumber(Attribute(dir, "charge_full")));
}

}  // namespace

bool SysfsPowerStatus::IsBatteryPowered() {
    bool anyMains = false, mainsOnline = false, systemBattery = false;
    DIR* dir = ::opendir(kSupplies);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string path = std::string(kSupplies) + "/" + entry->d_name;
        const std::string type = Attribute(path, "type");
        if (type == "Mains") {
            anyMains = true;
            if (Attribute(path, "online") == "1") mainsOnline = true;
        } else if (type == "Battery" && IsSystemBattery(path)) {
            systemBattery = true;
        }
    }
    ::closedir(dir);
    if (!anyMains) return false;
    // Example: a Mains supply offline gives true; Mains online with a system battery gives true;
    // Mains online with no battery gives false.
    return !mainsOnline || systemBattery;
}

}  // namespace volten
