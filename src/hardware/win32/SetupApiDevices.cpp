/*
 * Lists, switches and names devices by setup class through the Windows setup API. Each public call
 * builds a DeviceList for a class GUID, walks it by index with Next until enumeration fails, and
 * destroys the list at the end of scope. Devices are identified by instance id. Switching builds
 * the list again and looks the id up, so a device that has gone since it was listed is not found.
 */
#include "hardware/win32/SetupApiDevices.h"

// clang-format off
#include <windows.h>
#include <cfgmgr32.h>
#include <objbase.h>
#include <setupapi.h>
// clang-format on

#include "config/Utf16.h"

namespace volten {
namespace {

// SetupClassOf indexes this table by DeviceKind, so each entry must stay at its kind's value.
constexpr const char* kKindClasses[kDeviceKindCount] = {
    "{4D36E965-E325-11CE-BFC1-08002BE10318}",  // CDROM
    "{4D36E980-E325-11CE-BFC1-08002BE10318}",  // Floppy
    "{4D36E96D-E325-11CE-BFC1-08002BE10318}",  // Modem
    "{4D36E977-E325-11CE-BFC1-08002BE10318}",  // PCMCIA
    "{6BDD1FC5-810F-11D0-BEC7-08002BE2092F}",  // Infrared
    "{E0CBF06C-CD8B-4647-BB8A-263B43F0F974}",  // Bluetooth
};

bool ClassGuid(const char* text, GUID& guid) {
    // When CLSIDFromString rejects the text, guid goes unused and the caller's list stays invalid.
    return CLSIDFromString(Utf8ToUtf16(text).c_str(), &guid) == NOERROR;
}

// The present devices of one class, destroyed at the end of scope.
class DeviceList {
public:
    explicit DeviceList(const char* setupClass) {
        GUID guid;
        if (ClassGuid(setupClass, guid)) set_ = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_PRESENT);
    }
    ~DeviceList() {
        if (Valid()) SetupDiDestroyDeviceInfoList(set_);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    bool Valid() const { return set_ != INVALID_HANDLE_VALUE; }
    HDEVINFO Set() const { return set_; }

    // Device index into data; false past the last one (error: the walk
    // ended on something else than the list's end).
    bool Next(DWORD index, SP_DEVINFO_DATA& data, bool& error) const {
        // cbSize is set again before each call, as SetupDiEnumDeviceInfo needs it filled in.
        data = {};
        data.cbSize = sizeof data;
        if (SetupDiEnumDeviceInfo(set_, index, &data)) return true;
        // Only a failure other than the list's end sets error. A clean end leaves error as the
        // caller set it.
        error = GetLastError() != ERROR_NO_MORE_ITEMS;
        return false;
    }

private:
    HDEVINFO set_ = INVALID_HANDLE_VALUE;
};

std::string InstanceId(HDEVINFO set, SP_DEVINFO_DATA& data) {
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    // An id that can't be read is reported as empty.
    if (!SetupDiGetDeviceInstanceIdW(set, &data, id, MAX_DEVICE_ID_LEN + 1, nullptr)) return {};
    return Utf16ToUtf8(id);
}

// Disabled on purpose: a problem, and the problem is CM_PROB_DISABLED; a
// device stopped for another reason is not.
bool Disabled(const SP_DEVINFO_DATA& data) {
    ULONG status = 0, problem = 0;
    if (CM_Get_DevNode_Status(&status, &problem, data.DevInst, 0) != CR_SUCCESS) return false;
    return (status & DN_HAS_PROBLEM) && problem == CM_PROB_DISABLED;
}

std::string Description(HDEVINFO set, SP_DEVINFO_DATA& data) {
    wchar_t text[256] = {};
    // The size passed holds back one wchar_t, so the zero-filled buffer keeps its terminator even
    // when the property fills the rest.
    if (!SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_DEVICEDESC, nullptr, reinterpret_cast<BYTE*>(text),
                                           sizeof text - sizeof(wchar_t), nullptr))
        return {};
    return Utf16ToUtf8(text);
}

std::string LastDescription(const char* setupClass) {
    DeviceList list(setupClass);
    if (!list.Valid()) return {};
    std::string name;
    SP_DEVINFO_DATA data;
    bool error = false;
    // Each device overwrites name, so the result is the last device's description in list order.
    // If that last description can't be read, the result is empty.
    for (DWORD i = 0; list.Next(i, data, error); ++i) name = Description(list.Set(), data);
    return name;
}

}  // namespace

const char* const kDisplayAdapterClass = "{4D36E968-E325-11CE-BFC1-08002BE10318}";
const char* const kMonitorClass = "{4D36E96E-E325-11CE-BFC1-08002BE10318}";

const char* SetupClassOf(DeviceKind kind) {
    // A kind out of range gets an empty text instead of an index past the table.
    return kind >= 0 && kind < kDeviceKindCount ? kKindClasses[kind] : "";
}

std::vector<DeviceEntry> SetupApiDevices::ListDevices(DeviceKind kind) {
    std::vector<DeviceEntry> list;
    TryListDevices(kind, list);
    return list;
}

bool SetupApiDevices::TryListDevices(DeviceKind kind, std::vector<DeviceEntry>& list) {
    list.clear();
    DeviceList devices(SetupClassOf(kind));
    if (!devices.Valid()) return false;
    SP_DEVINFO_DATA data;
    bool error = false;
    for (DWORD i = 0; devices.Next(i, data, error); ++i)
        list.push_back({InstanceId(devices.Set(), data), Disabled(data)});
    // Devices read before a walk error stay in list, but the call still reports false.
    return !error;
}

bool SetupApiDevices::SetDeviceState(DeviceKind kind, const DeviceEntry& device, DeviceAction action) {
    // Only enable and disable reach the class installer. Any other action is refused before a list
    // is built.
    if (action != DICS_ENABLE && action != DICS_DISABLE) return false;
    DeviceList devices(SetupClassOf(kind));
    if (!devices.Valid()) return false;
    SP_DEVINFO_DATA data;
    bool error = false;
    for (DWORD i = 0; devices.Next(i, data, error); ++i) {
        if (InstanceId(devices.Set(), data) != device.id) continue;
        SP_PROPCHANGE_PARAMS params{};
        params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
        params.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
        // The program's action codes are the setup API's own (DICS_ENABLE 1, DICS_DISABLE 2).
        params.StateChange = static_cast<DWORD>(action);
        params.Scope = DICS_FLAG_GLOBAL;
        params.HwProfile = 0;
        if (!SetupDiSetClassInstallParamsW(devices.Set(), &data, &params.ClassInstallHeader, sizeof params))
            return false;
        // The first device whose id matches is the only one changed, and the loop returns on it
        // whether or not the change succeeds.
        return SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, devices.Set(), &data) != FALSE;
    }
    // No present device has that id, or the walk stopped early.
    return false;
}

// Both arguments are ignored: every device gets the same answer.
bool SetupApiDevices::CanSwitch(DeviceKind, const DeviceEntry&) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool elevated =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) && elevation.TokenIsElevated;
    CloseHandle(token);
    return elevated;
}

std::string SetupApiDevices::MonitorName() {
    return LastDescription(kMonitorClass);
}

std::string SetupApiDevices::DisplayAdapterName() {
    return LastDescription(kDisplayAdapterClass);
}

}  // namespace volten
