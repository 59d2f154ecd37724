/*
 * Keeps per device kind whether a device was found, whether the user disabled it and why it can't
 * be switched, and runs one credit timer per kind. The two scans fill these states from the
 * backend's device lists. ApplyUserDeviceChoice switches a kind and runs its timer exactly while
 * the user keeps it disabled. Each tick credits Savings with the period's length and the kind's
 * watts, which come from the kKinds table, indexed by DeviceKind.
 */
#include "devices/DeviceKinds.h"

#include "hardware/DeviceBackend.h"
#include "power/Savings.h"

namespace volten {

namespace {

// Row k must describe DeviceKind k; each row holds the timer name, the period in milliseconds, and
// the watts credited on mains and on battery.
constexpr DeviceKindInfo kKinds[kDeviceKindCount] = {
    {"TimerCDROMOptimize", 300000, 20, 8},   {"TimerFloppyOptimize", 360000, 5, 3},
    {"TimerModemOptimize", 480000, 5, 2},    {"TimerPCMCIAOptimize", 540000, 5, 2},
    {"TimerInfraredOptimize", 420000, 5, 2}, {"TimerBluetoothOptimize", 660000, 5, 2},
};

}  // namespace

// There is no range check: kind must be below kDeviceKindCount.
const DeviceKindInfo& KindInfo(DeviceKind kind) {
    return kKinds[kind];
}

DeviceKinds::DeviceKinds(TimerService& timers, DeviceBackend& backend, Savings& savings)
    : backend_(backend), savings_(savings) {
    for (int k = 0; k < kDeviceKindCount; ++k) {
        const auto kind = static_cast<DeviceKind>(k);
        // The lambda captures this, and the timers are held in timers_, so they go with the
        // object. All six start enabled and run until a scan or tick stops them.
        timers_[k] =
            timers.CreateTimer(kKinds[k].timerName, kKinds[k].intervalMs, true, [this, kind] { KindTimerTick(kind); });
    }
}

DeviceKinds::~DeviceKinds() = default;

bool DeviceKinds::IsDeviceDisabled(const std::vector<DeviceEntry>& list, std::size_t index) {
    return index < list.size() && list[index].disabled;
}

bool DeviceKinds::SetDeviceKindState(DeviceKind kind, DeviceAction action) {
    bool result = false;
    // A failure on one device does not stop the walk; the last device decides.
    for (const DeviceEntry& device : backend_.ListDevices(kind)) result = backend_.SetDeviceState(kind, device, action);
    // With an empty list the result stays false.
    return result;
}

namespace {

DeviceUnavailable WhyUnavailable(DeviceBackend& backend, DeviceKind kind, bool listed,
                                 const std::vector<DeviceEntry>& list) {
    // An empty list means no device when the list was obtained, and an unsupported kind when it
    // was not. Otherwise a single switchable device gives None, and none at all gives NoRights.
    if (list.empty()) return listed ? DeviceUnavailable::NoDevice : DeviceUnavailable::Unsupported;
    for (const DeviceEntry& device : list)
        if (backend.CanSwitch(kind, device)) return DeviceUnavailable::None;
    return DeviceUnavailable::NoRights;
}

}  // namespace

const char* GreyedBoxTip(DeviceUnavailable why) {
    switch (why) {
        case DeviceUnavailable::NoDevice:
            return "未发现此类设备。";
        case DeviceUnavailable::NoRights:
            return "已发现此类设备，但当前用户没有启用或禁用它的权限。";
        case DeviceUnavailable::Unsupported:
            return "本系统不支持启用或禁用此类设备。";
        case DeviceUnavailable::None:
            break;
    }
    return "";
}

void DeviceKinds::ScanDevices() {
    for (int k = 0; k < kDeviceKindCount; ++k) {
        const auto kind = static_cast<DeviceKind>(k);
        std::vector<DeviceEntry> list;
        const bool listed = backend_.TryListDevices(kind, list);
        // UserDisabled ends as the last device's flag: disabled-then-enabled gives false,
        // enabled-then-disabled gives true. An empty list leaves Present and UserDisabled as they
        // were.
        for (std::size_t i = 0; i < list.size(); ++i) {
            states_[k].Present = true;
            states_[k].UserDisabled = IsDeviceDisabled(list, i);
        }
        states_[k].Why = WhyUnavailable(backend_, kind, listed, list);
        // A kind not found has nothing to credit: its timer stops now rather
        // than at its first tick, which would only stop it (one wakeup less).
        if (!states_[k].Present) timers_[k]->SetEnabled(false);
    }
    // A name that can't be read leaves the previous one.
    if (std::string name = backend_.DisplayAdapterName(); !name.empty()) DisplayAdapterName = std::move(name);
    if (std::string name = backend_.MonitorName(); !name.empty()) MonitorName = std::move(name);
}

DeviceBoxScan DeviceKinds::ScanDeviceBoxes() {
    DeviceBoxScan scan;
    bool whole = true;
    bool cdromFound = false;
    for (int k = 0; k < kDeviceKindCount; ++k) {
        const auto kind = static_cast<DeviceKind>(k);
        std::vector<DeviceEntry> list;
        const bool listed = backend_.TryListDevices(kind, list);
        // One list that could not be obtained keeps armed false for the whole scan, and box clicks
        // then switch nothing.
        whole = listed && whole;
        // A ticked box shows the last device's flag; an empty list leaves it false.
        for (std::size_t i = 0; i < list.size(); ++i) scan.ticked[k] = IsDeviceDisabled(list, i);
        if (kind == CDROM) cdromFound = !list.empty();
        scan.why[k] = WhyUnavailable(backend_, kind, listed, list);
        scan.enabled[k] = scan.why[k] == DeviceUnavailable::None;
    }
    // Only the CD-ROM state follows its box, and only when a drive was listed.
    if (cdromFound) states_[CDROM].UserDisabled = scan.ticked[CDROM];
    scan.armed = whole;
    return scan;
}

void DeviceKinds::ApplyUserDeviceChoice(DeviceKind kind, DeviceAction action) {
    SetDeviceKindState(kind, action);
    // The timer runs exactly while the user keeps the kind disabled. Enabling an already running
    // timer keeps its period, and the backend's result is not looked at.
    const bool disable = action == DICS_DISABLE;
    states_[kind].UserDisabled = disable;
    timers_[kind]->SetEnabled(disable);
}

void DeviceKinds::KindTimerTick(DeviceKind kind) {
    Timer& timer = *timers_[kind];
    // An absent kind has nothing to credit, so its timer stops for good.
    if (!states_[kind].Present) {
        timer.SetEnabled(false);
        return;
    }
    // An enabled kind keeps its timer running without credit, ready for a later disable.
    if (!states_[kind].UserDisabled) return;
    // For example, a disabled CD-ROM credits 300000 ms at 20 W per tick on mains, and at 8 W when
    // batteryFlag is set.
    const int watts = savings_.batteryFlag != 0 ? kKinds[kind].batteryWatts : kKinds[kind].watts;
    savings_.CreditTick(timer.Interval(), watts, SavingCause::kDevices);
}

}  // namespace volten
