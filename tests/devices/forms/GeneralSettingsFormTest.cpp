// The general settings dialog on Qt's offscreen platform: its controls, the
// boxes' limits as typed, the device boxes, and the store however it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "core/VirtualTime.h"
#include "devices/GeneralSettingsDialogCases.h"
#include "devices/forms/GeneralSettingsForm.h"
#include "power/OptionsSettings.h"
#include "support/RecordingBalloons.h"
#include "support/ScriptedAutorun.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedNames.h"
#include "support/TempDir.h"

namespace volten {
namespace {

class GeneralSettingsFormTest : public ::testing::Test {
protected:
    // The offscreen platform is used only without DISPLAY, and setenv's zero overwrite flag keeps
    // any QT_QPA_PLATFORM already set. argc and argv are static because QApplication requires them
    // to stay valid for its whole life.
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "general_settings_form_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    // The single application is created once per suite and deleted after the last test.
    static void TearDownTestSuite() { delete app_; }

    // Opens the dialog as the main window does and runs act on it once it is
    // shown; answers when the dialog has returned. Errors go to errors.
    void Open(const std::function<void(TForm2&)>& act) {
        // ShowGeneralSettings blocks until the dialog closes, so a 10 ms poll finds the modal form
        // and acts once. Starting the dialog from a zero-delay timer lets exec's event loop be
        // running first.
        bool acted = false, returned = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* form = dynamic_cast<TForm2*>(QApplication::activeModalWidget());
            if (!form || acted) return;
            acted = true;
            act(*form);
        });
        poll.start(10);
        QTimer::singleShot(0, [&] {
            ShowGeneralSettings(nullptr, {settings, savings, noSplash, kinds, names, autorun}, locale,
                                [&](const std::string& e) { errors.push_back(e); });
            returned = true;
            // Quitting after the dialog returns ends the exec below, so the test can move on to
            // its checks.
            QApplication::quit();
        });
        QTimer::singleShot(20000, [] { QApplication::quit(); });  // a dialog that never closes fails below
        QApplication::exec();
        EXPECT_TRUE(acted);
        EXPECT_TRUE(returned);
    }

    // Read back from the file after the dialog has returned, not from the dialog's fields.
    PowerRatings Stored() const { return LoadOptionsSettings(settings, false).ratings; }

    static QApplication* app_;
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    VirtualTime vt{46000.5};
    test::RecordingBalloons balloons;
    MainView view;
    Savings savings{settings, vt, balloons, view};
    test::ScriptedDevices backend;
    DeviceKinds kinds{vt, backend, savings};
    // Only the processor and the disk model are answered, so the mainboard and CD-ROM labels read
    // "Unknown".
    test::ScriptedNames names = [] {
        test::ScriptedNames n;
        n.processor = "AMD Ryzen 5 3600 6-Core Processor";
        n.answers = {{"Win32_DiskDrive.Model", "Samsung SSD 860 EVO 500GB"}};
        return n;
    }();
    test::ScriptedAutorun autorun;
    bool noSplash = false;
    LocaleConventions locale = LocaleConventions::ZhCn();
    // Receives the messages the dialog reports through its error callback.
    std::vector<std::string> errors;
};

QApplication* GeneralSettingsFormTest::app_ = nullptr;

// The text a tip shows: read as QToolTip reads it (markup when it looks like markup).
QString ShownTip(const QWidget* w) {
    // Qt::mightBeRichText is the same guess a tooltip makes, so escaped markup in a device name is
    // compared as the text a user would read.
    const QString tip = w->toolTip();
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    // Non-breaking spaces from the HTML conversion become plain spaces so the result compares
    // equal to ordinary text.
    return doc.toPlainText().replace(QChar(0xA0), ' ');
}

// Types text into a spin box as a user does and leaves it.
void Type(QAbstractSpinBox* box, const QString& text) {
    // Select-all then Delete empties the box first, so the typed keys replace the old value
    // instead of adding to it.
    box->setFocus();
    QLineEdit* edit = box->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // The focus-out event is sent directly so the box validates and clamps the typed text as it
    // would when the user tabs away.
    QApplication::sendEvent(box, new QFocusEvent(QEvent::FocusOut, Qt::TabFocusReason));
    box->clearFocus();
}

TEST_F(GeneralSettingsFormTest, ShowsEveryControlWithItsCaptionNamesAndTotal) {
    kinds.MonitorName = "<b>DELL</b> U2412M";  // names come from devices: shown as they are, never as markup
    Open([&](TForm2& f) {
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8("常规设置"));
        EXPECT_TRUE(f.TntLabel1->text().startsWith(QString::fromUtf8("通过设置硬件设备的功率")));
        EXPECT_EQ(f.chbAutoRun->text(), QString::fromUtf8("开机后自动运行本软件"));
        EXPECT_EQ(f.chbNoSplash->text(), QString::fromUtf8("运行时不显示启动窗口"));
        EXPECT_EQ(f.lblCPU->text(), QString::fromUtf8("AMD Ryzen 5 3600 6-Core Processor"));
        EXPECT_EQ(f.lblMainboard->text(), QString::fromUtf8("Unknown  Unknown"));
        EXPECT_EQ(f.lblMonitor->text(), QString::fromUtf8("<b>DELL</b> U2412M"));
        // Plain text format keeps a name with angle brackets from being drawn as markup.
        EXPECT_EQ(f.lblMonitor->textFormat(), Qt::PlainText);
        EXPECT_EQ(ShownTip(f.lblMonitor), QString::fromUtf8("<b>DELL</b> U2412M"));
        EXPECT_EQ(f.lblDiskDrive->text(), QString::fromUtf8("Samsung SSD 860 EVO 500GB"));
        EXPECT_EQ(f.lblCDROMDrive->text(), QString::fromUtf8("Unknown"));
        EXPECT_EQ(f.lblPower->text(), QString::fromUtf8("计算机总功率： 250 瓦."));
        EXPECT_EQ(f.FlatSpinEditFloat1->text(), QString::fromUtf8("0.60"));
        EXPECT_EQ(f.TntButton1->text(), QString::fromUtf8("确定"));
        const std::pair<QCheckBox*, const char*> boxes[] = {
            {f.chbCDROM, "禁用光盘驱动器"}, {f.chbFloppy, "禁用软盘驱动器"},   {f.chbModem, "禁用调制解调器"},
            {f.chbPCMCIA, "禁用PCMCIA卡"},  {f.chbInfrared, "禁用红外线设备"}, {f.chbBluetooth, "禁用蓝牙设备"},
        };
        for (const auto& [box, caption] : boxes) {
            EXPECT_EQ(box->text(), QString::fromUtf8(caption));
            EXPECT_FALSE(box->isEnabled()) << caption;  // no device of any kind
        }
        // Every control a person reads or clicks has a name.
        for (QWidget* w : f.findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
                EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
            }
        }
        // Clicking the button closes the dialog, so Open's blocking call returns.
        f.TntButton1->click();
    });
}

// Numbers traced from the open total of 390 (250 default with CPU 60 → 200): monitor 45 → 200
// gives 545, hard disk 15 → 1 gives 531, others 80 → 1 gives 452, and sound 10 → 7 gives 449, the
// letter being refused.
TEST_F(GeneralSettingsFormTest, TypedValuesAreClampedWhenLeftAndTheTotalFollowsEveryChange) {
    savings.ratings.wCPU = test::kOpenCpuRating;  // from the settings file
    savings.rate = test::kOpenRate;
    Open([&](TForm2& f) {
        // A CPU rating of 250 from the file opens held at the box maximum.
        EXPECT_EQ(f.SpinEditCPU->value(), GeneralSettings::kRatingMax);
        EXPECT_EQ(f.FlatSpinEditFloat1->text(), QString::fromUtf8(test::kOpenRateText));
        EXPECT_EQ(f.lblPower->text(), QString::fromUtf8(test::kOpenTotal));
        RatingSpinBox* const boxes[] = {f.SpinEditCPU,          f.SpinEditMainBoard, f.SpinEditMonitor,
                                        f.SpinEditVedioAdapter, f.SpinEditHardDisk,  f.SpinEditSoundAdapter,
                                        f.SpinEditOthers};
        for (const test::RatingTyped& c : test::kRatingsTyped) {
            RatingSpinBox* box = boxes[c.box];
            Type(box, QString::fromUtf8(c.text));
            EXPECT_EQ(box->value(), c.value) << c.text;
            EXPECT_EQ(box->text(), QString::number(c.value)) << c.text;
            EXPECT_EQ(f.lblPower->text(), QString::fromUtf8(c.total)) << c.text;
        }
        // The price opened at its minimum of 0.01 and one step makes it 0.02. Typing 25 is then
        // held at 10.00 when left.
        f.FlatSpinEditFloat1->stepUp();
        EXPECT_EQ(f.FlatSpinEditFloat1->text(), QString::fromUtf8(test::kRateAfterStepUp));
        Type(f.FlatSpinEditFloat1, QString::fromUtf8(test::kRateTyped));
        EXPECT_EQ(f.FlatSpinEditFloat1->text(), QString::fromUtf8(test::kRateTypedShown));
        // Closing by the close box still stores everything typed, as checked after Open returns.
        f.close();
    });
    const PowerRatings r = Stored();
    EXPECT_EQ((std::array<int, 7>{r.wCPU, r.wMainBoard, r.wMonitor, r.wVedioAdapter, r.wHardDisk, r.wSoundAdapter,
                                  r.wOthers}),
              test::kRatingsStored);
    EXPECT_DOUBLE_EQ(LoadOptionsSettings(settings, false).rate, test::kRateStored);
}

// However the dialog closes, the ratings and the price are stored and the
// main window's copies follow: "确定", the close box, the program quitting
// (SIGTERM, logout and the tray's exit item all end in QApplication::quit).
TEST_F(GeneralSettingsFormTest, StoresTheRatingsAndPriceHoweverItCloses) {
    // Each way runs on its own file and Savings so one way's store cannot make the next pass.
    const std::pair<const char*, std::function<void(TForm2&)>> ways[] = {
        {"确定", [](TForm2& f) { f.TntButton1->click(); }},
        {"close box", [](TForm2& f) { f.close(); }},
        {"quit", [](TForm2&) { QApplication::quit(); }},
    };
    for (const auto& [way, close] : ways) {
        test::TempDir d;
        IniFile file(d.File("config.dll"));
        // A disabled Bluetooth device makes its box ticked at open, which shows whether closing
        // clicks anything.
        backend.devices.clear();
        backend.calls.clear();
        backend.Add(Bluetooth, "rfkill0", true);
        Savings live(file, vt, balloons, view);
        bool flag = false;
        bool acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* form = dynamic_cast<TForm2*>(QApplication::activeModalWidget());
            if (!form || acted) return;
            acted = true;
            // Values are set directly rather than typed, so only the storing on close is under
            // test.
            form->SpinEditCPU->setValue(95);
            form->FlatSpinEditFloat1->setValue(1.25);
            close(*form);
        });
        poll.start(10);
        QTimer::singleShot(0, [&] {
            // No error callback is passed in this test.
            ShowGeneralSettings(nullptr, {file, live, flag, kinds, names, autorun}, locale, {});
            QApplication::quit();
        });
        QTimer::singleShot(20000, [] { QApplication::quit(); });
        QApplication::exec();
        // ASSERT ends the test at once if the dialog never appeared, since the later checks would
        // mean nothing.
        ASSERT_TRUE(acted) << way;
        const OptionsSettings stored = LoadOptionsSettings(file, false);
        EXPECT_EQ(stored.ratings.wCPU, 95) << way;
        EXPECT_DOUBLE_EQ(stored.rate, 1.25) << way;
        EXPECT_EQ(live.ratings.wCPU, 95) << way;
        EXPECT_DOUBLE_EQ(live.rate, 1.25) << way;
        // Closing clicks nothing: the ticked Bluetooth box stays as found.
        EXPECT_TRUE(backend.calls.empty()) << way;
        EXPECT_FALSE(flag) << way;
    }
}

// The modem is found disabled but the user has no rights to it, so its box is ticked yet greyed.
// The floppy is switchable.
TEST_F(GeneralSettingsFormTest, AFloppyFoundDisabledIsTickedAndUntickingItEnablesIt) {
    backend.Add(Floppy, "/sys/devices/platform/floppy.0", true);
    backend.Add(Modem, "/sys/devices/pci0000:00/0000:00:1c.0", true);
    backend.noRights.insert("/sys/devices/pci0000:00/0000:00:1c.0");
    kinds.ScanDevices();
    Open([&](TForm2& f) {
        EXPECT_TRUE(f.chbFloppy->isEnabled());
        EXPECT_TRUE(f.chbFloppy->isChecked());
        // An enabled box has no tip; only greyed boxes explain themselves.
        EXPECT_TRUE(f.chbFloppy->toolTip().isEmpty());
        // Greyed boxes say why: none found, or found but not this user's to switch.
        EXPECT_FALSE(f.chbCDROM->isEnabled());
        EXPECT_EQ(ShownTip(f.chbCDROM), QString::fromUtf8("未发现此类设备。"));
        EXPECT_FALSE(f.chbModem->isEnabled());
        EXPECT_TRUE(f.chbModem->isChecked());
        EXPECT_EQ(ShownTip(f.chbModem), QString::fromUtf8("已发现此类设备，但当前用户没有启用或禁用它的权限。"));
        EXPECT_TRUE(backend.calls.empty());
        // A real mouse click on the ticked floppy box enables the device, clears UserDisabled and
        // stops the kind's timer.
        QTest::mouseClick(f.chbFloppy, Qt::LeftButton);
        EXPECT_FALSE(f.chbFloppy->isChecked());
        EXPECT_FALSE(backend.Disabled(Floppy, "/sys/devices/platform/floppy.0"));
        EXPECT_FALSE(kinds.State(Floppy).UserDisabled);
        EXPECT_FALSE(kinds.KindTimer(Floppy).Enabled());
        f.TntButton1->click();
    });
}

TEST_F(GeneralSettingsFormTest, AutorunAndNoSplashBoxesActWhenClicked) {
    autorun.on = true;
    noSplash = true;
    Open([&](TForm2& f) {
        // Opening while autorun is on writes it again once.
        EXPECT_EQ(autorun.writes, 1);  // opened while on: written again
        EXPECT_TRUE(f.chbAutoRun->isChecked());
        EXPECT_TRUE(f.chbNoSplash->isChecked());
        // Each box acts as soon as it is clicked: autorun turns off, and no-splash clears in both
        // the flag and the file, all before the dialog closes.
        QTest::mouseClick(f.chbAutoRun, Qt::LeftButton);
        EXPECT_FALSE(autorun.on);
        QTest::mouseClick(f.chbNoSplash, Qt::LeftButton);
        EXPECT_FALSE(noSplash);
        EXPECT_FALSE(LoadNoSplash(settings));
        f.TntButton1->click();
    });
}

TEST_F(GeneralSettingsFormTest, AStoreThatFailsIsShownAndTheDialogStillCloses) {
    // The settings file's folder is gone: the no-splash write fails when
    // clicked, and so does the store at the close, after the window has gone.
    IniFile lost(dir.File("gone/config.dll"));
    bool flag = false;
    bool closed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* form = dynamic_cast<TForm2*>(QApplication::activeModalWidget())) {
            QTest::mouseClick(form->chbNoSplash, Qt::LeftButton);
            form->TntButton1->click();
        }
    });
    poll.start(10);
    std::string thrown;
    // The try sits inside the timer so a throw from the dialog is caught and closed is still set
    // before quitting.
    QTimer::singleShot(0, [&] {
        try {
            ShowGeneralSettings(nullptr, {lost, savings, flag, kinds, names, autorun}, locale,
                                [&](const std::string& e) { errors.push_back(e); });
        } catch (const std::exception& e) {
            thrown = e.what();
        }
        closed = true;
        QApplication::quit();
    });
    QTimer::singleShot(20000, [] { QApplication::quit(); });
    QApplication::exec();
    EXPECT_TRUE(closed);
    // The click's failed write arrives once through the error callback, while the store at close
    // leaves ShowGeneralSettings as an exception.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(thrown.empty());
}

}  // namespace
}  // namespace volten
