/*
 * Picks one device under /sys/class/backlight, reads its current and maximum values from sysfs,
 * and changes the brightness through logind's Session.SetBrightness on a D-Bus connection of its
 * own name. The brightness found at construction is kept as the user's value, and levels map
 * against it through BacklightValue and BacklightLevel. Destruction puts that value back if the
 * screen still shows the last value this object wrote.
 */
#include "hardware/linux/LogindBacklight.h"

#include <dirent.h>

#include <QDBusObjectPath>
#include <algorithm>
#include <fstream>
#include <vector>

#include "hardware/linux/LogindBus.h"

namespace volten {

namespace {

const std::string kClass = "/sys/class/backlight/";

std::string Attribute(const std::string& device, const char* name) {
    std::ifstream in(kClass + device + "/" + name);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return line;
}

// Only plain digits are accepted, at most nine, so stoi cannot overflow. A missing attribute,
// empty text or any other text gives nothing.
std::optional<int> Number(const std::string& device, const char* name) {
    const std::string text = Attribute(device, name);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return std::nullopt;
    return std::stoi(text);
}

// Lower is preferred; the order systemd-backlight and the desktops use.
int Rank(const std::string& type) {
    if (type == "firmware") return 0;
    if (type == "platform") return 1;
    if (type == "raw") return 2;
    return 3;
}

// The device to move: the best ranked with a maximum above 0, the first by
// name among equals; empty when there is none.
std::string ChooseDevice() {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(kClass.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::string best;
    // 4 is above any rank, so the first usable device always wins the first comparison. On equal
    // rank the lower name wins: between two raw devices, "amdgpu_bl0" beats "intel_backlight".
    int bestRank = 4;
    for (const std::string& name : names) {
        // An unreadable or zero maximum skips the device.
        if (Number(name, "max_brightness").value_or(0) <= 0) continue;
        const int rank = Rank(Attribute(name, "type"));
        if (rank < bestRank || (rank == bestRank && name < best)) {
            best = name;
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace

bool LogindBacklight::Available() {
    return !ChooseDevice().empty();
}

LogindBacklight::LogindBacklight()
    : name_(ChooseDevice()), connectionName_(logind::NewConnectionName("volten-backlight")) {
    if (name_.empty()) return;
    maximum_ = Number(name_, "max_brightness").value_or(0);
    // The brightness at start becomes the user's value, capped at the maximum; if it cannot be
    // read, the maximum is used.
    user_ = std::min(Number(name_, "brightness").value_or(maximum_), maximum_);
}

LogindBacklight::~LogindBacklight() {
    // Restores only if something was written, it differs from the starting value, and sysfs still
    // shows the written value, so a change made elsewhere meanwhile is left alone.
    if (written_ && *written_ != user_ && Number(name_, "brightness") == written_) Write(user_);
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool LogindBacklight::Present() {
    return !name_.empty() && maximum_ > 0;
}

bool LogindBacklight::SetLevel(int level) {
    if (!Present()) return false;
    const int value = BacklightValue(level, user_, maximum_);
    // Already there (the neutral level at the start): nothing to ask logind.
    if (Number(name_, "brightness") != value && !Write(value)) return false;
    // Both the raw value and the requested level, clamped to 0 to 256, are kept, so Level can
    // return the level asked for instead of mapping the value back.
    written_ = value;
    writtenLevel_ = std::clamp(level, 0, 256);
    return true;
}

std::optional<int> LogindBacklight::Level() {
    if (!Present()) return std::nullopt;
    const std::optional<int> now = Number(name_, "brightness");
    if (!now) return std::nullopt;
    // While sysfs still shows the written value, the recorded level is returned; any other value
    // is mapped through BacklightLevel.
    if (now == written_) return writtenLevel_;
    return BacklightLevel(*now, user_, maximum_);
}

bool LogindBacklight::Write(int value) {
    // The session path is looked up on first use and kept only when found, so a failed lookup is
    // tried again on the next write.
    if (sessionPath_.isEmpty()) {
        sessionPath_ = logind::OwnSessionPath(connectionName_);
        if (sessionPath_.isEmpty()) return false;
    }
    QDBusMessage msg =
        QDBusMessage::createMethodCall(logind::kService, sessionPath_, QStringLiteral("org.freedesktop.login1.Session"),
                                       QStringLiteral("SetBrightness"));
    msg.setArguments({QStringLiteral("backlight"), QString::fromStdString(name_), static_cast<uint>(value)});
    QDBusConnection bus = logind::Bus(connectionName_);
    if (!bus.isConnected()) return false;
    // The call blocks until logind answers.
    return logind::Succeeded(bus.call(msg, QDBus::Block));
}

}  // namespace volten
