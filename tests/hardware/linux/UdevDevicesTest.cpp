// The Linux device backend against umockdev testbeds: what it finds, what it
// writes to sysfs and rfkill, and how refused changes stay silent. The binary
// runs itself again under umockdev-wrapper so that libudev sees the testbed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/VirtualTime.h"
#include "devices/DeviceKinds.h"
#include "hardware/linux/UdevDevices.h"
#include "power/Savings.h"
#include "support/AsNobody.h"
#include "support/RecordingBalloons.h"
#include "support/TempDir.h"
#include "support/Umockdev.h"

namespace volten {
namespace {

namespace fs = std::filesystem;
using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

// Each test gets a fresh testbed. root_ is the testbed's root folder, which maps the /sys paths
// the backend uses to real files the test can read and change.
class UdevDevicesTest : public ::testing::Test {
protected:
    // The root folder's name is copied into a std::string before the glib string is freed.
    UdevDevicesTest() : tb_(umockdev_testbed_new()) {
        gchar* root = umockdev_testbed_get_root_dir(tb_);
        root_ = root;
        g_free(root);
    }
    ~UdevDevicesTest() override { g_object_unref(tb_); }

    // Adds a device and answers its /sys path.
    std::string Add(const char* subsystem, const char* name, const std::string& parent, Pairs attrs = {},
                    Pairs props = {}) {
        // Flattens the pairs into the null-terminated alternating key, value arrays the umockdev
        // call takes, e.g. {{"state","running"}} becomes {"state","running",nullptr}. An empty
        // parent adds a top-level device.
        std::vector<gchar*> a, p;
        for (auto [k, v] : attrs) a.insert(a.end(), {const_cast<gchar*>(k), const_cast<gchar*>(v)});
        for (auto [k, v] : props) p.insert(p.end(), {const_cast<gchar*>(k), const_cast<gchar*>(v)});
        a.push_back(nullptr);
        p.push_back(nullptr);
        gchar* path = umockdev_testbed_add_devicev(tb_, subsystem, name, parent.empty() ? nullptr : parent.c_str(),
                                                   a.data(), p.data());
        // A failed add yields an empty path and a failed expectation, but the test continues with
        // that empty path.
        std::string s = path ? path : "";
        g_free(path);
        EXPECT_FALSE(s.empty()) << name;
        return s;
    }
    // A driver of the bus with its unbind file, bound to the device.
    void BindDriver(const std::string& device, const std::string& bus, const std::string& driver) {
        // Lays out what an unbind or probe needs: the driver's folder with an empty unbind file,
        // an empty drivers_probe for the bus, and the device's driver link pointing at that
        // folder. The test then reads back whatever the backend wrote there.
        const std::string dir = Real("/sys/bus/" + bus + "/drivers/" + driver);
        fs::create_directories(dir);
        test::WriteFile(dir + "/unbind", "");
        test::WriteFile(Real("/sys/bus/" + bus + "/drivers_probe"), "");
        fs::create_symlink(dir, Real(device + "/driver"));
    }
    // What the kernel does after an unbind.
    void DropDriver(const std::string& device) { fs::remove(Real(device + "/driver")); }
    // An attribute whose writes fail, as sysfs refuses a user without rights.
    void Refuse(const std::string& attr) {
        // Writes to /dev/full always fail with ENOSPC, so any write through this link fails.
        fs::remove(Real(attr));
        fs::create_symlink("/dev/full", Real(attr));
    }
    // Maps a /sys path from Add to the file under the testbed root.
    std::string Real(const std::string& sysPath) const { return root_ + sysPath; }
    // Returns the file exactly as written, so "offline" in a check means the backend wrote no
    // trailing newline.
    std::string Read(const std::string& sysPath) const { return test::ReadFile(Real(sysPath)); }

    // The program's view of the testbed: a scan through the device kinds.
    struct Scan {
        // Members are built in declaration order, so savings gets settings, vt, balloons and view
        // before kinds uses it. Construction scans at once, so a new Scan stands for a later start
        // of the program.
        VirtualTime vt{46000.5};
        test::RecordingBalloons balloons;
        MainView view;
        test::TempDir dir;
        IniFile settings{dir.File("config.dll")};
        Savings savings{settings, vt, balloons, view};
        DeviceKinds kinds;
        // ScanDevices runs in the constructor, so a Scan never changes after it is built; later
        // states are read through a new Scan.
        explicit Scan(DeviceBackend& backend) : kinds(vt, backend, savings) { kinds.ScanDevices(); }
    };

    UMockdevTestbed* tb_;
    std::string root_;
    test::TempDir tmp_;
    // Declared after tmp_ so the folder exists when the rfkill control node's path is taken. The
    // node itself exists only in tests that write it.
    UdevDevices backend_{tmp_.File("rfkill")};
};

// The loops below cover these six kinds; the test run as the unprivileged user also checks that
// this makes 3 * kDeviceKindCount characters.
constexpr DeviceKind kAllKinds[] = {CDROM, Floppy, Modem, PCMCIA, Infrared, Bluetooth};

// With an empty testbed every kind is absent, and switching any kind either way returns false.
TEST_F(UdevDevicesTest, NoDevicesAtAll) {
    Scan scan(backend_);
    for (DeviceKind k : kAllKinds) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(scan.kinds.State(k).Present);
        EXPECT_FALSE(scan.kinds.SetDeviceKindState(k, DICS_DISABLE));
        EXPECT_FALSE(scan.kinds.SetDeviceKindState(k, DICS_ENABLE));
    }
    EXPECT_EQ(scan.kinds.MonitorName, "");
    EXPECT_EQ(scan.kinds.DisplayAdapterName, "");
}

// A CD-ROM is the block device marked ID_CDROM; the state it switches is on its parent SCSI
// device, and a disk beside it on the same host is left alone.
TEST_F(UdevDevicesTest, CdromIsSwitchedThroughItsScsiDeviceState) {
    const std::string host = Add("scsi", "host0", "", {}, {{"DEVTYPE", "scsi_host"}});
    const std::string sd = Add("scsi", "0:0:0:0", host, {{"state", "running"}}, {{"DEVTYPE", "scsi_device"}});
    Add("block", "sr0", sd, {{"size", "0"}}, {{"DEVTYPE", "disk"}, {"ID_CDROM", "1"}});
    // A hard disk on the same host is no CD-ROM.
    const std::string sd2 = Add("scsi", "0:0:1:0", host, {{"state", "running"}}, {{"DEVTYPE", "scsi_device"}});
    Add("block", "sda", sd2, {{"size", "100"}}, {{"DEVTYPE", "disk"}});

    Scan scan(backend_);
    EXPECT_TRUE(scan.kinds.State(CDROM).Present);
    EXPECT_FALSE(scan.kinds.State(CDROM).UserDisabled);
    EXPECT_EQ(backend_.ListDevices(CDROM).size(), 1u);

    EXPECT_TRUE(scan.kinds.SetDeviceKindState(CDROM, DICS_DISABLE));
    EXPECT_EQ(Read(sd + "/state"), "offline");
    EXPECT_EQ(Read(sd2 + "/state"), "running");
    // A new scan reads "offline" from the SCSI state as disabled by the user.
    EXPECT_TRUE(Scan(backend_).kinds.State(CDROM).UserDisabled);
    EXPECT_TRUE(scan.kinds.SetDeviceKindState(CDROM, DICS_ENABLE));
    EXPECT_EQ(Read(sd + "/state"), "running");

    // Refused: the state stays, the answer is false, nothing is thrown.
    Refuse(sd + "/state");
    // The write to /dev/full fails, and the call returns false instead of throwing.
    EXPECT_FALSE(scan.kinds.SetDeviceKindState(CDROM, DICS_DISABLE));
}

// One CD-ROM starts offline and one running; the scan reports the kind as not disabled, so the
// second one decides. Both are then written in each direction.
TEST_F(UdevDevicesTest, TwoCdromsTheSecondDecidesAndBothAreSwitched) {
    const std::string host = Add("scsi", "host0", "", {}, {{"DEVTYPE", "scsi_host"}});
    const std::string sd0 = Add("scsi", "0:0:0:0", host, {{"state", "offline"}}, {{"DEVTYPE", "scsi_device"}});
    Add("block", "sr0", sd0, {}, {{"DEVTYPE", "disk"}, {"ID_CDROM", "1"}});
    const std::string sd1 = Add("scsi", "1:0:0:0", host, {{"state", "running"}}, {{"DEVTYPE", "scsi_device"}});
    Add("block", "sr1", sd1, {}, {{"DEVTYPE", "disk"}, {"ID_CDROM", "1"}});

    Scan scan(backend_);
    EXPECT_TRUE(scan.kinds.State(CDROM).Present);
    EXPECT_FALSE(scan.kinds.State(CDROM).UserDisabled);
    EXPECT_TRUE(scan.kinds.SetDeviceKindState(CDROM, DICS_ENABLE));
    EXPECT_EQ(Read(sd0 + "/state"), "running");
    EXPECT_EQ(Read(sd1 + "/state"), "running");
    EXPECT_TRUE(scan.kinds.SetDeviceKindState(CDROM, DICS_DISABLE));
    EXPECT_EQ(Read(sd0 + "/state"), "offline");
    EXPECT_EQ(Read(sd1 + "/state"), "offline");
}

// Of the SCSI states listed, only "offline" counts as disabled by the user.
TEST_F(UdevDevicesTest, OnlyAnOfflineCdromCountsAsDisabled) {
    const std::pair<const char*, bool> cases[] = {
        {"offline", true}, {"running", false}, {"transport-offline", false}, {"blocked", false}};
    const std::string host = Add("scsi", "host0", "", {}, {{"DEVTYPE", "scsi_host"}});
    const std::string sd = Add("scsi", "0:0:0:0", host, {{"state", "running"}}, {{"DEVTYPE", "scsi_device"}});
    Add("block", "sr0", sd, {}, {{"DEVTYPE", "disk"}, {"ID_CDROM", "1"}});
    for (auto [state, disabled] : cases) {
        SCOPED_TRACE(state);
        // The state is written with a trailing newline, which the reader must accept.
        test::WriteFile(Real(sd + "/state"), std::string(state) + "\n");
        EXPECT_EQ(Scan(backend_).kinds.State(CDROM).UserDisabled, disabled);
    }
}

// Only rfkill devices of type bluetooth count. The Wi-Fi radio's soft file must stay "0" after the
// Bluetooth kind is disabled.
TEST_F(UdevDevicesTest, BluetoothRadioIsSoftBlocked) {
    const std::string hci = Add("bluetooth", "hci0", "");
    const std::string rf = Add("rfkill", "rfkill0", hci, {{"type", "bluetooth"}, {"soft", "0"}, {"hard", "0"}});
    // A Wi-Fi radio is no Bluetooth device.
    const std::string wifi = Add("rfkill", "rfkill1", "", {{"type", "wlan"}, {"soft", "0"}, {"hard", "0"}});

    Scan scan(backend_);
    EXPECT_TRUE(scan.kinds.State(Bluetooth).Present);
    EXPECT_FALSE(scan.kinds.State(Bluetooth).UserDisabled);
    EXPECT_FALSE(scan.kinds.State(Modem).Present);

    EXPECT_TRUE(scan.kinds.SetDeviceKindState(Bluetooth, DICS_DISABLE));
    EXPECT_EQ(Read(rf + "/soft"), "1");
    EXPECT_EQ(Read(wifi + "/soft"), "0");
    EXPECT_TRUE(Scan(backend_).kinds.State(Bluetooth).UserDisabled);
    EXPECT_TRUE(scan.kinds.SetDeviceKindState(Bluetooth, DICS_ENABLE));
    EXPECT_EQ(Read(rf + "/soft"), "0");

    // Blocked by the hardware switch only: stopped, but not by the user.
    test::WriteFile(Real(rf + "/hard"), "1\n");
    // A hard block alone, with soft still "0", is not reported as disabled by the user.
    EXPECT_FALSE(Scan(backend_).kinds.State(Bluetooth).UserDisabled);
}

// With the soft file refused, the backend falls back to the control node at tmp_'s rfkill path.
// The test creates it empty, so its content afterwards is exactly what the backend wrote.
TEST_F(UdevDevicesTest, RefusedRfkillAttributeFallsBackToTheControlDevice) {
    const std::string rf = Add("rfkill", "rfkill3", "", {{"type", "bluetooth"}, {"soft", "0"}, {"hard", "0"}});
    Refuse(rf + "/soft");
    test::WriteFile(tmp_.File("rfkill"), "");

    EXPECT_TRUE(backend_.SetDeviceState(Bluetooth, {rf, false}, DICS_DISABLE));
    const std::string event = test::ReadFile(tmp_.File("rfkill"));
    // Eight bytes in the layout of the kernel's rfkill_event: a 32-bit index, then type, op, soft
    // and hard; type and hard are not checked.
    ASSERT_EQ(event.size(), 8u);
    // The 3 comes from the device named rfkill3.
    EXPECT_EQ(event[0], 3);  // idx, little-endian
    EXPECT_EQ(event.substr(1, 3), std::string(3, '\0'));
    EXPECT_EQ(event[5], 2);  // RFKILL_OP_CHANGE
    EXPECT_EQ(event[6], 1);  // soft block

    // Without the control device too, the change fails silently.
    fs::remove(tmp_.File("rfkill"));
    // The control node is gone as well, so the call returns false.
    EXPECT_FALSE(backend_.SetDeviceState(Bluetooth, {rf, false}, DICS_DISABLE));
}

// The floppy is switched through the driver of its platform device: the device's name goes to the
// driver's unbind file and, to switch it back on, to the bus's drivers_probe.
TEST_F(UdevDevicesTest, FloppyIsSwitchedByUnbindingItsDriver) {
    const std::string plat = Add("platform", "floppy.0", "");
    Add("block", "fd0", plat, {{"size", "8"}}, {{"DEVTYPE", "disk"}});
    BindDriver(plat, "platform", "floppy");

    Scan scan(backend_);
    EXPECT_TRUE(scan.kinds.State(Floppy).Present);
    EXPECT_FALSE(scan.kinds.State(Floppy).UserDisabled);
    EXPECT_FALSE(scan.kinds.State(CDROM).Present);

    EXPECT_TRUE(scan.kinds.SetDeviceKindState(Floppy, DICS_DISABLE));
    EXPECT_EQ(Read("/sys/bus/platform/drivers/floppy/unbind"), "floppy.0");
    DropDriver(plat);
    // Found unbound by the next start: kept disabled by the user.
    UdevDevices fresh(tmp_.File("rfkill"));
    // A new backend finds the device with no driver link and reports it as disabled by the user.
    EXPECT_TRUE(Scan(fresh).kinds.State(Floppy).UserDisabled);

    // The earlier scan still knows the device, so it can be switched on after the driver link is
    // gone.
    EXPECT_TRUE(scan.kinds.SetDeviceKindState(Floppy, DICS_ENABLE));
    EXPECT_EQ(Read("/sys/bus/platform/drivers_probe"), "floppy.0");

    // The bus refusing the probe is silent.
    Refuse("/sys/bus/platform/drivers_probe");
    // The refused write to drivers_probe makes the call return false.
    EXPECT_FALSE(scan.kinds.SetDeviceKindState(Floppy, DICS_ENABLE));
}

// The receiver rc0 hangs under a USB interface, and it is the interface that is unbound. After the
// kernel drops rc0, the same backend must still list the interface so that the device can be
// switched back on.
TEST_F(UdevDevicesTest, InfraredReceiverThatVanishesWithItsDriverIsStillSwitchedBack) {
    const std::string usb = Add("usb", "1-1", "", {}, {{"DEVTYPE", "usb_device"}});
    const std::string intf = Add("usb", "1-1:1.0", usb, {}, {{"DEVTYPE", "usb_interface"}});
    const std::string rc = Add("rc", "rc0", intf, {{"protocols", "[rc-6]"}});
    BindDriver(intf, "usb", "mceusb");

    EXPECT_TRUE(Scan(backend_).kinds.State(Infrared).Present);
    EXPECT_TRUE(backend_.SetDeviceState(Infrared, backend_.ListDevices(Infrared).at(0), DICS_DISABLE));
    EXPECT_EQ(Read("/sys/bus/usb/drivers/mceusb/unbind"), "1-1:1.0");
    // The kernel drops the receiver with its driver.
    DropDriver(intf);
    umockdev_testbed_remove_device(tb_, rc.c_str());

    const auto list = backend_.ListDevices(Infrared);
    ASSERT_EQ(list.size(), 1u);
    // The listed id is the USB interface's path, not the path of rc0 that was removed.
    EXPECT_EQ(list[0].id, intf);
    EXPECT_TRUE(list[0].disabled);
    EXPECT_TRUE(backend_.SetDeviceState(Infrared, list[0], DICS_ENABLE));
    EXPECT_EQ(Read("/sys/bus/usb/drivers_probe"), "1-1:1.0");
}

// A modem is found either as a WWAN rfkill radio or as a USB communications interface of the modem
// kind with a candidate tty below it. The list holds the radio first.
TEST_F(UdevDevicesTest, ModemsAreWwanRadiosAndUsbModems) {
    const std::string rf = Add("rfkill", "rfkill2", "", {{"type", "wwan"}, {"soft", "0"}, {"hard", "0"}});
    const std::string usb = Add("usb", "2-1", "", {}, {{"DEVTYPE", "usb_device"}});
    const std::string intf = Add(
        "usb", "2-1:1.0", usb, {{"bInterfaceClass", "02"}, {"bInterfaceSubClass", "02"}, {"bInterfaceProtocol", "01"}},
        {{"DEVTYPE", "usb_interface"}});
    // ModemManager's rules mark every tty as a candidate.
    Add("tty", "ttyACM0", intf, {}, {{"ID_MM_CANDIDATE", "1"}});
    BindDriver(intf, "usb", "cdc_acm");

    const auto list = backend_.ListDevices(Modem);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, rf);
    EXPECT_EQ(list[1].id, intf);
    Scan scan(backend_);
    // Disabling the kind soft-blocks the radio and unbinds the interface in the same call.
    EXPECT_TRUE(scan.kinds.SetDeviceKindState(Modem, DICS_DISABLE));
    EXPECT_EQ(Read(rf + "/soft"), "1");
    EXPECT_EQ(Read("/sys/bus/usb/drivers/cdc_acm/unbind"), "2-1:1.0");
    // Unbound, its class still names it a modem at the next start.
    DropDriver(intf);
    UdevDevices fresh(tmp_.File("rfkill"));
    // The interface has no driver and its tty is not consulted, so it is still found by its class
    // alone and reported disabled.
    const auto again = fresh.ListDevices(Modem);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].id, intf);
    EXPECT_TRUE(again[1].disabled);
}

// What ModemManager's udev rules mark as candidates on a desktop without a
// modem: the Ethernet and Wi-Fi interfaces and the built-in serial port.
TEST_F(UdevDevicesTest, NetworkCardsAndSerialPortsMarkedByModemManagerAreNoModems) {
    // Each of these devices carries ID_MM_CANDIDATE and a bound driver, yet none may be listed,
    // reported present or unbound. The empty unbind files at the end prove nothing was written.
    const std::string eth = Add("pci", "0000:00:1f.6", "", {{"class", "0x020000"}}, {{"PCI_CLASS", "20000"}});
    Add("net", "enp0s31f6", eth, {{"type", "1"}}, {{"ID_MM_CANDIDATE", "1"}, {"ID_NET_DRIVER", "e1000e"}});
    BindDriver(eth, "pci", "e1000e");
    const std::string wifi = Add("pci", "0000:00:14.3", "", {{"class", "0x028000"}}, {{"PCI_CLASS", "28000"}});
    Add("net", "wlp0s20f3", wifi, {{"type", "1"}}, {{"ID_MM_CANDIDATE", "1"}, {"DEVTYPE", "wlan"}});
    BindDriver(wifi, "pci", "iwlwifi");
    Add("rfkill", "rfkill0", wifi, {{"type", "wlan"}, {"soft", "0"}, {"hard", "0"}});
    const std::string serial = Add("platform", "serial8250", "");
    BindDriver(serial, "platform", "serial8250");
    Add("tty", "ttyS0", serial, {{"type", "4"}}, {{"ID_MM_CANDIDATE", "1"}});
    // A USB Ethernet adapter: a communications interface, but of the Ethernet model.
    const std::string usb = Add("usb", "3-1", "", {}, {{"DEVTYPE", "usb_device"}});
    // Class 02 as for the modem above, but with subclass 06 this interface is not listed as a
    // modem.
    const std::string ecm = Add("usb", "3-1:1.0", usb,
                                {{"bInterfaceClass", "02"}, {"bInterfaceSubClass", "06"}, {"bInterfaceProtocol", "00"}},
                                {{"DEVTYPE", "usb_interface"}});
    Add("net", "enx001122334455", ecm, {{"type", "1"}}, {{"ID_MM_CANDIDATE", "1"}});
    BindDriver(ecm, "usb", "cdc_ether");

    EXPECT_TRUE(backend_.ListDevices(Modem).empty());
    Scan scan(backend_);
    EXPECT_FALSE(scan.kinds.State(Modem).Present);
    EXPECT_FALSE(scan.kinds.SetDeviceKindState(Modem, DICS_DISABLE));
    for (const char* bus :
         {"pci/drivers/e1000e", "pci/drivers/iwlwifi", "platform/drivers/serial8250", "usb/drivers/cdc_ether"}) {
        EXPECT_EQ(Read(std::string("/sys/bus/") + bus + "/unbind"), "") << bus;
    }
}

// Modems found by their bus class, their driver or the WWAN subsystem.
TEST_F(UdevDevicesTest, ModemFunctionsOfEveryKindAreFound) {
    // A PCI device of this class with a candidate tty is found without a bound driver.
    const std::string pciModem = Add("pci", "0000:03:00.0", "", {{"class", "0x070300"}});
    Add("tty", "ttyS4", pciModem, {}, {{"ID_MM_CANDIDATE", "1"}});
    // It is the PCI function bound to mhi-pci-generic that is listed, not its wwan children.
    const std::string mhi = Add("pci", "0000:05:00.0", "", {{"class", "0x0d4000"}});
    BindDriver(mhi, "pci", "mhi-pci-generic");
    const std::string wwan = Add("wwan", "wwan0", mhi, {}, {{"DEVTYPE", "wwan_dev"}});
    Add("wwan", "wwan0at0", wwan, {{"type", "AT"}}, {{"DEVTYPE", "wwan_port"}, {"ID_MM_CANDIDATE", "1"}});
    const std::string usb = Add("usb", "2-2", "", {}, {{"DEVTYPE", "usb_device"}});
    std::vector<std::string> interfaces;
    for (const char* driver : {"option", "qcserial", "qmi_wwan", "cdc_mbim"}) {
        // The interfaces are named 2-2:1.0 to 2-2:1.3 in the order of the drivers, each with the
        // vendor class ff, so only the bound driver marks them.
        const std::string name = "2-2:1." + std::to_string(interfaces.size());
        interfaces.push_back(
            Add("usb", name.c_str(), usb, {{"bInterfaceClass", "ff"}}, {{"DEVTYPE", "usb_interface"}}));
        BindDriver(interfaces.back(), "usb", driver);
    }
    // Unbound, a mobile broadband interface is known by its class alone.
    const std::string mbim = Add("usb", "2-2:1.9", usb, {{"bInterfaceClass", "02"}, {"bInterfaceSubClass", "0e"}},
                                 {{"DEVTYPE", "usb_interface"}});

    std::vector<std::string> found;
    for (const auto& d : backend_.ListDevices(Modem)) found.push_back(d.id);
    // The order of the list is not part of the check, so both sides are sorted before comparing.
    std::vector<std::string> expected{mhi, pciModem, mbim};
    expected.insert(expected.end(), interfaces.begin(), interfaces.end());
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

// A PCMCIA socket is present while card_type exists; disabling writes "1" to card_eject and
// enabling writes "1" to card_insert.
TEST_F(UdevDevicesTest, PcmciaSocketEjectsAndInsertsItsCard) {
    const std::string sock =
        Add("pcmcia_socket", "pcmcia_socket0", "", {{"card_type", "16-bit"}, {"card_eject", ""}, {"card_insert", ""}});
    Scan scan(backend_);
    EXPECT_TRUE(scan.kinds.State(PCMCIA).Present);
    EXPECT_FALSE(scan.kinds.State(PCMCIA).UserDisabled);

    EXPECT_TRUE(scan.kinds.SetDeviceKindState(PCMCIA, DICS_DISABLE));
    EXPECT_EQ(Read(sock + "/card_eject"), "1");
    fs::remove(Real(sock + "/card_type"));  // no card powered any more
    // With card_type gone, the same backend lists the socket as disabled.
    EXPECT_TRUE(backend_.ListDevices(PCMCIA).at(0).disabled);
    // Another start can't tell an ejected card from an empty socket.
    UdevDevices fresh(tmp_.File("rfkill"));
    EXPECT_FALSE(Scan(fresh).kinds.State(PCMCIA).UserDisabled);

    EXPECT_TRUE(scan.kinds.SetDeviceKindState(PCMCIA, DICS_ENABLE));
    EXPECT_EQ(Read(sock + "/card_insert"), "1");
}

// Whether each kind's box is greyed and why, as a user without rights (nobody)
// sees the testbed: the switch files belong to root and only some are open to all.
TEST_F(UdevDevicesTest, KindsThisUserMayNotSwitchAreTold) {
    // Only root can both build the testbed and run a part of the test as nobody.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play a user without rights";
    const std::string sr = Add("scsi", "0:0:0:0", "", {{"state", "running"}}, {{"DEVTYPE", "scsi_device"}});
    Add("block", "sr0", sr, {{"size", "0"}}, {{"ID_CDROM", "1"}, {"DEVTYPE", "disk"}});
    const std::string plat = Add("platform", "floppy.0", "");
    Add("block", "fd0", plat, {{"size", "8"}}, {{"DEVTYPE", "disk"}});
    BindDriver(plat, "platform", "floppy");
    const std::string bt = Add("rfkill", "rfkill0", "", {{"type", "bluetooth"}, {"soft", "0"}, {"hard", "0"}});
    const std::string wwan = Add("rfkill", "rfkill1", "", {{"type", "wwan"}, {"soft", "0"}, {"hard", "0"}});
    // Everything readable and searchable by all, nothing writable but what a case opens.
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
        // chmod follows links, so links are skipped to leave their targets' modes alone; the walk
        // reaches the files inside the testbed anyway.
        if (e.is_symlink()) continue;
        ::chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
    }
    ::chmod(root_.c_str(), 0755);
    ::chmod(tmp_.Path().c_str(), 0755);
    ::chmod(Real(wwan + "/soft").c_str(), 0666);  // a radio the desktop user may switch

    struct Case {
        const char* what;
        // The why entries are looked up as why[k], so each entry belongs to the kind whose value
        // is its index; the two cases differ only in the entry the control node decides.
        bool controlNodeOpen;  // the rfkill control device writable by the user, as udev's uaccess sets it
        std::array<DeviceUnavailable, kDeviceKindCount> why;
    };
    using U = DeviceUnavailable;
    const Case cases[] = {
        {"no control device", false, {U::NoRights, U::NoRights, U::None, U::NoDevice, U::NoDevice, U::NoRights}},
        {"control device open", true, {U::NoRights, U::NoRights, U::None, U::NoDevice, U::NoDevice, U::None}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no control node; the open case creates it writable for all.
        fs::remove(tmp_.File("rfkill"));
        if (c.controlNodeOpen) {
            test::WriteFile(tmp_.File("rfkill"), "");
            ::chmod(tmp_.File("rfkill").c_str(), 0666);
        }
        const std::optional<std::string> seen = test::AsNobody([this] {
            // The backend and scan are made inside the lambda, so the rights are found as nobody
            // and not as root.
            UdevDevices backend(tmp_.File("rfkill"));
            Scan scan(backend);
            std::string out;
            // Three blocks of kDeviceKindCount characters: the state's reason, the box scan's
            // reason, and y or n for whether the box is enabled.
            for (DeviceKind k : kAllKinds) out += static_cast<char>(scan.kinds.State(k).Why);
            const DeviceBoxScan boxes = scan.kinds.ScanDeviceBoxes();
            for (DeviceKind k : kAllKinds) out += static_cast<char>(boxes.why[k]);
            for (DeviceKind k : kAllKinds) out += boxes.enabled[k] ? 'y' : 'n';
            return out;
        });
        ASSERT_TRUE(seen.has_value());
        const std::string& buf = *seen;
        const size_t n = buf.size();
        // Six kinds times three blocks; any other length means a block is missing.
        ASSERT_EQ(n, size_t{3} * kDeviceKindCount);
        for (DeviceKind k : kAllKinds) {
            SCOPED_TRACE(k);
            EXPECT_EQ(static_cast<U>(buf[k]), c.why[k]);
            EXPECT_EQ(static_cast<U>(buf[kDeviceKindCount + k]), c.why[k]);
            // A box is enabled exactly when its kind has no reason against it.
            EXPECT_EQ(buf[2 * kDeviceKindCount + k], c.why[k] == U::None ? 'y' : 'n');
        }
    }
    // Root may switch all of them.
    Scan scan(backend_);
    // PCMCIA and Infrared are left out because the testbed has no device of either kind.
    for (DeviceKind k : {CDROM, Floppy, Modem, Bluetooth}) EXPECT_EQ(scan.kinds.State(k).Why, DeviceUnavailable::None);
}

TEST_F(UdevDevicesTest, MonitorNameFromEdidAndAdapterFromTheHardwareDatabase) {
    // A 128-byte EDID block: the fixed header, zeros elsewhere, and an 18-byte descriptor at
    // offset 72 carrying the monitor's name padded with a newline and spaces.
    std::string edid(128, '\0');
    const unsigned char header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(edid.data(), header, 8);
    const char name[] = "\0\0\0\xFC\0DELL U2415\n  ";
    // Copies 18 bytes, so the literal's terminating null is left out.
    std::memcpy(edid.data() + 72, name, 18);  // the second descriptor
    const std::string pci = Add("pci", "0000:00:02.0", "", {{"class", "0x030000"}},
                                {{"ID_VENDOR_FROM_DATABASE", "Intel Corporation"},
                                 {"ID_MODEL_FROM_DATABASE", "CoffeeLake-S GT2 [UHD Graphics 630]"}});
    // A PCI device of another class with only a vendor name; the adapter name must come from the
    // display-class device alone.
    Add("pci", "0000:00:1f.3", "", {{"class", "0x040300"}}, {{"ID_VENDOR_FROM_DATABASE", "Intel Corporation"}});
    const std::string card = Add("drm", "card0", pci);
    const std::string conn = Add("drm", "card0-HDMI-A-1", card, {{"status", "connected"}});
    // The EDID holds null bytes, which the null-terminated attribute lists of Add can't carry, so
    // it is set as a binary attribute.
    umockdev_testbed_set_attribute_binary(tb_, conn.c_str(), "edid", reinterpret_cast<guint8*>(edid.data()),
                                          static_cast<int>(edid.size()));
    // A connector without a monitor leaves the name alone.
    Add("drm", "card0-DP-1", card, {{"status", "disconnected"}, {"edid", ""}});

    Scan scan(backend_);
    EXPECT_EQ(scan.kinds.MonitorName, "DELL U2415");
    // The adapter name is the vendor and model from the hardware database joined by one space.
    EXPECT_EQ(scan.kinds.DisplayAdapterName, "Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]");
}

}  // namespace
}  // namespace volten

// Returns 1 without running any test when the umockdev setup fails.
int main(int argc, char** argv) {
    // libudev and /sys see a testbed only through umockdev's preloaded library.
    if (!volten::test::RunUnderUmockdev(argc, argv)) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
