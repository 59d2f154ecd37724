#include "hardware/linux/SysfsComponentNames.h"

#include <libudev.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace volten {

namespace {

namespace fs = std::filesystem;

std::string Trim(std::string s) {
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && blank(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

// A whole small file; nullopt when it can't be opened or read.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The model the hardware database gives a device's modalias ("pci:v..."), or empty.
std::string HwdbModel(const std::string& modalias) {
    std::string model;
    udev* u = udev_new();
    if (!u) return model;
    if (udev_hwdb* hwdb = udev_hwdb_new(u)) {
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_hwdb_get_properties_list_entry(hwdb, modalias.c_str(), 0)) {
            if (std::strcmp(udev_list_entry_get_name(entry), "ID_MODEL_FROM_DATABASE") == 0)
                model = udev_list_entry_get_value(entry);
        }
        udev_hwdb_unref(hwdb);
    }
    udev_unref(u);
    return model;
}

}  // namespace

SysfsComponentNames::SysfsComponentNames(std::string root) : root_(std::move(root)) {
    while (!root_.empty() && root_.back() == '/') root_.pop_back();
}

std::string SysfsComponentNames::GetProcessorName() {
    const auto cpuinfo = ReadText(Path("/proc/cpuinfo"));
    if (!cpuinfo) return {};
    std::istringstream lines(*cpuinfo);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || Trim(line.substr(0, colon)) != "model name") continue;
        return Trim(line.substr(colon + 1));
    }
    return {};
}

std::string SysfsComponentNames::QueryWmiProperty(const std::string& wmiClass, const std::string& property) {
    if (wmiClass == "Win32_BaseBoard" && property == "Manufacturer") return BoardAttribute("board_vendor");
    if (wmiClass == "Win32_BaseBoard" && property == "Product") return BoardAttribute("board_name");
    if (wmiClass == "Win32_DiskDrive" && property == "Model") return DiskDriveModel();
    if (wmiClass == "Win32_SoundDevice" && property == "Caption") return SoundDeviceName();
    return kUnknownComponent;
}

// Without DMI (no firmware tables, most ARM boards) the query fails; a board
// whose table leaves the field out reads as an empty value.
std::string SysfsComponentNames::BoardAttribute(const char* name) {
    const std::string dir = Path("/sys/class/dmi/id");
    if (!Exists(dir)) return kUnknownComponent;
    const std::string file = dir + "/" + name;
    if (!Exists(file)) return {};
    const auto text = ReadText(file);
    return text ? Trim(*text) : kUnknownComponent;
}

std::string SysfsComponentNames::DiskDriveModel() {
    const std::string blockDir = Path("/sys/block");
    std::error_code ec;
    fs::directory_iterator it(blockDir, ec);
    if (ec) return kUnknownComponent;
    std::vector<std::string> disks;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return kUnknownComponent;
        std::string name = it->path().filename().string();
        const std::string device = blockDir + "/" + name + "/device";
        if (!Exists(device)) continue;  // loop, ram, zram, dm-, md: nothing behind them
        if (name.rfind("sr", 0) == 0 || name.rfind("fd", 0) == 0) continue;
        if (const auto type = ReadText(device + "/type"); type && Trim(*type) == "5") continue;  // SCSI optical
        disks.push_back(std::move(name));
    }
    if (disks.empty()) return {};
    // Natural order, so that sdb comes after sda and nvme10n1 after nvme2n1.
    const std::string last = *std::max_element(
        disks.begin(), disks.end(),
        [](const std::string& a, const std::string& b) { return ::strverscmp(a.c_str(), b.c_str()) < 0; });
    const std::string device = blockDir + "/" + last + "/device";
    for (const char* attr : {"model", "name"}) {  // SCSI, SATA, USB and NVMe; MMC and SD cards
        if (const auto text = ReadText(device + "/" + attr)) return Trim(*text);
    }
    // A paravirtual disk (virtio) has no model: the name of the device that
    // carries it, as the hardware database knows it.
    std::string dir = device;
    for (int depth = 0; depth < 4; ++depth, dir += "/..") {
        if (const auto modalias = ReadText(dir + "/modalias")) {
            if (std::string model = HwdbModel(Trim(*modalias)); !model.empty()) return model;
        }
    }
    return {};
}

// /proc/asound/cards has two lines per card:
//  0 [PCH            ]: HDA-Intel - HDA Intel PCH
//                       HDA Intel PCH at 0xf7f60000 irq 145
// The short name after " - " names the device; the long name adds where it
// sits on the bus.
std::string SysfsComponentNames::SoundDeviceName() {
    const auto cards = ReadText(Path("/proc/asound/cards"));
    if (!cards) return kUnknownComponent;
    std::string name;
    std::istringstream lines(*cards);
    for (std::string line; std::getline(lines, line);) {
        const std::string text = Trim(line);
        const auto bracket = text.find("]: ");
        if (text.empty() || text[0] < '0' || text[0] > '9' || bracket == std::string::npos) continue;
        const auto dash = text.find(" - ", bracket);
        name = dash == std::string::npos ? std::string() : Trim(text.substr(dash + 3));
    }
    return name;
}

}  // namespace volten
