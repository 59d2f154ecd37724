// The component names read from a fixture tree laid out as /proc and /sys are.
#include <gtest/gtest.h>

#include <filesystem>

#include "hardware/linux/SysfsComponentNames.h"
#include "support/TempDir.h"

namespace volten {
namespace {

namespace fs = std::filesystem;

class Fixture {
public:
    // A file under the root, with its folders.
    void Put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(root.Path() + path).parent_path());
        test::WriteFile(root.Path() + path, text);
    }
    void Dir(const std::string& path) { fs::create_directories(root.Path() + path); }
    // A whole disk as /sys/block lists it: a link to its device folder, as sysfs has.
    void Disk(const std::string& name, const std::string& devicePath) {
        Dir(devicePath + "/block/" + name);
        Dir("/sys/block");
        fs::create_directory_symlink(root.Path() + devicePath + "/block/" + name, root.Path() + "/sys/block/" + name);
        if (devicePath != "/sys/devices/virtual") {
            fs::create_directory_symlink(root.Path() + devicePath,
                                         root.Path() + devicePath + "/block/" + name + "/device");
        }
    }
    SysfsComponentNames Names() const { return SysfsComponentNames(root.Path()); }

    test::TempDir root;
};

const char kCpuinfo[] =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t:   Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz  \n"
    "flags\t\t: fpu vme\n\n"
    "processor\t: 1\n"
    "model name\t: Second CPU\n";

TEST(SysfsComponentNames, ProcessorIsTheFirstModelNameOrEmpty) {
    const std::pair<const char*, const char*> cases[] = {
        {kCpuinfo, "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"},
        {"processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n", ""},  // an ARM kernel
        {nullptr, ""},                                                         // no /proc/cpuinfo
    };
    for (const auto& [cpuinfo, name] : cases) {
        Fixture f;
        if (cpuinfo) f.Put("/proc/cpuinfo", cpuinfo);
        EXPECT_EQ(f.Names().GetProcessorName(), name);
    }
}

TEST(SysfsComponentNames, MainboardFromDmiUnknownWithoutDmiEmptyForALeftOutField) {
    Fixture f;
    auto names = f.Names();
    EXPECT_EQ(names.QueryWmiProperty("Win32_BaseBoard", "Manufacturer"), "Unknown");
    EXPECT_EQ(names.QueryWmiProperty("Win32_BaseBoard", "Product"), "Unknown");
    f.Put("/sys/class/dmi/id/board_vendor", "ASUSTeK COMPUTER INC.\n");
    EXPECT_EQ(names.QueryWmiProperty("Win32_BaseBoard", "Manufacturer"), "ASUSTeK COMPUTER INC.");
    EXPECT_EQ(names.QueryWmiProperty("Win32_BaseBoard", "Product"), "");  // a null product
    f.Put("/sys/class/dmi/id/board_name", "PRIME B450M-A   \n");
    EXPECT_EQ(names.QueryWmiProperty("Win32_BaseBoard", "Product"), "PRIME B450M-A");
    EXPECT_EQ(names.QueryWmiProperty("Win32_Processor", "Name"), "Unknown");  // a class it does not know
}

TEST(SysfsComponentNames, DiskIsTheLastWholeDiskLeavingOutVirtualOpticalAndFloppy) {
    Fixture f;
    auto names = f.Names();
    EXPECT_EQ(names.QueryWmiProperty("Win32_DiskDrive", "Model"), "Unknown");  // no /sys/block
    f.Dir("/sys/block");
    EXPECT_EQ(names.QueryWmiProperty("Win32_DiskDrive", "Model"), "");  // no disk at all

    const std::string ata = "/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/";
    f.Disk("sda", ata + "0:0:0:0");
    f.Put(ata + "0:0:0:0/model", "ST1000DM010-2EP1\n");
    f.Put(ata + "0:0:0:0/type", "0\n");
    EXPECT_EQ(names.QueryWmiProperty("Win32_DiskDrive", "Model"), "ST1000DM010-2EP1");

    f.Disk("sdb", ata + "0:0:1:0");
    f.Put(ata + "0:0:1:0/model", "Samsung SSD 860   \n");
    // Listed after the disks but no disk drives: loop and RAM disks, a
    // device-mapper volume, the optical drive (sr0, and one by its SCSI type),
    // the floppy.
    for (const char* virt : {"loop7", "zram0", "ram15", "dm-9", "md9"}) f.Disk(virt, "/sys/devices/virtual");
    f.Disk("sr0", ata + "1:0:0:0");
    f.Put(ata + "1:0:0:0/model", "DVD-RW DRU8S\n");
    f.Disk("sdz", ata + "2:0:0:0");
    f.Put(ata + "2:0:0:0/model", "BD-RE BH16\n");
    f.Put(ata + "2:0:0:0/type", "5\n");
    f.Disk("fd0", "/sys/devices/platform/floppy.0");
    EXPECT_EQ(names.QueryWmiProperty("Win32_DiskDrive", "Model"), "Samsung SSD 860");

    // Natural order: nvme10n1 comes after nvme2n1, and both before the sd disks.
    f.Disk("sdc", "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0");
    f.Put("/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/model", "Ultra Fit\n");
    EXPECT_EQ(names.QueryWmiProperty("Win32_DiskDrive", "Model"), "Ultra Fit");
}

TEST(SysfsComponentNames, DiskOrderIsNaturalAndCardsGiveTheirName) {
    Fixture f;
    f.Disk("nvme2n1", "/sys/devices/pci0000:00/0000:02:00.0/nvme/nvme2");
    f.Put("/sys/devices/pci0000:00/0000:02:00.0/nvme/nvme2/model", "WDC PC SN530\n");
    f.Disk("nvme10n1", "/sys/devices/pci0000:00/0000:03:00.0/nvme/nvme10");
    f.Put("/sys/devices/pci0000:00/0000:03:00.0/nvme/nvme10/model", "Samsung SSD 980 PRO 1TB\n");
    EXPECT_EQ(f.Names().QueryWmiProperty("Win32_DiskDrive", "Model"), "Samsung SSD 980 PRO 1TB");
    // An eMMC or SD card names itself in "name".
    Fixture card;
    card.Disk("mmcblk0", "/sys/devices/platform/mmc0/mmc_host/mmc0/mmc0:0001");
    card.Put("/sys/devices/platform/mmc0/mmc_host/mmc0/mmc0:0001/name", "DA4064\n");
    EXPECT_EQ(card.Names().QueryWmiProperty("Win32_DiskDrive", "Model"), "DA4064");
}

TEST(SysfsComponentNames, AVirtioDiskTakesTheNameOfItsBusDeviceFromTheHardwareDatabase) {
    Fixture f;
    // As on a virtual machine: the disk's device is the virtio device, whose
    // parent is a PCI function the hardware database knows.
    const std::string pci = "/sys/devices/pci0000:00/0000:00:02.0";
    f.Disk("vda", pci + "/virtio1");
    f.Put(pci + "/virtio1/modalias", "virtio:d00000002v00001AF4\n");
    f.Put(pci + "/virtio1/vendor", "0x1af4\n");
    f.Put(pci + "/modalias", "pci:v00001AF4d00001001sv00001AF4sd00000002bc01sc00i00\n");
    EXPECT_EQ(f.Names().QueryWmiProperty("Win32_DiskDrive", "Model"), "Virtio block device");
}

TEST(SysfsComponentNames, SoundIsTheLastCardsShortNameUnknownWithoutAlsa) {
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "Unknown"},  // no /proc/asound: no sound support at all
        {"--- no soundcards ---\n", ""},
        {" 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
         "                      HDA Intel PCH at 0xf7f60000 irq 145\n"
         " 1 [Device         ]: USB-Audio - USB Audio Device\n"
         "                      C-Media Electronics Inc. USB Audio Device at usb-0000:00:14.0-2, full speed\n",
         "USB Audio Device"},
        {" 0 [NVidia         ]: HDA-Intel - HDA NVidia\n"
         "                      HDA NVidia at 0xfc080000 irq 17\n",
         "HDA NVidia"},
    };
    for (const auto& [cards, name] : cases) {
        Fixture f;
        if (cards) f.Put("/proc/asound/cards", cards);
        EXPECT_EQ(f.Names().QueryWmiProperty("Win32_SoundDevice", "Caption"), name);
    }
}

}  // namespace
}  // namespace volten
