// The general settings dialog's rules, over a scripted device backend, scripted
// component names and autorun, and a real settings file.
#include <gtest/gtest.h>

#include <tuple>

#include "core/VirtualTime.h"
#include "devices/GeneralSettings.h"
#include "power/OptionsSettings.h"
#include "support/RecordingBalloons.h"
#include "support/ScriptedAutorun.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedNames.h"
#include "support/TempDir.h"

namespace volten {
namespace {

// Adds a log entry each time the CD-ROM kind is listed, so the device scan shows up at its place
// in the shared log beside the name and autorun calls; every kind is still answered by the
// scripted backend.
class LoggingDevices : public test::ScriptedDevices {
public:
    explicit LoggingDevices(std::vector<std::string>& log) : log_(log) {}
    bool TryListDevices(DeviceKind kind, std::vector<DeviceEntry>& list) override {
        if (kind == CDROM) log_.push_back("ScanDeviceBoxes");
        return ScriptedDevices::TryListDevices(kind, list);
    }

private:
    // Held by reference: the log must outlive this backend, and the fixture keeps it as an earlier
    // member.
    std::vector<std::string>& log_;
};

// Members are built in declaration order and later ones take references to earlier ones: settings
// needs dir, savings needs settings, vt, balloons and view, kinds needs backend and savings, and
// rules needs nearly all of them. Moving a member above one it uses would hand it an unbuilt
// object.
class GeneralSettingsTest : public ::testing::Test {
protected:
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    VirtualTime vt{46000.5};
    test::RecordingBalloons balloons;
    MainView view;
    Savings savings{settings, vt, balloons, view};
    std::vector<std::string> log;
    LoggingDevices backend{log};
    DeviceKinds kinds{vt, backend, savings};
    test::ScriptedNames names;
    test::ScriptedAutorun autorun;
    bool noSplash = false;
    // noSplash is handed over as a shared flag, not a copy: setting it before FormCreate ticks the
    // box, and clicking the box changes the test's own variable.
    GeneralSettings rules{{settings, savings, noSplash, kinds, names, autorun}};

    GeneralSettingsTest() {
        // All three scripted sources log into one vector, so a single comparison checks the order
        // of calls across autorun, names and the device scan.
        names.log = autorun.log = &log;
        // The padding checks trimming: the CPU label reads the name without its outer spaces.
        names.processor = "  Intel(R) Core(TM) i5 CPU  ";
        // The maker and product are trimmed and joined with two spaces, so " ASUSTeK " and "P8H61
        // " become "ASUSTeK  P8H61". The CD-ROM label is taken from the sound device answer.
        names.answers = {{"Win32_BaseBoard.Manufacturer", " ASUSTeK "},
                         {"Win32_BaseBoard.Product", "P8H61 "},
                         {"Win32_DiskDrive.Model", "ST500DM002 "},
                         {"Win32_SoundDevice.Caption", "HDA Intel PCH"}};
    }

    // Raw file text lets tests tell an empty, never-written file from one holding defaults, and
    // check key order and CRLF endings.
    std::string FileText() const { return test::ReadFile(dir.File("config.dll")); }
};

TEST_F(GeneralSettingsTest, FormCreateRunsItsStepsInOrderAndRewritesWhatIsOn) {
    autorun.on = true;
    noSplash = true;
    kinds.MonitorName = "DELL U2412M";
    kinds.DisplayAdapterName = "NVIDIA GeForce GT 730";
    // Autorun is read, then written again because it is on, before the processor name, the scan
    // and the four queries in that order.
    rules.FormCreate();
    const std::vector<std::string> expected = {
        "IsAutorunOn",
        "SetAutorun(on)",  // opened while on: written again
        "GetProcessorName",      "ScanDeviceBoxes",          "Win32_BaseBoard.Manufacturer", "Win32_BaseBoard.Product",
        "Win32_DiskDrive.Model", "Win32_SoundDevice.Caption"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(rules.chbAutoRun);
    EXPECT_TRUE(rules.chbNoSplash);
    // The no-splash box ticked at creation writes NoSplash again (before the scan).
    EXPECT_TRUE(LoadOptionsSettings(settings, false).NoSplash);
    EXPECT_EQ(rules.lblCPU, "Intel(R) Core(TM) i5 CPU");
    EXPECT_EQ(rules.lblMonitor, "DELL U2412M");
    EXPECT_EQ(rules.lblDisplay, "NVIDIA GeForce GT 730");
    EXPECT_EQ(rules.lblMainboard, "ASUSTeK  P8H61");
    EXPECT_EQ(rules.lblDiskDrive, "ST500DM002");
    EXPECT_EQ(rules.lblCDROMDrive, "HDA Intel PCH");
    // The defaults of a PC without a battery.
    EXPECT_EQ(rules.lblPower, "计算机总功率： 250 瓦.");
    // The default price of 0.6 appears when the settings file holds nothing.
    EXPECT_DOUBLE_EQ(rules.rate, 0.6);
}

// With autorun and no-splash both off, creation writes neither, so the settings file stays empty.
TEST_F(GeneralSettingsTest, OffOptionsAreNeitherWrittenNorTicked) {
    rules.FormCreate();
    EXPECT_EQ(std::count(log.begin(), log.end(), "SetAutorun(on)"), 0);
    EXPECT_FALSE(rules.chbAutoRun);
    EXPECT_FALSE(rules.chbNoSplash);
    EXPECT_EQ(FileText(), "");  // nothing written at all
}

// FormCreate runs again on the same dialog for each case. A missing answer reads "Unknown", while
// an empty one stays empty, yet the two-space join still happens. An empty processor name gives an
// empty CPU label, not "Unknown".
TEST_F(GeneralSettingsTest, FailedSourcesReadUnknownAndANullProductLeavesTwoSpaces) {
    const std::tuple<const char*, const char*, std::string> cases[] = {
        // Every query failing (no WMI, no sysfs).
        {nullptr, nullptr, "Unknown  Unknown"},
        // A known manufacturer with a null product.
        {"ASUSTeK", "", "ASUSTeK  "},
        {"", "P8H61", "  P8H61"},
    };
    for (const auto& [maker, product, label] : cases) {
        names.answers.clear();
        if (maker) names.answers["Win32_BaseBoard.Manufacturer"] = maker;
        if (product) names.answers["Win32_BaseBoard.Product"] = product;
        // The CPU name is left empty in every case so the CPU label can be checked for emptiness.
        names.processor = "";
        rules.FormCreate();
        EXPECT_EQ(rules.lblMainboard, label);
        EXPECT_EQ(rules.lblDiskDrive, "Unknown");
        EXPECT_EQ(rules.lblCDROMDrive, "Unknown");
        EXPECT_EQ(rules.lblCPU, "");
    }
}

// Ratings are held to 1..200 and the price to 0.01..10 when shown, and the clamped values are what
// close stores. For example, 12.5 becomes 10, -7 becomes 1 and 100000 becomes 200.
TEST_F(GeneralSettingsTest, OutOfRangeValuesAreShownAndSavedClamped) {
    struct Case {
        double rate;
        PowerRatings ratings;
        double shownRate;
        std::array<int, 7> shown;
    };
    const Case cases[] = {
        {0, {250, 20, 45, 20, 15, 10, 80}, 0.01, {200, 20, 45, 20, 15, 10, 80}},
        {12.5, {0, -7, 1, 200, 201, 100000, 80}, 10, {1, 1, 1, 200, 200, 200, 80}},
        {-1, {60, 20, 45, 20, 15, 10, 80}, 0.01, {60, 20, 45, 20, 15, 10, 80}},
    };
    for (const Case& c : cases) {
        savings.rate = c.rate;
        savings.ratings = c.ratings;
        rules.FormCreate();
        EXPECT_DOUBLE_EQ(rules.rate, c.shownRate);
        EXPECT_EQ(rules.ratings, c.shown);
        rules.TntFormClose();
        const OptionsSettings stored = LoadOptionsSettings(settings, false);
        EXPECT_DOUBLE_EQ(stored.rate, c.shownRate);
        const PowerRatings& r = stored.ratings;
        EXPECT_EQ((std::array<int, 7>{r.wCPU, r.wMainBoard, r.wMonitor, r.wVedioAdapter, r.wHardDisk, r.wSoundAdapter,
                                      r.wOthers}),
                  c.shown);
        // The main window's copies follow.
        EXPECT_DOUBLE_EQ(savings.rate, c.shownRate);
        // The main window's total, rebuilt from the stored ratings, matches the dialog's own
        // total.
        EXPECT_EQ(savings.TotalWatts(), rules.GetTotalRating());
    }
}

// Each change recomputes the total from the default 250. CPU 60 to 95 gives 285, and others 80 to
// 300 is clamped to 200, so 285 - 80 + 200 = 405.
TEST_F(GeneralSettingsTest, TotalFollowsEveryRatingChangeAndCloseWritesRateThenRatingsInOrder) {
    rules.FormCreate();
    rules.SpinEditCPUChange(0, 95);
    EXPECT_EQ(rules.lblPower, "计算机总功率： 285 瓦.");
    rules.SpinEditCPUChange(6, 300);  // clamped like the box
    EXPECT_EQ(rules.lblPower, "计算机总功率： 405 瓦.");
    rules.RateChange(0.85);
    EXPECT_EQ(FileText(), "");  // nothing is stored before the dialog closes
    rules.TntFormClose();
    // Close writes the [Options] section with rate first and then the seven ratings in box order,
    // each line ending in CRLF.
    EXPECT_EQ(FileText(),
              "[Options]\r\nrate=0.85\r\nwCPU=95\r\nwMainBoard=20\r\nwMonitor=45\r\nwVedioAdapter=20\r\n"
              "wHardDisk=15\r\nwSoundAdapter=10\r\nwOthers=200\r\n");
    EXPECT_EQ(savings.ratings.wCPU, 95);
    EXPECT_EQ(savings.ratings.wOthers, 200);
    EXPECT_DOUBLE_EQ(savings.rate, 0.85);
}

// Leading and trailing spaces and a plus sign are accepted. Text that is empty, signless,
// fractional or in exponent form reads as 1. Zero and negatives clamp to 1, and values too large
// even for an int clamp to 200.
TEST_F(GeneralSettingsTest, RatingTextReadsAsAClampedWholeNumberOrOne) {
    const std::pair<const char*, int> cases[] = {
        {"45", 45}, {" 7 ", 7}, {"+12", 12}, {"250", 200}, {"0", 1},   {"-3", 1},
        {"", 1},    {"-", 1},   {"abc", 1},  {"4.5", 1},   {"1e3", 1}, {"99999999999999999999999", 200},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(GeneralSettings::RatingFromText(text), value) << text;
}

// A floppy found disabled shows an enabled, ticked box, and the scan ends with the boxes armed.
// Showing the tick calls nothing on the backend.
TEST_F(GeneralSettingsTest, FloppyFoundDisabledIsTickedWithoutSwitchingAndUntickingEnablesIt) {
    backend.Add(Floppy, "/sys/devices/platform/floppy.0", true);
    rules.FormCreate();
    EXPECT_TRUE(rules.deviceBoxes.enabled[Floppy]);
    EXPECT_TRUE(rules.deviceBoxes.ticked[Floppy]);
    EXPECT_TRUE(rules.deviceBoxes.armed);
    EXPECT_TRUE(backend.calls.empty());  // the tick switched nothing
    for (DeviceKind k : {CDROM, Modem, PCMCIA, Infrared, Bluetooth}) EXPECT_FALSE(rules.deviceBoxes.enabled[k]) << k;

    // The kind is put into its user-disabled state with its timer running before the click, and
    // the backend's call record is cleared so only the click's effect is checked.
    kinds.ApplyUserDeviceChoice(Floppy, DICS_DISABLE);  // as the start-up state of a disabled floppy: timer running
    backend.calls.clear();
    // Unticking while armed enables the device, clears UserDisabled and stops the kind's timer.
    // Ticking again reverses all three.
    rules.DeviceBoxClick(Floppy, false);
    EXPECT_FALSE(backend.Disabled(Floppy, "/sys/devices/platform/floppy.0"));
    EXPECT_FALSE(kinds.State(Floppy).UserDisabled);
    EXPECT_FALSE(kinds.KindTimer(Floppy).Enabled());
    rules.DeviceBoxClick(Floppy, true);
    EXPECT_TRUE(backend.Disabled(Floppy, "/sys/devices/platform/floppy.0"));
    EXPECT_TRUE(kinds.State(Floppy).UserDisabled);
    EXPECT_TRUE(kinds.KindTimer(Floppy).Enabled());
}

// A kind whose list fails stops the scan before the boxes are armed. After that, a click only
// changes the tick: no backend call and no UserDisabled change.
TEST_F(GeneralSettingsTest, AScanThatEndsEarlyLeavesTheBoxesUnarmed) {
    backend.Add(Modem, "/sys/devices/usb1/1-1:1.0", false);
    backend.broken.insert(Bluetooth);
    rules.FormCreate();
    EXPECT_TRUE(rules.deviceBoxes.enabled[Modem]);
    EXPECT_FALSE(rules.deviceBoxes.armed);
    // A kind whose list could not be had is greyed as unsupported, not as absent.
    EXPECT_FALSE(rules.deviceBoxes.enabled[Bluetooth]);
    EXPECT_EQ(rules.deviceBoxes.why[Bluetooth], DeviceUnavailable::Unsupported);
    EXPECT_EQ(rules.deviceBoxes.why[PCMCIA], DeviceUnavailable::NoDevice);
    EXPECT_EQ(rules.deviceBoxes.why[Modem], DeviceUnavailable::None);
    rules.DeviceBoxClick(Modem, true);
    EXPECT_TRUE(rules.deviceBoxes.ticked[Modem]);
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_FALSE(kinds.State(Modem).UserDisabled);
}

// With sr0 disabled and sr1 enabled, the second drive's state decides, so the CD-ROM box is
// unticked. The earlier UserDisabled on the CD-ROM kind is cleared to match the box.
TEST_F(GeneralSettingsTest, TheCdromBoxSetsCdromUserDisabledAndOtherKindsKeepTheirs) {
    // Two drives, the first disabled: the last one decides the tick.
    backend.Add(CDROM, "sr0", true);
    backend.Add(CDROM, "sr1", false);
    backend.Add(Bluetooth, "rfkill0", true);
    kinds.SetUserDisabled(CDROM, true);
    rules.FormCreate();
    EXPECT_FALSE(rules.deviceBoxes.ticked[CDROM]);
    EXPECT_FALSE(kinds.State(CDROM).UserDisabled);
    EXPECT_TRUE(rules.deviceBoxes.ticked[Bluetooth]);
    EXPECT_FALSE(kinds.State(Bluetooth).UserDisabled);  // only the CD-ROM kind follows its box here
}

// Each autorun click writes at once, even when repeated. Each no-splash click sets both the shared
// flag and the file value.
TEST_F(GeneralSettingsTest, AutorunAndNoSplashActAtOnce) {
    rules.FormCreate();
    log.clear();
    rules.chbAutoRunClick(true);
    rules.chbAutoRunClick(false);
    rules.chbAutoRunClick(true);
    EXPECT_EQ(log, (std::vector<std::string>{"SetAutorun(on)", "SetAutorun(off)", "SetAutorun(on)"}));
    rules.chbNoSplashClick(true);
    EXPECT_TRUE(noSplash);
    EXPECT_TRUE(LoadNoSplash(settings));
    rules.chbNoSplashClick(false);
    EXPECT_FALSE(noSplash);
    EXPECT_FALSE(LoadNoSplash(settings));
}

}  // namespace
}  // namespace volten
