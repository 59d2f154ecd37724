// The "常规设置" entry on a real X server: the main window's settings panel
// clicked as a user clicks it (xdotool), the general settings dialog with this
// machine's component names, its store and the main window's refresh; and
// the program ending while the dialog is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "app/forms/MainForm.h"
#include "app/forms/ProgramDialogs.h"
#include "core/VirtualTime.h"
#include "devices/forms/GeneralSettingsForm.h"
#include "hardware/linux/SysfsComponentNames.h"
#include "hardware/linux/XdgAutorun.h"
#include "power/OptionsSettings.h"
#include "support/DesktopSession.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

class GeneralSettingsOnADesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop = new test::DesktopSession(false);
        desktop->Export();
        static int argc = 1;
        static char name[] = "general_settings_desktop_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    static void TearDownTestSuite() {
        delete app;
        delete desktop;
    }

    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
        Platform platform;
        platform.names = &names;
        platform.autorun = &autorun;
        state = std::make_unique<MainState>(MainPorts{time, time, prompts, tray, countdown, platform}, dir.Path());
        state->FormCreate();
        form = std::make_unique<TForm1>(*state, tray, ProgramDialogs(*state, time, {}));  // as the program opens them
        form->setFont(FormFontFor(QLocale::system()));
        form->Refresh();
        form->move(40, 40);
        form->show();
        ASSERT_TRUE(Pumping([&] { return form->isVisible() && form->windowHandle()->isExposed(); }));
    }

    static void Pump() { QApplication::processEvents(QEventLoop::AllEvents, 5); }
    static bool Pumping(const std::function<bool()>& pred) {
        return test::WaitFor([&] {
            Pump();
            return pred();
        });
    }

    // A left click at the middle of a widget, through the X server.
    std::unique_ptr<test::Child> Click(QWidget* w) {
        const QPoint p = w->mapToGlobal(w->rect().center());
        return std::make_unique<test::Child>(std::vector<std::string>{"xdotool", "mousemove", std::to_string(p.x()),
                                                                      std::to_string(p.y()), "click", "1"},
                                             desktop->Env());
    }

    // Clicks the settings tab, then "常规设置", from inside the main event
    // loop, as in the program; inDialog runs once the dialog is up (in its own
    // event loop). Answers when the dialog has come and gone.
    bool OpenFromSettingsPanel(const std::function<void(TForm2&)>& inDialog) {
        bool done = false;
        QTimer::singleShot(0, [&] {
            done = ClickThrough(inDialog);
            QApplication::quit();
        });
        QApplication::exec();
        return done;
    }

    bool ClickThrough(const std::function<void(TForm2&)>& inDialog) {
        auto tab = Click(form->TntLabel5);
        if (!Pumping([&] { return state->View().settingsPanelInFront && !tab->Running(); })) return false;
        Pump();
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<TForm2*>(QApplication::activeModalWidget());
            if (seen || !dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()) return;
            seen = true;
            inDialog(*dialog);
        });
        poll.start(20);
        auto entry = Click(form->TntLabel7);
        return Pumping([&] { return seen && !QApplication::activeModalWidget(); });
    }

    static test::DesktopSession* desktop;
    static QApplication* app;
    test::TempDir dir;
    VirtualTime time{DateTime(46000.5)};
    test::RecordingUi prompts{mb::kIdNo};
    test::RecordingUi countdown;
    TrayIcon tray;
    SysfsComponentNames names;  // this machine's
    XdgAutorun autorun{"/opt/volten/volten"};
    std::unique_ptr<MainState> state;
    std::unique_ptr<TForm1> form;
};

test::DesktopSession* GeneralSettingsOnADesktop::desktop = nullptr;
QApplication* GeneralSettingsOnADesktop::app = nullptr;

TEST_F(GeneralSettingsOnADesktop, OpensFromTheSettingsPanelStoresAndTheMainWindowFollows) {
    EXPECT_EQ(form->lblPower->text(), "250");
    const std::string cpu = SysfsComponentNames().GetProcessorName();
    std::unique_ptr<test::Child> ok;
    ASSERT_TRUE(OpenFromSettingsPanel([&](TForm2& f) {
        EXPECT_EQ(f.parentWidget(), form.get());
        EXPECT_EQ(f.lblCPU->text().toStdString(), cpu);
        EXPECT_FALSE(f.lblMainboard->text().isEmpty());
        if (const char* shots = std::getenv("VOLTEN_SCREENSHOT_DIR")) {
            QGuiApplication::primaryScreen()->grabWindow(f.winId()).save(QString::fromLocal8Bit(shots) +
                                                                         "/general-settings.png");
        }
        f.SpinEditCPU->setValue(100);
        f.FlatSpinEditFloat1->setValue(0.5);
        ok = Click(f.TntButton1);
    }));
    EXPECT_EQ(form->lblPower->text(), "290");
    const OptionsSettings stored = LoadOptionsSettings(state->Settings(), false);
    EXPECT_EQ(stored.ratings.wCPU, 100);
    EXPECT_DOUBLE_EQ(stored.rate, 0.5);
    EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(GeneralSettingsOnADesktop, TheProgramEndingUnderTheDialogStoresItsFiguresAndSwitchesNothing) {
    ASSERT_TRUE(OpenFromSettingsPanel([&](TForm2& f) {
        f.SpinEditOthers->setValue(120);
        QApplication::quit();  // what SIGTERM, the session's end and the tray's exit item do
    }));
    EXPECT_EQ(LoadOptionsSettings(state->Settings(), false).ratings.wOthers, 120);
    EXPECT_EQ(state->Account().ratings.wOthers, 120);
    EXPECT_FALSE(autorun.IsAutorunOn());
    EXPECT_TRUE(prompts.errors.empty());
}

}  // namespace
}  // namespace volten
