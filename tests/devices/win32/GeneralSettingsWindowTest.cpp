// The general settings dialog as a Win32 dialog under Wine: opened with its
// rules over the real settings file in a temporary folder, driven on its own
// message loop by keys and clicks, closed each way it can close, and the
// [Options] keys read back from the file (GBK) with the Qt window's cases.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <array>
#include <functional>

#include "core/VirtualTime.h"
#include "devices/GeneralSettingsDialogCases.h"
#include "devices/win32/GeneralSettingsWindow.h"
#include "devices/win32/GeneralSettingsWindowIds.h"
#include "power/OptionsSettings.h"
#include "support/DialogDriver.h"
#include "support/RecordingBalloons.h"
#include "support/ScriptedAutorun.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedNames.h"
#include "support/TempDir.h"

namespace volten {
namespace {

using test::DialogDriver;

struct Fixture {
    // Opens the dialog as the main window does and runs the steps on it.
    void Run(std::vector<DialogDriver::Step> steps) {
        DialogDriver driver(std::move(steps));
        ShowGeneralSettings(nullptr, {settings, savings, noSplash, kinds, names, autorun}, locale,
                            [&](const std::string& e) { errors.push_back(e); });
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(DialogDriver::ActiveDialog(), nullptr) << "the window is gone";
    }
    // [Options] as the file holds it, read as the program reads it (GBK).
    OptionsSettings Stored() const { return LoadOptionsSettings(IniFile(dir.File("config.dll")), false); }

    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    VirtualTime vt{46000.5};
    test::RecordingBalloons balloons;
    MainView view;
    Savings savings{settings, vt, balloons, view};
    test::ScriptedDevices backend;
    DeviceKinds kinds{vt, backend, savings};
    test::ScriptedNames names = [] {
        test::ScriptedNames n;
        n.processor = "  AMD Ryzen 5 3600 6-Core Processor ";
        n.answers = {{"Win32_DiskDrive.Model", "Samsung SSD 860 EVO 500GB"}, {"Win32_BaseBoard.Manufacturer", "R&D"}};
        return n;
    }();
    test::ScriptedAutorun autorun;
    bool noSplash = false;
    LocaleConventions locale = LocaleConventions::ZhCn();
    std::vector<std::string> errors;
};

// Types text into a rating or price box and leaves it with Tab, as a user does.
std::vector<DialogDriver::Step> TypeAndLeave(int id, const char* text) {
    return {[id](HWND d) { test::Focus(d, id); },  // selects what it holds
            [text](HWND) {
                if (*text)
                    test::Type(std::wstring(text, text + std::char_traits<char>::length(text)));
                else
                    test::Key(VK_DELETE);
            },
            [](HWND) { test::Key(VK_TAB); }};
}

TEST(GeneralSettingsWindow, ShowsEveryControlWithItsCaptionNamesAndTotal) {
    Fixture f;
    f.kinds.MonitorName = "DELL U2412M";
    f.Run({[&](HWND d) {
        wchar_t title[32] = {};
        GetWindowTextW(d, title, 32);
        EXPECT_EQ(std::wstring(title), L"常规设置");
        RECT client{};
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, 424);
        EXPECT_EQ(client.bottom, 518);
        EXPECT_EQ(test::Text(d, IDC_GENERAL_INTRO).rfind("通过设置硬件设备的功率", 0), 0u);
        EXPECT_EQ(test::Text(d, IDC_GENERAL_AUTORUN), "开机后自动运行本软件");
        EXPECT_EQ(test::Text(d, IDC_GENERAL_NOSPLASH), "运行时不显示启动窗口");
        const std::pair<int, const char*> names[] = {
            {0, "AMD Ryzen 5 3600 6-Core Processor"}, {1, "R&D  Unknown"}, {2, "DELL U2412M"},
            {4, "Samsung SSD 860 EVO 500GB"},         {5, "Unknown"},
        };
        for (const auto& [row, name] : names) EXPECT_EQ(test::Text(d, IDC_GENERAL_NAME + row), name);
        // A name is shown as it is: "&" is no mnemonic.
        EXPECT_TRUE(GetWindowLongPtrW(GetDlgItem(d, IDC_GENERAL_NAME + 1), GWL_STYLE) & SS_NOPREFIX);
        EXPECT_EQ(test::Text(d, IDC_GENERAL_TOTAL), "计算机总功率： 250 瓦.");
        EXPECT_EQ(test::Text(d, IDC_GENERAL_PRICE), "0.60");
        EXPECT_EQ(test::Text(d, IDOK), "确定");
        EXPECT_EQ(LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0)), IDOK);
        for (int kind = 0; kind < kDeviceKindCount; ++kind)
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_GENERAL_DEVICE + kind))) << kind;  // none found
        for (int row = 0; row < 7; ++row) {
            int lo = 0, hi = 0;
            SendDlgItemMessageW(d, IDC_GENERAL_RATING_SPIN + row, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo),
                                reinterpret_cast<LPARAM>(&hi));
            EXPECT_EQ(lo, 1);
            EXPECT_EQ(hi, 200);
            // Each rating box is named by its row's caption.
            EXPECT_EQ(GetWindow(GetDlgItem(d, IDC_GENERAL_RATING + row), GW_HWNDPREV),
                      GetDlgItem(d, IDC_GENERAL_CAPTION + row));
        }
        // Tab visits every control a person uses (the greyed boxes are skipped), each named.
        const std::vector<int> order = test::TabOrder(d, IDC_GENERAL_AUTORUN);
        const std::vector<int> expected{IDC_GENERAL_AUTORUN,
                                        IDC_GENERAL_NOSPLASH,
                                        IDC_GENERAL_PRICE,
                                        IDC_GENERAL_RATING + 0,
                                        IDC_GENERAL_RATING + 1,
                                        IDC_GENERAL_RATING + 2,
                                        IDC_GENERAL_RATING + 3,
                                        IDC_GENERAL_RATING + 4,
                                        IDC_GENERAL_RATING + 5,
                                        IDC_GENERAL_RATING + 6,
                                        IDOK};
        EXPECT_EQ(order, expected);
        for (int id : order) test::ExpectNamed(d, id);
        test::Key(VK_ESCAPE);
    }});
    EXPECT_TRUE(f.errors.empty());
}

TEST(GeneralSettingsWindow, TypedValuesAreClampedWhenLeftAndTheTotalFollowsEveryChange) {
    Fixture f;
    f.savings.ratings.wCPU = test::kOpenCpuRating;
    f.savings.rate = test::kOpenRate;
    std::vector<DialogDriver::Step> steps{[](HWND d) {
        EXPECT_EQ(test::Text(d, IDC_GENERAL_RATING + 0), "200");
        EXPECT_EQ(test::Text(d, IDC_GENERAL_PRICE), test::kOpenRateText);
        EXPECT_EQ(test::Text(d, IDC_GENERAL_TOTAL), test::kOpenTotal);
    }};
    for (const test::RatingTyped& c : test::kRatingsTyped) {
        for (auto& s : TypeAndLeave(IDC_GENERAL_RATING + c.box, c.text)) steps.push_back(std::move(s));
        steps.push_back([c](HWND d) {
            EXPECT_EQ(test::Text(d, IDC_GENERAL_RATING + c.box), std::to_string(c.value)) << c.text;
            EXPECT_EQ(test::Text(d, IDC_GENERAL_TOTAL), c.total) << c.text;
        });
    }
    // The price's arrow (the up key in its box), then a price typed beyond the range.
    steps.push_back([](HWND d) { test::Focus(d, IDC_GENERAL_PRICE); });
    steps.push_back([](HWND) { test::Key(VK_UP); });
    steps.push_back([](HWND d) { EXPECT_EQ(test::Text(d, IDC_GENERAL_PRICE), test::kRateAfterStepUp); });
    for (auto& s : TypeAndLeave(IDC_GENERAL_PRICE, test::kRateTyped)) steps.push_back(std::move(s));
    steps.push_back([](HWND d) {
        EXPECT_EQ(test::Text(d, IDC_GENERAL_PRICE), test::kRateTypedShown);
        test::CloseBox(d);
    });
    f.Run(steps);
    const OptionsSettings stored = f.Stored();
    const PowerRatings& r = stored.ratings;
    EXPECT_EQ((std::array<int, 7>{r.wCPU, r.wMainBoard, r.wMonitor, r.wVedioAdapter, r.wHardDisk, r.wSoundAdapter,
                                  r.wOthers}),
              test::kRatingsStored);
    EXPECT_DOUBLE_EQ(stored.rate, test::kRateStored);
}

// However the dialog closes, the ratings and the price are stored and the main
// window's copies follow; closing clicks no device box.
TEST(GeneralSettingsWindow, StoresTheRatingsAndPriceHoweverItCloses) {
    const std::pair<const char*, std::function<void(HWND)>> ways[] = {
        {"确定", [](HWND d) { test::Click(d, IDOK); }},
        {"Enter", [](HWND) { test::Key(VK_RETURN); }},
        {"Esc", [](HWND) { test::Key(VK_ESCAPE); }},
        {"close box", [](HWND d) { test::CloseBox(d); }},
        {"the program ends", [](HWND) { PostQuitMessage(0); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        Fixture f;
        f.backend.Add(Bluetooth, "rfkill0", true);
        f.kinds.ScanDevices();
        f.backend.calls.clear();
        std::vector<DialogDriver::Step> steps = TypeAndLeave(IDC_GENERAL_RATING + 0, "95");
        for (auto& s : TypeAndLeave(IDC_GENERAL_PRICE, "1.25")) steps.push_back(std::move(s));
        steps.push_back(close);
        f.Run(steps);
        EXPECT_EQ(test::TakeQuit(), std::string(way) == "the program ends");
        const OptionsSettings stored = f.Stored();
        EXPECT_EQ(stored.ratings.wCPU, 95);
        EXPECT_DOUBLE_EQ(stored.rate, 1.25);
        EXPECT_EQ(f.savings.ratings.wCPU, 95);
        EXPECT_DOUBLE_EQ(f.savings.rate, 1.25);
        EXPECT_TRUE(f.backend.calls.empty());
    }
}

TEST(GeneralSettingsWindow, AFloppyFoundDisabledIsTickedAndUntickingItEnablesIt) {
    Fixture f;
    f.backend.Add(Floppy, "/sys/devices/platform/floppy.0", true);
    f.backend.Add(Modem, "/sys/devices/pci0000:00/0000:00:1c.0", true);
    f.backend.noRights.insert("/sys/devices/pci0000:00/0000:00:1c.0");
    f.kinds.ScanDevices();
    f.Run({[&](HWND d) {
               EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_GENERAL_DEVICE + Floppy)));
               EXPECT_EQ(IsDlgButtonChecked(d, IDC_GENERAL_DEVICE + Floppy), BST_CHECKED);
               EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_GENERAL_DEVICE + CDROM)));
               EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_GENERAL_DEVICE + Modem)));
               EXPECT_EQ(IsDlgButtonChecked(d, IDC_GENERAL_DEVICE + Modem), BST_CHECKED);
               EXPECT_TRUE(f.backend.calls.empty()) << "the ticks found switch nothing";
               // By keyboard: Tab reaches the box, the space bar unticks it.
               test::Focus(d, IDC_GENERAL_DEVICE + Floppy);
           },
           [](HWND) { test::Key(VK_SPACE); },
           [&](HWND d) {
               EXPECT_EQ(IsDlgButtonChecked(d, IDC_GENERAL_DEVICE + Floppy), BST_UNCHECKED);
               EXPECT_FALSE(f.backend.Disabled(Floppy, "/sys/devices/platform/floppy.0"));
               EXPECT_FALSE(f.kinds.State(Floppy).UserDisabled);
               EXPECT_FALSE(f.kinds.KindTimer(Floppy).Enabled());
               test::Click(d, IDC_GENERAL_DEVICE + Modem);  // greyed: takes no click
               EXPECT_EQ(IsDlgButtonChecked(d, IDC_GENERAL_DEVICE + Modem), BST_CHECKED);
               test::Click(d, IDOK);
           }});
}

TEST(GeneralSettingsWindow, AutorunAndNoSplashBoxesActWhenClicked) {
    Fixture f;
    f.autorun.on = true;
    f.noSplash = true;
    f.Run({[&](HWND d) {
        EXPECT_EQ(f.autorun.writes, 1);  // opened while on: written again
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_GENERAL_AUTORUN), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_GENERAL_NOSPLASH), BST_CHECKED);
        test::Click(d, IDC_GENERAL_AUTORUN);
        EXPECT_FALSE(f.autorun.on);
        test::Click(d, IDC_GENERAL_NOSPLASH);
        EXPECT_FALSE(f.noSplash);
        EXPECT_FALSE(LoadNoSplash(IniFile(f.dir.File("config.dll"))));
        test::Click(d, IDOK);
    }});
}

// The settings file's folder is gone: the no-splash write fails when clicked
// (shown, the dialog goes on), and so does the store at the close, thrown
// after the window has gone.
TEST(GeneralSettingsWindow, AStoreThatFailsIsShownAndTheDialogStillCloses) {
    Fixture f;
    IniFile lost(f.dir.File("gone/config.dll"));
    bool flag = false;
    std::string thrown;
    {
        DialogDriver driver(
            {[](HWND d) { test::Click(d, IDC_GENERAL_NOSPLASH); }, [](HWND d) { test::Click(d, IDOK); }});
        try {
            ShowGeneralSettings(nullptr, {lost, f.savings, flag, f.kinds, f.names, f.autorun}, f.locale,
                                [&](const std::string& e) { f.errors.push_back(e); });
        } catch (const std::exception& e) {
            thrown = e.what();
        }
        EXPECT_TRUE(driver.Done());
    }
    EXPECT_EQ(f.errors.size(), 1u);
    EXPECT_FALSE(thrown.empty());
    EXPECT_EQ(DialogDriver::ActiveDialog(), nullptr);
}

}  // namespace
}  // namespace volten
