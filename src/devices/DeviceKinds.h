#pragma once
// The per-kind state of the device kinds and the per-kind saving timers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Timers.h"
#include "hardware/DeviceBackend.h"
#include "hardware/DeviceKind.h"

namespace volten {

struct DeviceKindState {
    bool Present = false;       // the start-up scan found a device of the kind
    bool UserDisabled = false;  // disabled by the user's choice, not by the leave state
    // Why the kind cannot be switched here (None: it can); set by the scans.
    DeviceUnavailable Why = DeviceUnavailable::NoDevice;
};

// The tip of a greyed device box: why it is greyed; empty for None.
const char* GreyedBoxTip(DeviceUnavailable why);

// What the leave state needs of the device kinds.
class DeviceKindControl {
public:
    virtual ~DeviceKindControl() = default;
    virtual const DeviceKindState& State(DeviceKind kind) const = 0;
    // Enables or disables every present device of the kind; the last device's
    // result, false when there is none. Failures are silent.
    virtual bool SetDeviceKindState(DeviceKind kind, DeviceAction action) = 0;
    // The kind's saving timer (TimerCDROMOptimize ... TimerBluetoothOptimize).
    virtual Timer& KindTimer(DeviceKind kind) = 0;
};

// The general settings dialog's device boxes as its scan leaves them.
struct DeviceBoxScan {
    std::array<bool, kDeviceKindCount> enabled{};           // a device of the kind was found that this user may switch
    std::array<DeviceUnavailable, kDeviceKindCount> why{};  // why a box is greyed (None when enabled)
    std::array<bool, kDeviceKindCount> ticked{};            // the kind's last device is disabled
    bool armed = false;                                     // every list was obtained and walked to its end
};
class Savings;

// The fixed facts of one kind: its timer and the watts a disabled device saves.
struct DeviceKindInfo {
    const char* timerName;
    int intervalMs;
    int watts;
    int batteryWatts;  // on a battery-powered PC
};
const DeviceKindInfo& KindInfo(DeviceKind kind);

// The device kinds the main window owns: their states, the start-up scan, the
// user's choices and the six saving timers, which credit energy while a kind
// stays disabled by the user.
class DeviceKinds : public DeviceKindControl {
public:
    // The six timers are created enabled.
    DeviceKinds(TimerService& timers, DeviceBackend& backend, Savings& savings);
    ~DeviceKinds() override;
    DeviceKinds(const DeviceKinds&) = delete;
    DeviceKinds& operator=(const DeviceKinds&) = delete;

    const DeviceKindState& State(DeviceKind kind) const override { return states_[kind]; }
    bool SetDeviceKindState(DeviceKind kind, DeviceAction action) override;
    Timer& KindTimer(DeviceKind kind) override { return *timers_[kind]; }
    const Timer& KindTimer(DeviceKind kind) const { return *timers_[kind]; }

    // The start-up scan: Present, UserDisabled (the last device of a kind
    // decides) and the two names.
    void ScanDevices();
    // A device box of the general settings dialog: switches the kind, and
    // UserDisabled and the timer follow the user even when the system refused.
    void ApplyUserDeviceChoice(DeviceKind kind, DeviceAction action);
    // The general settings dialog's own scan (ScanDeviceBoxes). It switches
    // nothing; CDROM.UserDisabled follows the CD-ROM box when a drive is found.
    DeviceBoxScan ScanDeviceBoxes();
    // For the general settings dialog's refresh of its CD-ROM box.
    void SetUserDisabled(DeviceKind kind, bool disabled) { states_[kind].UserDisabled = disabled; }
    // Whether the device at index of a kind's device list is disabled.
    static bool IsDeviceDisabled(const std::vector<DeviceEntry>& list, std::size_t index);

    std::string MonitorName;
    std::string DisplayAdapterName;

private:
    // The handler of every kind's credit timer (TimerCDROMOptimize ... TimerBluetoothOptimize).
    void KindTimerTick(DeviceKind kind);

    DeviceBackend& backend_;
    Savings& savings_;
    std::array<DeviceKindState, kDeviceKindCount> states_{};
    std::array<std::unique_ptr<Timer>, kDeviceKindCount> timers_;
};

}  // namespace volten
