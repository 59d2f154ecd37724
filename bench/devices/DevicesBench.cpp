// One start-up scan of the device kinds: on this machine's own sysfs, and on a
// umockdev testbed of 200 devices. Runs itself under umockdev-wrapper.
#include <benchmark/benchmark.h>
#include <umockdev.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Umockdev.h"
#include "core/VirtualTime.h"
#include "devices/DeviceKinds.h"
#include "hardware/linux/UdevDevices.h"
#include "power/Savings.h"

namespace {

using namespace volten;

// A Balloons that shows nothing, so that Savings below can be built without a tray.
class NoBalloons : public Balloons {
public:
    void ShowBalloon(const std::string&, const std::string&) override {}
};

// Builds the Savings and DeviceKinds chain over UdevDevices, settings in a temporary folder, and
// times ScanDevices; whatever /sys is at the time gets scanned, so both benchmarks share this
// function.
void RunScans(benchmark::State& state) {
    const std::string dir = std::filesystem::temp_directory_path() / "volten-devices-bench";
    std::filesystem::create_directories(dir);
    VirtualTime vt(46000.5);
    NoBalloons balloons;
    MainView view;
    IniFile settings(dir + "/config.dll");
    Savings savings(settings, vt, balloons, view);
    UdevDevices backend;
    DeviceKinds kinds(vt, backend, savings);
    int present = 0;
    for (auto _ : state) {
        kinds.ScanDevices();
        // Reading one result of each scan keeps the scan from being dropped.
        benchmark::DoNotOptimize(kinds.State(CDROM).Present);
    }
    // After the last scan, each kind's Present is added up, over all kDeviceKindCount kinds, for
    // the kinds_present counter.
    for (int k = 0; k < kDeviceKindCount; ++k) present += kinds.State(static_cast<DeviceKind>(k)).Present;
    state.counters["kinds_present"] = present;
    std::filesystem::remove_all(dir);
}

void BM_ScanDevices_ThisMachine(benchmark::State& state) { RunScans(state); }

// 200 devices: 25 each of CD-ROM drives (SCSI device + block device), floppies
// (platform device + block device), infrared receivers (USB interface + rc
// device), Bluetooth radios and PCMCIA sockets.
void BM_ScanDevices_Testbed200(benchmark::State& state) {
    // The testbed must exist before RunScans so that the scans see its devices.
    UMockdevTestbed* tb = umockdev_testbed_new();
    for (int i = 0; i < 25; ++i) {
        const std::string n = std::to_string(i);
        // The arguments are subsystem, name, parent, then name-value attribute pairs ending in
        // nullptr, then property pairs ending in nullptr; the returned sysfs path is kept as the
        // parent of the next device.
        gchar* sd = umockdev_testbed_add_device(tb, "scsi", (n + ":0:0:0").c_str(), nullptr, "state", "running",
                                                nullptr, "DEVTYPE", "scsi_device", nullptr);
        g_free(umockdev_testbed_add_device(tb, "block", ("sr" + n).c_str(), sd, "size", "0", nullptr, "DEVTYPE",
                                           "disk", "ID_CDROM", "1", nullptr));
        // No attributes and no properties: each list is just its closing nullptr.
        gchar* fl = umockdev_testbed_add_device(tb, "platform", ("floppy." + n).c_str(), nullptr, nullptr, nullptr);
        g_free(umockdev_testbed_add_device(tb, "block", ("fd" + n).c_str(), fl, nullptr, nullptr));
        gchar* intf = umockdev_testbed_add_device(tb, "usb", ("1-" + n + ":1.0").c_str(), nullptr, nullptr,
                                                  "DEVTYPE", "usb_interface", nullptr);
        g_free(umockdev_testbed_add_device(tb, "rc", ("rc" + n).c_str(), intf, nullptr, nullptr));
        // An rfkill device typed bluetooth, neither soft- nor hard-blocked.
        g_free(umockdev_testbed_add_device(tb, "rfkill", ("rfkill" + n).c_str(), nullptr, "type", "bluetooth", "soft",
                                           "0", "hard", "0", nullptr, nullptr));
        g_free(umockdev_testbed_add_device(tb, "pcmcia_socket", ("pcmcia_socket" + n).c_str(), nullptr,
                                           "card_type", "16-bit", nullptr, nullptr));
        // The parent paths are freed only after their children have been added under them.
        g_free(sd);
        g_free(fl);
        g_free(intf);
    }
    RunScans(state);
    g_object_unref(tb);
}

// This machine first: the testbed redirects /sys for the rest of the run.
BENCHMARK(BM_ScanDevices_ThisMachine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDevices_Testbed200)->Unit(benchmark::kMillisecond);

}  // namespace

// Exits 1 when RunUnderUmockdev reports false; the benchmark library is set up only after it
// succeeds.
int main(int argc, char** argv) {
    if (!volten::test::RunUnderUmockdev(argc, argv)) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
