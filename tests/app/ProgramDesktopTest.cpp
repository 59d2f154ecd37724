// The real program on a desktop of its own (Xvfb, a session bus, an XEmbed
// tray, the accessibility bus): however it is told to end (SIGTERM at logout
// or shutdown, SIGHUP when its terminal goes), it ends for good with its total
// stored, whatever window is open, after a screen reader has read the windows.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "config/IniFile.h"
#include "core/Clock.h"
#include "support/Child.h"
#include "support/DesktopSession.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

constexpr const char* kMainCaption = "沃腾星(Volten)";
constexpr const char* kIconName = "沃腾星(Volten)V1.0";  // the icon's window in the tray

// A copy of the program in a fresh folder, started on a desktop of its own.
// Its settings say the PC was off for eight hours: five seconds in, it books 2 kWh.
class ProgramOnADesktop {
public:
    ProgramOnADesktop() : desktop_(false, true) {
        desktop_.StartXEmbedTray();
        std::filesystem::copy_file(VOLTEN_EXE, dir_.File("volten"));
        std::filesystem::create_directory(dir_.File("run"));
        std::filesystem::permissions(dir_.File("run"), std::filesystem::perms::owner_all);
        std::filesystem::create_directory(dir_.File("home"));
        ini_.WriteInteger("Options", "NoSplash", 1);
        ini_.WriteDateTime("Calculate", "CloseWindowTime", SystemClock().Now() - 8.0 / 24);
        ini_.WriteInteger("Leave", "LeaveTime", 0);
        ini_.WriteInteger("Leave", "CloseWindowsTime", 0);
        // Its notice and update fetches go to a closed port on this machine.
        ini_.WriteString("Options", "WebServer", "http://127.0.0.1:9");

        auto env = desktop_.Env();
        env["HOME"] = dir_.File("home");
        env["XDG_CONFIG_HOME"] = dir_.File("home/.config");
        env["XDG_RUNTIME_DIR"] = dir_.File("run");
        program_ =
            std::make_unique<test::Child>(std::vector<std::string>{dir_.File("volten")}, env, dir_.File("volten.log"));
    }

    // Runs a tool on this desktop; answers its output.
    std::string Run(const std::vector<std::string>& argv) {
        std::string out;
        auto env = desktop_.Env();
        env["LC_ALL"] = "C.UTF-8";  // window names in UTF-8
        test::RunProgram(argv, &out, env);
        return out;
    }
    // The first visible window whose name is exactly title, or "".
    std::string Window(const std::string& title) {
        std::string pattern = "^";
        for (char ch : title) {
            if (std::string("()[]{}.*+?^$|\\").find(ch) != std::string::npos) pattern += '\\';
            pattern += ch;
        }
        std::istringstream ids(Run({"xdotool", "search", "--onlyvisible", "--name", pattern + "$"}));
        std::string id;
        ids >> id;
        return id;
    }
    void Click(const std::string& window, int x, int y) {
        Run({"xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }
    // The windows named like the tray icon: the icon, nested in the tray's
    // panel, and the tray menu's own window once it has been shown, at the top.
    struct Place {
        size_t depth;
        unsigned long id;
        int x, y, w, h;
    };
    std::vector<Place> IconNamedWindows() {
        // A line of the window tree ends with the window's place on the screen:
        //   0x400051 "<name>": ("volten" "volten")  22x22+0+0  +1001+745
        std::vector<Place> found;
        std::istringstream tree(Run({"xwininfo", "-root", "-tree"}));
        for (std::string line; std::getline(tree, line);) {
            if (line.find("\"" + std::string(kIconName) + "\": (") == std::string::npos) continue;
            Place p{line.find_first_not_of(' '), 0, 0, 0, 0, 0};
            std::istringstream fields(line.substr(line.rfind(')') + 1));
            std::string size, place;
            fields >> size >> place;
            p.id = std::stoul(line.substr(p.depth), nullptr, 16);
            if (std::sscanf(size.c_str(), "%dx%d", &p.w, &p.h) == 2 &&
                std::sscanf(place.c_str(), "+%d+%d", &p.x, &p.y) == 2)
                found.push_back(p);
        }
        std::sort(found.begin(), found.end(), [](const Place& a, const Place& b) { return a.depth < b.depth; });
        return found;
    }
    // Clicks the middle of the icon in the tray with that button, twice for a double click.
    bool ClickIcon(int button, bool twice = false) {
        const std::vector<Place> windows = IconNamedWindows();
        if (windows.empty()) return false;
        const Place& icon = windows.back();
        std::vector<std::string> argv{"xdotool", "mousemove", std::to_string(icon.x + icon.w / 2),
                                      std::to_string(icon.y + icon.h / 2), "click"};
        if (twice) argv.insert(argv.end(), {"--repeat", "2", "--delay", "80"});
        argv.push_back(std::to_string(button));
        Run(argv);
        return true;
    }
    // The tray menu's window, once shown.
    std::optional<Place> Menu() {
        if (!MenuShown()) return std::nullopt;
        return IconNamedWindows().front();
    }
    // Whether the tray menu is shown.
    bool MenuShown() {
        const std::vector<Place> windows = IconNamedWindows();
        if (windows.size() < 2) return false;
        std::istringstream shown(Run({"xdotool", "search", "--onlyvisible", "--class", "volten"}));
        for (unsigned long id; shown >> id;)
            if (id == windows.front().id) return true;
        return false;
    }
    // A double click on the icon shows the main window; answers it.
    std::string ShowMainWindow() {
        std::string window;
        test::WaitFor([&] { return ClickIcon(1, true) && !(window = Window(kMainCaption)).empty(); },
                      std::chrono::seconds(30), std::chrono::milliseconds(300));
        return window;
    }
    // Reads the program's windows as a screen reader does, until what it reads
    // names a window called title; answers whether it did.
    bool ReadByScreenReader(const std::string& title) {
        return test::WaitFor([&] {
            const std::string tree = desktop_.ReadAccessibleTree(program_->Pid());
            return tree.find("\t" + title + "\n") != std::string::npos;
        });
    }

    bool Marked() const { return ini_.ValueExists("Calculate", "CloseWindowTime"); }
    bool Booked() const { return std::abs(ini_.ReadFloat("Options", "TotalPower", 0) - 2.0) < 0.001; }
    test::Child& Program() { return *program_; }

private:
    test::DesktopSession desktop_;
    test::TempDir dir_;
    IniFile ini_{dir_.File("config.dll")};
    std::unique_ptr<test::Child> program_;
};

// Opens a window over the main window until one named title shows; answers whether it did.
using Opener = std::function<bool(ProgramOnADesktop&, const std::string& mainWindow, const std::string& title)>;

// The settings tab, then the icon of the entry at (x, y) of the main window.
Opener SettingsEntry(int x, int y) {
    return [x, y](ProgramOnADesktop& p, const std::string& mainWindow, const std::string& title) {
        return test::WaitFor(
            [&] {
                p.Click(mainWindow, 115, 124);
                p.Click(mainWindow, x, y);
                return !p.Window(title).empty();
            },
            std::chrono::seconds(30), std::chrono::milliseconds(300));
    };
}

// A link on the dashboard at (x, y) of the main window.
Opener DashboardLink(int x, int y) {
    return [x, y](ProgramOnADesktop& p, const std::string& mainWindow, const std::string& title) {
        return test::WaitFor(
            [&] {
                p.Click(mainWindow, x, y);
                return !p.Window(title).empty();
            },
            std::chrono::seconds(30), std::chrono::milliseconds(300));
    };
}

// The tray menu (a right click on the icon), then the item of that access key.
Opener TrayMenuItem(const char* key) {
    return [key](ProgramOnADesktop& p, const std::string&, const std::string& title) {
        return test::WaitFor(
            [&] {
                if (!p.MenuShown() && !(p.ClickIcon(3) && test::WaitFor([&] { return p.MenuShown(); }))) return false;
                p.Run({"xdotool", "key", key});
                return test::WaitFor([&] { return !p.Window(title).empty(); }, std::chrono::seconds(5));
            },
            std::chrono::seconds(30), std::chrono::milliseconds(300));
    };
}

TEST(ProgramOnADesktop, EndsForGoodWhenToldToWhateverWindowIsOpen) {
    struct Case {
        const char* name;
        int signal;
        Opener open;        // none: the main window alone
        const char* title;  // the window open when the signal comes
    } cases[] = {
        {"the main window, SIGTERM", SIGTERM, nullptr, kMainCaption},
        {"the main window, SIGHUP", SIGHUP, nullptr, kMainCaption},
        {"the energy plan dialog", SIGTERM, SettingsEntry(35, 299), "节能方案设置"},
        {"the general settings", SIGTERM, SettingsEntry(36, 170), "常规设置"},
        {"the task editor", SIGTERM, SettingsEntry(36, 363), "定时器 - 任务列表"},
        {"the brightness dialog", SIGTERM, SettingsEntry(35, 233), "屏幕省电设置"},
        {"the savings history", SIGTERM, DashboardLink(194, 233), "节能记录"},
        {"the about box", SIGTERM, TrayMenuItem("a"), "沃腾星"},
        {"the quit question, SIGTERM", SIGTERM, TrayMenuItem("c"), "沃腾星 - 退出"},
        {"the quit question, SIGHUP", SIGHUP, TrayMenuItem("c"), "沃腾星 - 退出"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOnADesktop p;
        const std::string mainWindow = p.ShowMainWindow();
        ASSERT_FALSE(mainWindow.empty()) << "the main window was not shown";
        if (c.open) {
            ASSERT_TRUE(c.open(p, mainWindow, c.title)) << c.title << " did not open";
        }
        EXPECT_TRUE(p.ReadByScreenReader(c.title)) << "a screen reader read no window named " << c.title;
        // The booking has stored itself (and let its marker go) before the end.
        ASSERT_TRUE(test::WaitFor([&] { return !p.Marked(); }));

        ASSERT_EQ(::kill(p.Program().Pid(), c.signal), 0);
        EXPECT_EQ(p.Program().Wait(20000), 0) << "the program is still running, or died of the signal";
        EXPECT_TRUE(p.Booked()) << "the total is not the one booked";
        EXPECT_FALSE(p.Marked());
    }
}

// An XEmbed tray's right click: the menu comes up at the pointer's x, its foot
// on the top of the taskbar (this desktop has none: the foot of the screen),
// moved left as far as it must to stay on the screen.
TEST(ProgramOnADesktop, TheMenuOfAnXEmbedTrayComesAtThePointerOnTheTaskbar) {
    ProgramOnADesktop p;
    std::optional<ProgramOnADesktop::Place> menu;
    ASSERT_TRUE(test::WaitFor(
        [&] {
            if (!p.MenuShown()) p.ClickIcon(3);
            return (menu = p.Menu()).has_value();
        },
        std::chrono::seconds(30), std::chrono::milliseconds(300)));
    const ProgramOnADesktop::Place icon = p.IconNamedWindows().back();
    const int pointerX = icon.x + icon.w / 2;
    EXPECT_EQ(menu->x, std::min(pointerX, 1024 - menu->w)) << "pointer x " << pointerX;
    EXPECT_EQ(menu->y + menu->h, 768) << "menu at y " << menu->y << " height " << menu->h;
    ::kill(p.Program().Pid(), SIGTERM);
    EXPECT_EQ(p.Program().Wait(20000), 0);
}

}  // namespace
}  // namespace volten
