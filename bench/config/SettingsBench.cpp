// Reading and writing one key of a settings file of realistic size, and the
// whole start-up load of the settings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/MainState.h"
#include "config/IniFile.h"
#include "core/VirtualTime.h"
#include "support/RecordingUi.h"

namespace volten {
namespace {

// Makes a fresh folder under /tmp with mkdtemp, which fills in the XXXXXX of tmpl in place, and
// writes a config.dll of CRLF lines in sections [Options], [Monitor] and [Leave] into it.
struct BenchDir {
    std::string path;
    BenchDir() {
        std::string tmpl = "/tmp/volten-bench-XXXXXX";
        path = mkdtemp(tmpl.data());
        std::ofstream out(path + "/config.dll", std::ios::binary);
        out << "[Options]\r\nNoSplash=0\r\nrate=0.6\r\nTotalPower=1234.56789012345\r\nwCPU=60\r\nwMainBoard=20\r\n"
               "wMonitor=45\r\nwVedioAdapter=20\r\nwHardDisk=15\r\nwSoundAdapter=10\r\nwOthers=80\r\n"
               "[Monitor]\r\nBrightness=128\r\n"
               "[Leave]\r\nLeaveTime=10\r\nCloseWindowsTime=30\r\nColseSystemMode=0\r\nCloseMonitor=1\r\n"
               "CloseCDROM=1\r\nCloseFloppy=1\r\nCloseModem=1\r\nClosePCMCIA=1\r\nCloseInfrared=1\r\n"
               "CloseBluetooth=1\r\nLockSystem=1\r\nNoSound=1\r\nRestoreLeave=1\r\n"
               "UnLeaveSoft=wmplayer.exe;realplay.exe;PowerPnt.exe\r\nUD_LeaveTime=20\r\n"
               "UD_CloseWindowsTime=45\r\nUD_CloseMonitor=1\r\nUD_CloseCDROM=1\r\nUD_ColseSystemMode=1\r\n";
        // The eight extra keys, Extra0=0 to Extra7=7, land at the end of the last section,
        // [Leave].
        for (int i = 0; i < 8; ++i) out << "Extra" << i << "=" << i << "\r\n";
    }
    // remove_all takes the folder with everything in it, including whatever the measured code
    // wrote there.
    ~BenchDir() { std::filesystem::remove_all(path); }
};

void BM_ReadOneKey(benchmark::State& state) {
    BenchDir dir;
    IniFile ini(dir.path + "/config.dll");
    // Every iteration reads the same key through the same IniFile; DoNotOptimize keeps each result
    // in use so the read is not dropped.
    for (auto _ : state) benchmark::DoNotOptimize(ini.ReadFloat("Options", "TotalPower", 0));
}
BENCHMARK(BM_ReadOneKey);

void BM_WriteOneKey(benchmark::State& state) {
    BenchDir dir;
    IniFile ini(dir.path + "/config.dll");
    double v = 1234.5;
    // v grows by 0.001 before each write (1234.501, 1234.502, ...), so no write stores the value
    // already in the file.
    for (auto _ : state) ini.WriteFloat("Options", "TotalPower", v += 0.001);
}
BENCHMARK(BM_WriteOneKey)->Unit(benchmark::kMicrosecond);

void BM_LoadSettings(benchmark::State& state) {
    BenchDir dir;
    // One VirtualTime serves as both of the first two ports below.
    VirtualTime loop(46000);
    test::RecordingUi ui;
    // MainState gets the bench folder, the one holding the config.dll written above, and one
    // RecordingUi for the three UI ports.
    MainState main(MainPorts{loop, loop, ui, ui, ui, {}}, dir.path);
    // Each iteration repeats the whole load on the same MainState.
    for (auto _ : state) main.LoadSettings();
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace volten
