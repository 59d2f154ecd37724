// The tray icon as a desktop sees it: on an X server, registered with a
// StatusNotifierWatcher on a private session bus, clicked through D-Bus as a
// panel clicks it, its balloons shown by a notification server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <algorithm>
#include <map>
#include <sstream>

#include "app/TrayRules.h"
#include "app/forms/MainForm.h"
#include "core/VirtualTime.h"
#include "support/DesktopSession.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

void Pump() {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool WaitPumping(const std::function<bool()>& pred) {
    return test::WaitFor([&] {
        Pump();
        return pred();
    });
}

// Runs a tool while this process keeps answering on the bus; answers its output.
std::string RunTool(const test::DesktopSession& d, const std::vector<std::string>& argv) {
    test::Child p(argv, d.Env(), test::Child::Pipes{});
    WaitPumping([&] { return !p.Running(); });
    return p.Output();
}

class TrayOnADesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop = new test::DesktopSession(true);
        desktop->Export();
        static int argc = 1;
        static char name[] = "tray_desktop_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    static void TearDownTestSuite() {
        delete app;
        delete desktop;
    }

    void SetUp() override {
        state = std::make_unique<MainState>(MainPorts{time, time, prompts, tray, countdown, {}}, dir.Path());
        // Each icon registers on a connection of its own: this test's is the next one.
        const size_t before = desktop->HostLines().size();
        form = std::make_unique<TForm1>(*state, tray);
        form->FormCreate();
        ASSERT_TRUE(WaitPumping([&] {
            const std::vector<std::string> lines = desktop->HostLines();
            for (size_t i = before; i < lines.size(); ++i)
                if (lines[i].rfind("item ", 0) == 0) item = lines[i].substr(5);
            return !item.empty();
        })) << "the icon never registered";
    }

    std::vector<std::string> Call(const std::string& method, int x, int y) {
        return {"dbus-send",
                "--session",
                "--print-reply",
                "--dest=" + item,
                "/StatusNotifierItem",
                "org.kde.StatusNotifierItem." + method,
                "int32:" + std::to_string(x),
                "int32:" + std::to_string(y)};
    }

    static test::DesktopSession* desktop;
    static QApplication* app;
    test::TempDir dir;
    VirtualTime time{DateTime(46000.5)};
    test::RecordingUi prompts{mb::kIdNo};
    test::RecordingUi countdown;
    TrayIcon tray;
    std::unique_ptr<MainState> state;
    std::unique_ptr<TForm1> form;
    std::string item;
};

test::DesktopSession* TrayOnADesktop::desktop = nullptr;
QApplication* TrayOnADesktop::app = nullptr;

TEST_F(TrayOnADesktop, IconCarriesTheTitleAndTheHostsClicksOpenWindowAndMenu) {
    const std::string tip = RunTool(
        *desktop, {"dbus-send", "--session", "--print-reply", "--dest=" + item, "/StatusNotifierItem",
                   "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierItem", "string:ToolTip"});
    EXPECT_NE(tip.find(kTrayTip), std::string::npos) << tip;

    // The panel's primary click (there is no double click in this protocol).
    EXPECT_FALSE(form->isVisible());
    RunTool(*desktop, Call("Activate", 1000, 760));
    EXPECT_TRUE(WaitPumping([&] { return form->isVisible(); }));

    // Right click: the menu at the cursor's x, up against the bottom of the
    // screen (no taskbar on this desktop).
    QCursor::setPos(300, 500);
    WaitPumping([] { return QCursor::pos() == QPoint(300, 500); });
    RunTool(*desktop, Call("ContextMenu", 1000, 760));
    ASSERT_TRUE(WaitPumping([&] { return tray.Menu().isVisible(); }));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect menu = tray.Menu().geometry();
    EXPECT_EQ(menu.x(), 300);
    EXPECT_EQ(menu.bottom(), screen.bottom()) << "menu at y " << menu.y() << " height " << menu.height();
    tray.Menu().hide();
    EXPECT_TRUE(prompts.errors.empty());
}

// What a StatusNotifierItem host shows: the menu it reads over DBusMenu, with
// the access keys in that protocol's notation; its clicks go to the items.
TEST_F(TrayOnADesktop, TheHostReadsTheMenuOverDBusMenuAndItsClicksReachTheItems) {
    std::vector<std::string> layout = desktop->HostReply("menu " + item, {"menu-end", "menu-error"}, 20000, Pump);
    const auto path =
        std::find_if(layout.begin(), layout.end(), [](const std::string& l) { return l.rfind("menu-path ", 0) == 0; });
    std::string read;
    for (const auto& l : layout) read += l + "\n";
    ASSERT_NE(path, layout.end()) << "the host read no menu:\n" << read;
    EXPECT_EQ(*path, "menu-path /MenuBar") << "the item publishes no menu of its own";
    // menu-item <id>\t<type>\t<label>\t<enabled>\t<visible>
    std::vector<std::string> entries;
    std::map<std::string, std::string> ids;
    for (const auto& l : layout) {
        if (l.rfind("menu-item ", 0) != 0) continue;
        std::istringstream in(l.substr(10));
        std::string id, type, label, enabled, visible;
        std::getline(in, id, '\t');
        std::getline(in, type, '\t');
        std::getline(in, label, '\t');
        std::getline(in, enabled, '\t');
        std::getline(in, visible, '\t');
        // The pause's note is only read; "恢复节能" shows while a pause is on.
        const std::string shown = label == "暂停期间不关屏、不待机，会多耗电" ? "FalseTrue"
                                  : label == "恢复节能(_R)"                   ? "FalseFalse"
                                                                              : "TrueTrue";
        EXPECT_EQ(enabled + visible, shown) << l;
        entries.push_back(type == "separator" ? "-" : label);
        ids[label] = id;
    }
    const std::vector<std::string> expected = {"关于(_A)...",
                                               "在线帮助(_H)",
                                               "软件升级(_U)",
                                               "-",
                                               "暂停节能(_P)",
                                               "暂停 1 小时",
                                               "暂停到明天",
                                               "暂停直到恢复",
                                               "-",
                                               "暂停期间不关屏、不待机，会多耗电",
                                               "恢复节能(_R)",
                                               "设置(_S)...",
                                               "-",
                                               "退出(_C)"};
    EXPECT_EQ(entries, expected);

    // 退出 asks first; "No" leaves everything as it was.
    int quits = 0;
    form->onQuit = [&] { ++quits; };
    ASSERT_TRUE(ids.count("退出(_C)"));
    const auto click = [&](const std::string& label) {
        return !desktop->HostReply("menu-click " + item + " " + ids[label], {"menu-clicked", "menu-error"}, 20000, Pump)
                    .empty();
    };
    // The submenu's items are reached the same way.
    ASSERT_TRUE(click("暂停 1 小时"));
    EXPECT_TRUE(WaitPumping([&] { return state->View().paused; }));
    ASSERT_TRUE(click("退出(_C)"));
    ASSERT_TRUE(WaitPumping([&] { return !prompts.boxes.empty(); })) << "退出 asked nothing";
    EXPECT_EQ(prompts.boxes[0].caption, "沃腾星 - 退出");
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(tray.Added());
    // "Yes": the icon goes and the program ends.
    prompts.answer = mb::kIdYes;
    ASSERT_TRUE(click("退出(_C)"));
    EXPECT_TRUE(WaitPumping([&] { return quits == 1; }));
    EXPECT_FALSE(tray.Added());
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(TrayOnADesktop, EnergyReportBalloonAndItsClick) {
    form->show();
    form->TntLabel5Click();
    form->hide();
    // Ten minutes of a 100 W saving, with its report.
    state->Account().BookEnergySaving(100, true, "关闭显示器", DateTime(46000.5), DateTime(46000.5 + 10.0 / 1440),
                                     SavingCause::kMonitor);
    const std::string line = desktop->WaitForHostLine("notify ", 20000, Pump);
    ASSERT_FALSE(line.empty()) << "no balloon";
    // notify <id> <timeout> <title>\t<text>
    std::istringstream in(line.substr(7));
    std::string id, timeout;
    in >> id >> timeout;
    EXPECT_EQ(timeout, "3000");
    EXPECT_NE(line.find(std::string(kBalloonTitle) + "\t通过关闭显示器，沃腾星软件为您："), std::string::npos) << line;
    EXPECT_NE(line.find("节省电能:0.0167度"), std::string::npos) << line;

    desktop->HostCommand("click " + id);
    ASSERT_TRUE(WaitPumping([&] { return form->isVisible(); }));
    EXPECT_FALSE(form->rect().intersects(form->Panel2->geometry())) << "the dashboard is in front";
}

}  // namespace
}  // namespace volten
