/*
 * Lists and switches the devices of each DeviceKind through libudev and sysfs. ListDevices
 * enumerates the subsystems that belong to a kind and makes each DeviceEntry's id a sysfs path,
 * with a disabled flag. SetDeviceState and CanSwitch open that path again and choose a switch by
 * its subsystem: an rfkill soft block, a PCMCIA eject or insert, a SCSI state, or a driver unbind
 * and reprobe. The members unbound_ and ejected_ remember switches made here, so that ListDevices
 * still shows those devices as disabled. MonitorName and DisplayAdapterName read names from DRM
 * connectors' EDID and from PCI display controllers.
 */
#include "hardware/linux/UdevDevices.h"

#include <fcntl.h>
#include <libudev.h>
#include <linux/rfkill.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace volten {

namespace {

// Lets DevicePtr unreference each device it holds on every return path.
struct DeviceUnref {
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
using DevicePtr = std::unique_ptr<udev_device, DeviceUnref>;

// Sysfs text attributes hold a page at most; an EDID 256 blocks of 128 bytes.
constexpr std::size_t kMaxAttrSize = 64 * 1024;

// Whole-file read of a sysfs attribute, fresh each time (libudev caches).
std::optional<std::string> ReadFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    char buf[4096];
    ssize_t n = 0;
    // The size check comes before each read, so a value can pass kMaxAttrSize by at most one
    // buffer. n keeps the last read's result, so a failing read fails the whole value, while end
    // of file (0) succeeds.
    while (data.size() < kMaxAttrSize && (n = ::read(fd, buf, sizeof buf)) > 0) {
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (n < 0) return std::nullopt;
    return data;
}

std::optional<std::string> ReadAttr(const std::string& syspath, const char* name) {
    auto data = ReadFile(syspath + "/" + name);
    if (data) {
        while (!data->empty() && (data->back() == '\n' || data->back() == ' ')) data->pop_back();
    }
    return data;
}

// One write of the whole value, as sysfs wants it; never creates the file.
bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t n = ::write(fd, data, size);
    const bool closed = ::close(fd) == 0;
    // Success needs the whole size taken by the single write and a close without error.
    return n == static_cast<ssize_t>(size) && closed;
}

bool WriteAttr(const std::string& path, const std::string& value) {
    return WriteFile(path, value.data(), value.size());
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

bool HasDriver(const std::string& syspath) {
    return Exists(syspath + "/driver");
}

std::string LastComponent(const std::string& path) {
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is returned.
    return path.substr(path.rfind('/') + 1);
}

// Runs f on every device of the subsystems, in libudev's order.
void ForEachDevice(udev* u, std::initializer_list<const char*> subsystems, const std::function<void(udev_device*)>& f) {
    if (!u) return;
    udev_enumerate* e = udev_enumerate_new(u);
    if (!e) return;
    for (const char* s : subsystems) udev_enumerate_add_match_subsystem(e, s);
    if (udev_enumerate_scan_devices(e) >= 0) {
        udev_list_entry* entry;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e)) {
            // The device is unreferenced as soon as f returns, so f must not keep the pointer.
            DevicePtr dev(udev_device_new_from_syspath(u, udev_list_entry_get_name(entry)));
            if (dev) f(dev.get());
        }
    }
    udev_enumerate_unref(e);
}

bool Contains(const std::vector<DeviceEntry>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const DeviceEntry& d) { return d.id == id; });
}

bool StartsWith(const char* s, const char* prefix) {
    return s && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// The monitor name descriptor (tag 0xFC) of a base EDID block, or empty.
std::string EdidMonitorName(const std::string& edid) {
    static const unsigned char kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (edid.size() < 128 || std::memcmp(edid.data(), kHeader, 8) != 0) return {};
    for (int i = 0; i < 4; ++i) {
        // There are four 18-byte descriptors, at offsets 54, 72, 90 and 108. A display descriptor
        // has zero in bytes 0 and 1 and its tag in byte 3; its text runs from byte 5 and ends at
        // 0x0A, which leaves up to 13 characters.
        const auto* d = reinterpret_cast<const unsigned char*>(edid.data()) + 54 + 18 * i;
        if (d[0] != 0 || d[1] != 0 || d[3] != 0xFC) continue;
        std::string name;
        for (int j = 5; j < 18 && d[j] != 0x0A; ++j) {
            // Only printable ASCII is kept; the padding spaces are cut afterwards.
            if (d[j] >= 0x20 && d[j] < 0x7F) name += static_cast<char>(d[j]);
        }
        while (!name.empty() && name.back() == ' ') name.pop_back();
        return name;
    }
    return {};
}

bool SubsystemIs(udev_device* dev, const char* subsystem) {
    const char* s = udev_device_get_subsystem(dev);
    return s && std::strcmp(s, subsystem) == 0;
}

// The name of the driver bound to a device, or empty.
std::string DriverName(const std::string& syspath) {
    char link[4096];
    const ssize_t n = ::readlink((syspath + "/driver").c_str(), link, sizeof link);
    // readlink adds no terminator, hence the string is built from n bytes; a result that fills the
    // buffer may be cut short, so it counts as unreadable.
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return {};
    return LastComponent(std::string(link, static_cast<std::size_t>(n)));
}

// A hexadecimal sysfs attribute ("02", "0x070300"), or -1.
long HexAttr(const std::string& syspath, const char* name) {
    const auto text = ReadAttr(syspath, name);
    // At most 10 characters, which is "0x" and 8 digits. Base 16 in strtol also accepts the "0x"
    // prefix.
    if (!text || text->empty() || text->size() > 10) return -1;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 16);
    // Any character left after the digits gives -1, and -1 matches none of the classes it is
    // compared with.
    return end && *end == '\0' ? v : -1;
}

// Drivers that serve only mobile broadband modems (and the ACM driver, whose
// devices speak AT commands).
constexpr const char* kModemDrivers[] = {"cdc_acm", "option", "qcserial", "cdc_mbim", "qmi_wwan"};

// A USB interface or PCI function that is a modem: one of the modem drivers
// bound to it, a USB communications interface (class 02) of the abstract
// control model with an AT-command protocol (1 ... 6) or of the mobile
// broadband model, or a PCI modem (class 07, subclass 03). Network cards and
// built-in serial ports have other classes and drivers.
bool IsModemFunction(udev_device* dev, const std::string& syspath) {
    const char* devtype = udev_device_get_devtype(dev);
    const bool usbInterface = SubsystemIs(dev, "usb") && devtype && std::strcmp(devtype, "usb_interface") == 0;
    const bool pci = SubsystemIs(dev, "pci");
    if (!usbInterface && !pci) return false;
    const std::string driver = DriverName(syspath);
    for (const char* d : kModemDrivers) {
        if (driver == d) return true;
    }
    // Example: "0x070300" shifted right by one byte leaves 0x0703.
    if (pci) return (HexAttr(syspath, "class") >> 8) == 0x0703;
    if (HexAttr(syspath, "bInterfaceClass") != 0x02) return false;
    const long subclass = HexAttr(syspath, "bInterfaceSubClass");
    const long protocol = HexAttr(syspath, "bInterfaceProtocol");
    constexpr long kAbstractControl = 0x02, kMobileBroadband = 0x0E;
    // Example: subclass 0x02 with protocol 0x01 is a modem, as is subclass 0x0E with any protocol;
    // subclass 0x02 with protocol 0x00 is not.
    return (subclass == kAbstractControl && protocol >= 0x01 && protocol <= 0x06) || subclass == kMobileBroadband;
}

}  // namespace

// udev_ stays null when udev_new fails. Each use checks it, and TryListDevices reports it.
UdevDevices::UdevDevices(std::string rfkillNode) : udev_(udev_new()), rfkillNode_(std::move(rfkillNode)) {}

UdevDevices::~UdevDevices() {
    if (udev_) udev_unref(udev_);
}

// Radios of one rfkill type; disabled means soft-blocked (a hard block alone
// is the switch's, not ours).
void UdevDevices::AddRfkill(std::vector<DeviceEntry>& list, const char* type) {
    ForEachDevice(udev_, {"rfkill"}, [&](udev_device* dev) {
        const std::string path = udev_device_get_syspath(dev);
        // A missing type attribute compares unequal, so that device is skipped.
        if (ReadAttr(path, "type") != type) return;
        list.push_back({path, ReadAttr(path, "soft") == "1"});
    });
}

// A class device (fd0, rc0, ttyACM0) is switched through the driver of its
// parent; disabled means the parent has no driver while it is present.
void UdevDevices::AddDriverBound(std::vector<DeviceEntry>& list, udev_device* classDevice) {
    udev_device* parent = udev_device_get_parent(classDevice);
    if (!parent) return;
    const std::string path = udev_device_get_syspath(parent);
    // Several class devices can hang from one parent, so each parent is listed only once.
    if (!Contains(list, path)) list.push_back({path, !HasDriver(path)});
}

void UdevDevices::AddRemembered(std::vector<DeviceEntry>& list, DeviceKind kind) {
    // Adds the devices this object unbound that enumeration no longer finds. An entry whose path
    // is gone, or whose device has a driver again, is dropped from unbound_ instead.
    for (auto it = unbound_.begin(); it != unbound_.end();) {
        if (it->second == kind && !Contains(list, it->first)) {
            if (!Exists(it->first) || HasDriver(it->first)) {
                it = unbound_.erase(it);
                continue;
            }
            list.push_back({it->first, true});
        }
        ++it;
    }
}

std::vector<DeviceEntry> UdevDevices::ListDevices(DeviceKind kind) {
    std::vector<DeviceEntry> list;
    switch (kind) {
        case CDROM:
            // SCSI CD/DVD drives, switched through the SCSI device's state.
            ForEachDevice(udev_, {"block"}, [&](udev_device* dev) {
                const char* cdrom = udev_device_get_property_value(dev, "ID_CDROM");
                // A block device counts as an optical drive when its name starts with "sr" or when
                // it carries ID_CDROM=1.
                if (!StartsWith(udev_device_get_sysname(dev), "sr") && !(cdrom && std::strcmp(cdrom, "1") == 0)) return;
                udev_device* scsi = udev_device_get_parent_with_subsystem_devtype(dev, "scsi", "scsi_device");
                if (!scsi) {
                    // Without a SCSI parent the drive is listed under its own path as enabled, and
                    // SetDeviceState then refuses to switch it.
                    list.push_back({udev_device_get_syspath(dev), false});
                    return;
                }
                const std::string path = udev_device_get_syspath(scsi);
                if (!Contains(list, path)) list.push_back({path, ReadAttr(path, "state") == "offline"});
            });
            break;
        case Floppy:
            ForEachDevice(udev_, {"block"}, [&](udev_device* dev) {
                const char* name = udev_device_get_sysname(dev);
                // fd0 qualifies; a name that starts with "fd" but has no digit after it does not.
                if (StartsWith(name, "fd") && name[2] >= '0' && name[2] <= '9') AddDriverBound(list, dev);
            });
            break;
        case Modem:
            AddRfkill(list, "wwan");
            // A WWAN device and its ports are switched through the bus device
            // that carries them.
            ForEachDevice(udev_, {"wwan"}, [&](udev_device* dev) {
                udev_device* carrier = udev_device_get_parent(dev);
                while (carrier && SubsystemIs(carrier, "wwan")) carrier = udev_device_get_parent(carrier);
                if (!carrier) return;
                const std::string path = udev_device_get_syspath(carrier);
                if (!Contains(list, path)) list.push_back({path, !HasDriver(path)});
            });
            ForEachDevice(udev_, {"usb", "pci"}, [&](udev_device* dev) {
                const std::string path = udev_device_get_syspath(dev);
                // A function already listed as a WWAN carrier is not added again.
                if (IsModemFunction(dev, path) && !Contains(list, path)) list.push_back({path, !HasDriver(path)});
            });
            break;
        case PCMCIA:
            ForEachDevice(udev_, {"pcmcia_socket"}, [&](udev_device* dev) {
                const std::string path = udev_device_get_syspath(dev);
                // An empty socket and an ejected card read alike; only an eject
                // made here counts as disabled.
                list.push_back({path, ejected_.count(path) > 0 && !ReadAttr(path, "card_type")});
            });
            break;
        case Infrared:
            ForEachDevice(udev_, {"rc"}, [&](udev_device* dev) { AddDriverBound(list, dev); });
            AddRfkill(list, "irda");
            break;
        case Bluetooth:
            AddRfkill(list, "bluetooth");
            break;
    }
    AddRemembered(list, kind);
    return list;
}

bool UdevDevices::TryListDevices(DeviceKind kind, std::vector<DeviceEntry>& list) {
    list = ListDevices(kind);
    // The list comes back empty when udev_ is null, and false tells that case apart from having no
    // devices.
    return udev_ != nullptr;
}

bool UdevDevices::SetDeviceState(DeviceKind kind, const DeviceEntry& device, DeviceAction action) {
    const bool enable = action == DICS_ENABLE;
    const std::string& path = device.id;
    // The id is opened again on every call, so a device that has vanished fails here.
    DevicePtr dev(udev_ ? udev_device_new_from_syspath(udev_, path.c_str()) : nullptr);
    if (!dev) return false;
    const char* subsystem = udev_device_get_subsystem(dev.get());
    const std::string sub = subsystem ? subsystem : "";
    // The rfkill switch takes a block, so enabling means clearing it.
    if (sub == "rfkill") return SetRfkill(path, !enable);
    if (sub == "pcmcia_socket") return SetPcmciaSocket(path, enable);
    // This is the SCSI device that the CD-ROM listing uses as its id; "offline" is what
    // ListDevices reads as disabled.
    if (sub == "scsi") return WriteAttr(path + "/state", enable ? "running" : "offline");
    if (kind == CDROM) return false;  // a CD-ROM without a SCSI device has no switch
    return SetDriverBound(kind, path, enable);
}

bool UdevDevices::CanSwitch(DeviceKind kind, const DeviceEntry& device) {
    const std::string& path = device.id;
    const auto writable = [](const std::string& p) { return ::access(p.c_str(), W_OK) == 0; };
    DevicePtr dev(udev_ ? udev_device_new_from_syspath(udev_, path.c_str()) : nullptr);
    if (!dev) return false;
    const char* subsystem = udev_device_get_subsystem(dev.get());
    const std::string sub = subsystem ? subsystem : "";
    // Matches SetRfkill, which tries the soft attribute first and then the rfkill node.
    if (sub == "rfkill") return writable(path + "/soft") || writable(rfkillNode_);
    if (sub == "pcmcia_socket") return writable(path + "/card_eject") && writable(path + "/card_insert");
    if (sub == "scsi") return writable(path + "/state");
    if (kind == CDROM) return false;
    // A bound device needs its driver's unbind; an unbound one needs its bus's drivers_probe, so a
    // subsystem link ending in "usb" points to /sys/bus/usb/drivers_probe.
    if (HasDriver(path)) return writable(path + "/driver/unbind");
    char link[4096];
    const ssize_t n = ::readlink((path + "/subsystem").c_str(), link, sizeof link);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return false;
    return writable("/sys/bus/" + LastComponent(std::string(link, static_cast<std::size_t>(n))) + "/drivers_probe");
}

bool UdevDevices::SetRfkill(const std::string& syspath, bool block) {
    // When writing the soft attribute is refused, an rfkill event for the device's index goes to
    // rfkillNode_ instead.
    if (WriteAttr(syspath + "/soft", block ? "1" : "0")) return true;
    std::optional<std::string> index = ReadAttr(syspath, "index");
    // Without an index attribute the digits come from the name: "rfkill3" gives "3".
    std::string digits = index ? *index : LastComponent(syspath).substr(std::strlen("rfkill"));
    // Nine digits at most keep the value inside 32 bits and keep stoul from throwing.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    rfkill_event ev{};
    ev.idx = static_cast<__u32>(std::stoul(digits));
    ev.op = RFKILL_OP_CHANGE;
    ev.soft = block ? 1 : 0;
    // Only the size of the first version of the event is written.
    return WriteFile(rfkillNode_, &ev, RFKILL_EVENT_SIZE_V1);
}

bool UdevDevices::SetDriverBound(DeviceKind kind, const std::string& syspath, bool bind) {
    const std::string name = LastComponent(syspath);
    if (!bind) {
        // Unbinding a device that is already unbound succeeds for as long as its path exists.
        if (!HasDriver(syspath)) return Exists(syspath);  // already unbound
        // unbind takes the device's own name, the last part of its path.
        if (!WriteAttr(syspath + "/driver/unbind", name)) return false;
        // Remembered with its kind, so that ListDevices keeps offering it after the unbind.
        unbound_[syspath] = kind;
        return true;
    }
    if (HasDriver(syspath)) {
        // A device that is already bound needs no write; it is only forgotten.
        unbound_.erase(syspath);
        return true;
    }
    // The bus finds the device's driver again by itself.
    char link[4096];
    const ssize_t n = ::readlink((syspath + "/subsystem").c_str(), link, sizeof link);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof link)) return false;
    const std::string bus = LastComponent(std::string(link, static_cast<std::size_t>(n)));
    if (!WriteAttr("/sys/bus/" + bus + "/drivers_probe", name)) return false;
    unbound_.erase(syspath);
    return true;
}

bool UdevDevices::SetPcmciaSocket(const std::string& syspath, bool insert) {
    // Either attribute takes "1"; ejected_ changes only after the write succeeds.
    if (!WriteAttr(syspath + (insert ? "/card_insert" : "/card_eject"), "1")) return false;
    if (insert) {
        ejected_.erase(syspath);
    } else {
        ejected_.insert(syspath);
    }
    return true;
}

std::string UdevDevices::MonitorName() {
    std::string name;
    ForEachDevice(udev_, {"drm"}, [&](udev_device* dev) {
        if (!std::strchr(udev_device_get_sysname(dev), '-')) return;  // connectors are cardN-<port>
        const auto edid = ReadFile(std::string(udev_device_get_syspath(dev)) + "/edid");
        if (!edid) return;
        // When several connectors carry a name, the last one enumerated wins.
        if (std::string n = EdidMonitorName(*edid); !n.empty()) name = std::move(n);
    });
    return name;
}

std::string UdevDevices::DisplayAdapterName() {
    std::string name;
    ForEachDevice(udev_, {"pci"}, [&](udev_device* dev) {
        const auto cls = ReadAttr(udev_device_get_syspath(dev), "class");
        // The class reads like "0x030000"; only its base class is checked.
        if (!cls || cls->rfind("0x03", 0) != 0) return;  // PCI base class 3: display controller
        const char* vendor = udev_device_get_property_value(dev, "ID_VENDOR_FROM_DATABASE");
        const char* model = udev_device_get_property_value(dev, "ID_MODEL_FROM_DATABASE");
        std::string n = vendor ? vendor : "";
        // The vendor and model are joined with a space, or either one is used alone; PCI_ID serves
        // only when both are missing.
        if (model) n += (n.empty() ? "" : " ") + std::string(model);
        if (n.empty()) {
            const char* id = udev_device_get_property_value(dev, "PCI_ID");
            n = id ? id : "";
        }
        // As with monitors, the last display controller that has a name wins.
        if (!n.empty()) name = std::move(n);
    });
    return name;
}

}  // namespace volten
