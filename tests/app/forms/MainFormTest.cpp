// The main window and the tray menu on Qt's offscreen platform, with the real
// settings file in a temporary folder and the main state in virtual time.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QTest>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/TrayRules.h"
#include "app/forms/MainForm.h"
#include "config/Gbk.h"
#include "config/IniFile.h"
#include "core/VirtualTime.h"
#include "support/OffscreenApp.h"
#include "support/RecordingShell.h"
#include "support/RecordingUi.h"
#include "support/ScriptedDevices.h"
#include "support/ScriptedInhibitors.h"
#include "support/TempDir.h"

namespace volten {
namespace {

QApplication& App() {
    return test::OffscreenApp();
}

struct Fixture {
    explicit Fixture(const std::string& settings = "", Platform platform = {}) {
        if (!settings.empty()) test::WriteFile(dir.File("config.dll"), settings);
        state = std::make_unique<MainState>(MainPorts{time, time, prompts, tray, countdown, platform}, dir.Path());
    }
    // The window with the dialogs set so far, and its creation; its controls
    // are built as its first showing builds them.
    void Create() {
        form = std::make_unique<TForm1>(*state, tray, dialogs);
        form->onQuit = [this] { ++quits; };
        form->FormCreate();
        form->BuildControls();
    }
    bool SettingsPanelInFront() const { return form->Panel2->geometry() == form->Panel1->geometry(); }
    bool SettingsPanelOutOfView() const { return !form->rect().intersects(form->Panel2->geometry()); }

    QApplication& app = App();  // before any widget
    test::TempDir dir;
    VirtualTime time{DateTime(46000.5)};
    test::RecordingUi prompts{mb::kIdNo};
    test::RecordingUi countdown;
    TrayIcon tray;
    TForm1::Dialogs dialogs;
    std::unique_ptr<MainState> state;
    std::unique_ptr<TForm1> form;
    int quits = 0;
};

// CTest runs the figures tests once more under a decimal-comma locale and once
// under the Chinese one (LC_ALL, and VOLTEN_TEST_LOCALE naming it): the toolkit
// sets the process locale from there, and no figure may follow it.
void ExpectTheRequestedProcessLocale() {
    const char* want = std::getenv("VOLTEN_TEST_LOCALE");
    if (!want) return;
    const char* have = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_STREQ(have, want) << want << " is not generated (scripts/setup.sh generates it)";
}

void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

TEST(MainForm, FirstStartInAnEmptyFolderShowsTheDefaultFigures) {
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(ExpectTheRequestedProcessLocale());
    f.Create();
    TForm1& w = *f.form;
    EXPECT_EQ(w.size(), QSize(231, 474));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("沃腾星(Volten)"));
    EXPECT_EQ(QApplication::applicationName(), QString::fromUtf8("沃腾星(Volten)V1.0"));
    EXPECT_FALSE(w.isVisible()) << "the program starts hidden";
    for (QLabel* l : {w.lblWatt, w.lblMoney, w.lblOil, w.lblCO2}) EXPECT_EQ(l->text(), "0.0000");
    EXPECT_EQ(w.lblPower->text(), "250");
    EXPECT_EQ(w.lblOptimizePower->text(), "204");
    EXPECT_EQ(w.lblProlongLifePercent->text(), "19.20");
    EXPECT_EQ(w.lblCloseMonitor->text(), "10");
    EXPECT_EQ(w.lblCloseWindows->text(), "15");
    EXPECT_EQ(w.lblColseSystemMode->text(), QString::fromUtf8("待机"));
    EXPECT_TRUE(w.rbUseDefined->isChecked());
    EXPECT_FALSE(w.rbBest->isChecked());
    // The notice line shows a notice's text as it is, never as markup.
    EXPECT_EQ(w.lblAD->text(), QString::fromUtf8("欢迎使用沃腾星"));
    EXPECT_EQ(w.lblAD->textFormat(), Qt::PlainText);
    const std::string ini = test::ReadFile(f.dir.File("config.dll"));
    for (const char* key : {"LeaveTime=10", "CloseWindowsTime=15", "ColseSystemMode=0", "CloseMonitor=", "CloseCDROM="})
        EXPECT_NE(ini.find(key), std::string::npos) << key << " in\n" << ini;
    // The tray icon carries the title as its tip.
    EXPECT_TRUE(f.tray.Added());
    EXPECT_EQ(f.tray.Icon().toolTip(), QString::fromUtf8(kTrayTip));
}

TEST(MainForm, AWindowNeverShownHasNoControlsAndItsFirstShowingShowsTheFiguresOfThen) {
    Fixture f("[Options]\r\nTotalPower=1234.5\r\n");
    TForm1 w(*f.state, f.tray);
    w.FormCreate();
    EXPECT_TRUE(w.findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(w.lblWatt, nullptr);
    // The state goes on while it is hidden, and the tray follows it.
    f.state->Account().CreditTick(3600000, 250, SavingCause::kDevices);
    f.state->Pause(MainState::PauseLength::kUntilResumed);
    EXPECT_NE(f.tray.Icon().toolTip(), QString::fromUtf8(kTrayTip));
    EXPECT_TRUE(w.findChildren<QWidget*>().isEmpty());
    w.show();
    ASSERT_NE(w.lblWatt, nullptr);
    EXPECT_EQ(w.lblWatt->text(), "1,234.7500");
    EXPECT_TRUE(w.lblAwake->isVisibleTo(&w));
    EXPECT_FALSE(w.lblAD->isVisibleTo(&w));
    EXPECT_FALSE(w.Panel2->isVisibleTo(&w));
    // Built once: the next showing finds the same controls.
    QLabel* watt = w.lblWatt;
    w.hide();
    w.show();
    EXPECT_EQ(w.lblWatt, watt);
}

TEST(MainForm, StoredFiguresAreReadShownAndStoredInTheProgramsNotation) {
    Fixture f("[Options]\r\nTotalPower=1234.5\r\nrate=0.6\r\n");
    ASSERT_NO_FATAL_FAILURE(ExpectTheRequestedProcessLocale());
    f.Create();
    TForm1& w = *f.form;
    EXPECT_EQ(w.lblWatt->text(), "1,234.5000");
    EXPECT_EQ(w.lblMoney->text(), "740.7000");
    EXPECT_EQ(w.lblProlongLifePercent->text(), "19.20");
    f.state->Account().CreditTick(3600000, 250, SavingCause::kDevices);
    f.state->Account().TimerSaveOptimizePowerTimer();
    EXPECT_NE(test::ReadFile(f.dir.File("config.dll")).find("TotalPower=1234.75\r\n"), std::string::npos)
        << test::ReadFile(f.dir.File("config.dll"));
    EXPECT_EQ(w.lblWatt->text(), "1,234.7500");
}

TEST(MainForm, NoTraySettingLeavesTheIconOut) {
    Fixture f("[Options]\r\nNoTray=1\r\n");
    f.Create();
    EXPECT_FALSE(f.tray.Added());
    f.form->show();
    EXPECT_FALSE(f.form->close());
    EXPECT_FALSE(f.form->isVisible());
}

TEST(MainForm, TabsSwitchPanelsAndPlanButtonsAndBalloonsBringTheDashboard) {
    Fixture f;
    f.Create();
    TForm1& w = *f.form;
    w.show();
    EXPECT_TRUE(f.SettingsPanelOutOfView());
    Click(w.TntLabel5);
    EXPECT_TRUE(f.SettingsPanelInFront());
    EXPECT_TRUE(w.Panel2->isVisible());
    Click(w.TntLabel6);
    EXPECT_TRUE(f.SettingsPanelOutOfView());
    EXPECT_EQ(w.Panel2->x(), w.frameGeometry().width() + 10);

    // A plan button shows the dashboard and checks itself.
    Click(w.TntLabel5);
    Click(w.rbBest);
    EXPECT_TRUE(f.SettingsPanelOutOfView());
    EXPECT_TRUE(w.rbBest->isChecked());
    EXPECT_EQ(w.lblCloseMonitor->text(), "5");

    // A click on a balloon: the dashboard, in a shown window.
    Click(w.TntLabel5);
    w.hide();
    f.tray.Icon().messageClicked();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(f.SettingsPanelOutOfView());
}

TEST(MainForm, CloseBoxHidesAndTheIconShowsItAgainWithTheSamePanel) {
    Fixture f;
    f.Create();
    TForm1& w = *f.form;
    f.tray.Icon().activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(w.isVisible());
    Click(w.TntLabel5);
    EXPECT_FALSE(w.close()) << "the close box does not close";
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(f.tray.Added());
    EXPECT_EQ(f.quits, 0);
    f.tray.Icon().activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(f.SettingsPanelInFront());
    // A single click of an XEmbed tray only selects the icon.
    w.hide();
    f.tray.Icon().activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(w.isVisible());
}

TEST(TrayMenu, ItemsInOrderWithTheSettingsItemBoldAndDefault) {
    Fixture f;
    f.Create();
    std::vector<QString> items;
    for (QAction* a : f.tray.Menu().actions()) items.push_back(a->isSeparator() ? "-" : a->text());
    const std::vector<QString> expected = {"关于(&A)...",  "在线帮助(&H)", "软件升级(&U)", "-",
                                           "暂停节能(&P)", "恢复节能(&R)", "设置(&S)...",  "-",
                                           "退出(&C)"};
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], expected[i]) << i;
    EXPECT_EQ(f.tray.Menu().defaultAction(), f.tray.N5);
    EXPECT_TRUE(f.tray.N5->font().bold());
    EXPECT_FALSE(f.tray.N2->font().bold());
    EXPECT_FALSE(f.tray.resume->isVisible()) << "nothing to resume";
}

TEST(TrayMenu, APauseShowsInTheTipAndOffersToResume) {
    Fixture f;
    f.Create();
    std::vector<QString> pauses;
    for (QAction* a : f.tray.pauseMenu->actions()) pauses.push_back(a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(pauses, (std::vector<QString>{"暂停 1 小时", "暂停到明天", "暂停直到恢复", "-",
                                            "暂停期间不关屏、不待机，会多耗电"}));
    const auto top = [&] {
        std::vector<QString> items;
        for (QAction* a : f.tray.Menu().actions()) {
            items.push_back(a->isSeparator() ? "-" : (a->isEnabled() ? "" : "(read) ") + a->text());
            if (a == f.tray.menuAbout) break;
        }
        return items;
    };
    f.tray.pauseHour->trigger();  // at 12:00
    EXPECT_EQ(f.tray.Icon().toolTip(), QString::fromUtf8("沃腾星(Volten)V1.0\n沃腾星：已暂停节能，至 13:00"));
    EXPECT_EQ(top(), (std::vector<QString>{"(read) 沃腾星：已暂停节能，至 13:00", "-", "关于(&A)..."}));
    EXPECT_TRUE(f.tray.resume->isVisible());
    f.tray.pauseUntilResumed->trigger();
    EXPECT_EQ(top(), (std::vector<QString>{"(read) 沃腾星：已暂停节能，直到恢复", "-", "关于(&A)..."}));
    f.tray.resume->trigger();
    EXPECT_EQ(f.tray.Icon().toolTip(), QString::fromUtf8(kTrayTip));
    EXPECT_EQ(top(), std::vector<QString>{"关于(&A)..."});
    EXPECT_FALSE(f.tray.resume->isVisible());
    EXPECT_FALSE(f.state->View().paused);
}

TEST(TrayMenu, SettingsShowsExitAsksAndHelpOpensTheHelpPage) {
    test::RecordingShell shell;
    Platform platform;
    platform.shell = &shell;
    Fixture f("[Options]\r\nWebServer=http://127.0.0.1:9/\r\n", platform);
    f.Create();
    TForm1& w = *f.form;

    f.tray.N5->trigger();
    EXPECT_TRUE(w.isVisible());

    // No: nothing happens.
    f.tray.N2->trigger();
    ASSERT_EQ(f.prompts.boxes.size(), 1u);
    EXPECT_EQ(f.prompts.boxes[0].text, "退出后将不能实现节省电能，您确定要退出吗？");
    EXPECT_EQ(f.prompts.boxes[0].caption, "沃腾星 - 退出");
    EXPECT_EQ(f.prompts.boxes[0].style, mb::kTopMost | mb::kIconQuestion | mb::kYesNo);
    EXPECT_EQ(f.quits, 0);
    EXPECT_TRUE(f.tray.Added());
    EXPECT_TRUE(w.isVisible());

    // With their slots empty, the about box and the update check do nothing.
    f.tray.menuAbout->trigger();
    f.tray.menuUpdate->trigger();
    EXPECT_TRUE(f.prompts.errors.empty());

    // Help opens through the platform's ShellOpen.
    f.tray.N6->trigger();
    ASSERT_EQ(shell.targets.size(), 1u);
    EXPECT_EQ(shell.targets[0], "http://127.0.0.1:9/help/");

    // Yes: the icon goes and the loop ends.
    f.prompts.answer = mb::kIdYes;
    f.tray.N2->trigger();
    EXPECT_EQ(f.quits, 1);
    EXPECT_FALSE(f.tray.Added());
    EXPECT_FALSE(w.isVisible());
}

TEST(MainForm, SettingsEntriesRefreshAfterTheirDialogs) {
    Fixture f;
    std::vector<std::string> calls;
    f.dialogs.TForm2 = [&](QWidget* owner) {
        calls.push_back("TForm2");
        EXPECT_EQ(owner, f.form.get());
        f.state->GeneralSettingsDialog().savings.ratings.wMonitor += 50;  // the dialog changes a rating
    };
    f.dialogs.TForm3 = [&](QWidget*) {
        calls.push_back("TForm3");
        return 60;  // the level the brightness dialog stored
    };
    f.dialogs.TForm4 = [&](QWidget*) {
        calls.push_back("TForm4");
        LeaveSettings& leave = f.state->EnergyPlanDialog().leave;  // the dialog confirms the "less" plan
        leave.LeaveTime = 15;
        leave.CloseWindowsTime = 60;
        return int{epLess};
    };
    f.dialogs.TForm5 = [&](QWidget*) {
        calls.push_back("TForm5");
        IniFile(f.dir.File("Task.dat")).WriteString("20261212091500", "Enabled", "1");  // the editor adds a task
    };
    f.Create();
    TForm1& w = *f.form;
    w.show();
    Click(w.TntLabel5);

    Click(w.TntLabel7);
    EXPECT_EQ(w.lblPower->text(), "300");
    EXPECT_NE(w.lblOptimizePower->text(), "204");
    ASSERT_EQ(f.state->Screen().Brightness, 128);
    Click(w.TntLabel17);
    EXPECT_EQ(f.state->Screen().Brightness, 60) << "the window's level follows the dialog at once";
    Click(w.TntLabel9);
    EXPECT_TRUE(w.rbLess->isChecked());
    EXPECT_EQ(f.state->Plans().PlanIndex, epLess);
    EXPECT_EQ(w.lblCloseMonitor->text(), "15");
    EXPECT_EQ(w.lblCloseWindows->text(), "60");
    Click(w.TntLabel19);
    const std::vector<std::string> expected = {"TForm2", "TForm3", "TForm4", "TForm5"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(f.state->Tasks().TaskCount, 1);  // the tasks were loaded again after the editor
    // Entries without a dialog yet open nothing and leave the figures as they are. The plan
    // entry applies no plan: the start-up's plan does not come back over the
    // one a button chose.
    Fixture bare;
    bare.Create();
    TForm1& b = *bare.form;
    b.show();
    ASSERT_EQ(bare.state->Plans().PlanIndex, epUserDefined);
    Click(b.rbLess);
    Click(b.TntLabel5);
    for (QWidget* entry : {static_cast<QWidget*>(b.TntLabel16), static_cast<QWidget*>(b.TntLabel9),
                           static_cast<QWidget*>(b.TntLabel18), static_cast<QWidget*>(b.TntLabel10)})
        Click(entry);
    EXPECT_TRUE(b.rbLess->isChecked());
    EXPECT_EQ(b.lblCloseMonitor->text(), "15");
    EXPECT_EQ(b.lblCloseWindows->text(), "60");
    EXPECT_EQ(bare.state->Leave().LeaveTime, 15);
    const IniFile ini(bare.dir.File("config.dll"));
    EXPECT_EQ(ini.ReadInteger("Leave", "LeaveTime", 0), 15);
    EXPECT_EQ(ini.ReadInteger("Leave", "CloseWindowsTime", 0), 60);
    EXPECT_TRUE(bare.prompts.errors.empty());
}

TEST(MainForm, StartUpAddsTheIconBeforeTheScanAndRunsEveryStepPastAnError) {
    struct Case {
        const char* name;
        bool unwritable;  // config.dll a directory: the first start's plan write fails
    } cases[] = {{"writable settings", false}, {"unwritable settings", true}};
    for (const auto& c : cases) {
        test::ScriptedDevices backend;
        backend.Add(CDROM, "/sys/devices/cdrom", false);
        Platform platform;
        platform.devices = &backend;
        Fixture f("", platform);
        if (c.unwritable) std::filesystem::create_directory(f.dir.File("config.dll"));
        IniFile(f.dir.File("Task.dat")).WriteString("20261212091500", "Enabled", "1");
        bool iconAtScan = false;
        backend.onList = [&] { iconAtScan = f.tray.Added(); };
        f.Create();
        EXPECT_TRUE(iconAtScan) << c.name;
        EXPECT_TRUE(f.tray.Added()) << c.name;
        EXPECT_TRUE(f.state->Devices().State(CDROM).Present) << c.name;
        EXPECT_EQ(f.state->Tasks().TaskCount, 1) << c.name;
        EXPECT_EQ(f.form->lblPower->text(), "250") << c.name;
        if (c.unwritable) {
            ASSERT_EQ(f.prompts.errors.size(), 1u) << "the error is shown once";
            EXPECT_EQ(f.prompts.errors[0], "Unable to write to " + f.dir.File("config.dll"));
        } else {
            EXPECT_TRUE(f.prompts.errors.empty());
        }
    }
}

TEST(MainForm, OneUserEventRepaintsTheWindowOnceWithEveryFigureInPlace) {
    // The user-defined plan, whose mode is hibernation: the word "休眠".
    Fixture f("[Leave]\r\nUD_ColseSystemMode=1\r\n");
    f.Create();
    TForm1& w = *f.form;
    w.show();
    ASSERT_TRUE(w.rbUseDefined->isChecked());
    ASSERT_EQ(w.lblColseSystemMode->text(), QString::fromUtf8("休眠"));

    // Every report of a change repaints the window; what each repaint shows is recorded.
    struct Paint {
        QString word, monitor, windows, optimized;
    };
    std::vector<Paint> paints;
    f.state->OnViewChanged([&] {
        w.Refresh();
        paints.push_back({w.lblColseSystemMode->text(), w.lblCloseMonitor->text(), w.lblCloseWindows->text(),
                          w.lblOptimizePower->text()});
    });

    Click(w.rbBest);
    ASSERT_EQ(paints.size(), 1u) << "a plan click repaints once";
    EXPECT_EQ(paints[0].word, QString::fromUtf8("待机"));
    EXPECT_EQ(paints[0].monitor, "5");
    EXPECT_EQ(paints[0].windows, "15");
    EXPECT_EQ(paints[0].optimized, "200");

    // The general settings entry: the total rating and the optimized power, in one repaint.
    f.state->GeneralSettingsDialog().savings.ratings.wMonitor += 50;  // as the dialog would
    Click(w.TntLabel5);
    paints.clear();
    Click(w.TntLabel7);
    ASSERT_EQ(paints.size(), 1u) << "closing the general settings repaints once";
    EXPECT_EQ(w.lblPower->text(), "300");
    EXPECT_EQ(paints[0].optimized, "240");

    // A new notice line: one repaint, shown as plain text.
    f.state->Notices().HTTPGet1DoneString(Utf8ToGbk("Volten AD List\r\n<b>新版本</b>=http://127.0.0.1/\r\n"));
    paints.clear();
    f.state->Notices().TimerShowADTimer();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(w.lblAD->text(), QString::fromUtf8("<b>新版本</b>"));
}

TEST(MainForm, TheNoticeLineShowsWhatFitsItsAddressAsTextAndAClickGoesToItsSlot) {
    Fixture f;
    int clicks = 0;
    f.dialogs.lblADClick = [&] { ++clicks; };
    f.Create();
    TForm1& w = *f.form;
    w.show();
    const std::string caption = "沃腾星提示：离开电脑时关闭显示器，每年可以节约几十度电，还能延长显示器的寿命";
    f.state->Notices().HTTPGet1DoneString(Utf8ToGbk("Volten AD List\r\n" + caption + "=http://a/<b>x</b>\r\n"));
    f.time.Advance(10000);
    ASSERT_EQ(f.state->View().notice, caption);
    // Cut to the line's width, never wrapped or spilled over.
    const QString shown = w.lblAD->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(QString::fromStdString(caption).startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(w.lblAD->fontMetrics().horizontalAdvance(shown), w.lblAD->width());
    // The address is the hint, its markup shown as text.
    EXPECT_TRUE(w.lblAD->toolTip().contains("http://a/&lt;b&gt;x&lt;/b&gt;")) << w.lblAD->toolTip().toStdString();
    // Found by its accessible name, as a screen reader finds it.
    ClickLabel* line = nullptr;
    for (auto* l : w.findChildren<ClickLabel*>())
        if (l->accessibleName() == QString::fromUtf8("公告")) line = l;
    ASSERT_EQ(line, w.lblAD);
    Click(line);
    EXPECT_EQ(clicks, 1);
}

TEST(MainForm, AnErrorInAHandlerIsShownAndTheProgramGoesOn) {
    Fixture f;
    f.Create();
    TForm1& w = *f.form;
    w.show();
    // The settings file cannot be replaced: a plan button's write fails.
    std::filesystem::remove(f.dir.File("config.dll"));
    std::filesystem::create_directory(f.dir.File("config.dll"));
    Click(w.rbMiddle);
    ASSERT_EQ(f.prompts.errors.size(), 1u);
    EXPECT_NE(f.prompts.errors[0].find("Unable to write to"), std::string::npos) << f.prompts.errors[0];
    // What changed before the error stays changed.
    EXPECT_TRUE(w.rbMiddle->isChecked());
    EXPECT_EQ(w.lblCloseMonitor->text(), "10");
    EXPECT_EQ(w.lblCloseWindows->text(), "30");
    Click(w.TntLabel5);
    EXPECT_TRUE(f.SettingsPanelInFront());
}

// The window shown and active, as the keyboard needs it.
void ShowActive(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Tab from the focus until target has it; false when the chain never gets there.
bool TabTo(QWidget* target) {
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// Every control Tab stops on, from the plan button checked until it comes back.
std::vector<QWidget*> TabChain(TForm1& w) {
    w.rbBest->group()->checkedButton()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> chain;
    for (QWidget* now = QApplication::focusWidget(); now && chain.size() < 40; now = QApplication::focusWidget()) {
        if (!chain.empty() && now == chain.front()) break;
        chain.push_back(now);
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return chain;
}

std::string Names(const std::vector<QWidget*>& widgets) {
    std::string s;
    for (QWidget* w : widgets) s += w->accessibleName().toStdString() + " | ";
    return s;
}

// The pixels of a control inside the window's picture.
QImage Picture(TForm1& w, QWidget* control) {
    return w.grab().toImage().copy(QRect(control->mapTo(&w, QPoint(0, 0)), control->size()));
}

TEST(MainForm, TabReachesEveryClickableControlOfThePanelInFrontWhichShowsTheFocusAndActsOnEnterAndSpace) {
    Fixture f;
    std::vector<std::string> calls;
    f.dialogs.TForm2 = [&](QWidget*) { calls.push_back("TForm2"); };
    f.dialogs.TForm3 = [&](QWidget*) {
        calls.push_back("TForm3");
        return 128;
    };
    f.dialogs.TForm4 = [&](QWidget*) {
        calls.push_back("TForm4");
        return int{epUserDefined};
    };
    f.dialogs.TForm5 = [&](QWidget*) { calls.push_back("TForm5"); };
    f.dialogs.lblADClick = [&] { calls.push_back("lblAD"); };
    f.dialogs.records = [&](QWidget*) { calls.push_back("records"); };
    f.Create();
    TForm1& w = *f.form;
    ASSERT_NO_FATAL_FAILURE(ShowActive(w));

    // The plan buttons are one stop, at the checked one, as radio buttons are.
    ASSERT_TRUE(w.rbUseDefined->isChecked());
    const std::vector<QWidget*> dashboard = {w.rbUseDefined, w.TntLabel5, w.lblRecords, w.lblAD};
    const std::vector<QWidget*> settings = {w.rbUseDefined, w.TntLabel6,  w.TntLabel16, w.TntLabel7,
                                            w.TntLabel17,   w.TntLabel8,  w.TntLabel18, w.TntLabel9,
                                            w.TntLabel19,   w.TntLabel10, w.lblAD};
    std::vector<QWidget*> chain = TabChain(w);
    EXPECT_EQ(chain, dashboard) << Names(chain);

    // Enter on the 省电设置 tab: the settings panel, the focus on its 基本状态 tab.
    ASSERT_TRUE(TabTo(w.TntLabel5));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(f.SettingsPanelInFront());
    EXPECT_EQ(QApplication::focusWidget(), w.TntLabel6);
    chain = TabChain(w);
    EXPECT_EQ(chain, settings) << Names(chain);

    // Every clickable control of the window is in the chain of its panel (the
    // line of what holds the PC awake is hidden while nothing does).
    for (QLabel* label : w.findChildren<QLabel*>()) {
        auto* l = dynamic_cast<ClickLabel*>(label);
        if (!l || l->isHidden()) continue;
        const bool reached = std::find(dashboard.begin(), dashboard.end(), l) != dashboard.end() ||
                             std::find(settings.begin(), settings.end(), l) != settings.end();
        EXPECT_TRUE(reached) << l->accessibleName().toStdString();
    }

    // The control with the focus shows it.
    for (QWidget* control : {static_cast<QWidget*>(w.TntLabel7), static_cast<QWidget*>(w.TntLabel18),
                             static_cast<QWidget*>(w.lblAD), static_cast<QWidget*>(w.rbUseDefined)}) {
        ASSERT_TRUE(TabTo(control));
        const QImage focused = Picture(w, control);
        QTest::keyClick(control, Qt::Key_Tab);
        EXPECT_NE(focused, Picture(w, control)) << "no focus frame on " << control->accessibleName().toStdString();
    }

    // Enter and Space on an entry, its icon or the notice line open what a click opens.
    const struct {
        QWidget* control;
        Qt::Key key;
        const char* opens;
    } keys[] = {
        {w.TntLabel16, Qt::Key_Return, "TForm2"}, {w.TntLabel7, Qt::Key_Space, "TForm2"},
        {w.TntLabel17, Qt::Key_Enter, "TForm3"},  {w.TntLabel8, Qt::Key_Return, "TForm3"},
        {w.TntLabel18, Qt::Key_Space, "TForm4"},  {w.TntLabel9, Qt::Key_Return, "TForm4"},
        {w.TntLabel19, Qt::Key_Return, "TForm5"}, {w.TntLabel10, Qt::Key_Space, "TForm5"},
        {w.lblAD, Qt::Key_Return, "lblAD"},       {w.lblAD, Qt::Key_Space, "lblAD"},
    };
    for (const auto& k : keys) {
        calls.clear();
        ASSERT_TRUE(TabTo(k.control)) << k.opens;
        QTest::keyClick(QApplication::focusWidget(), k.key);
        EXPECT_EQ(calls, std::vector<std::string>{k.opens}) << k.control->accessibleName().toStdString();
    }

    // Space on 基本状态 brings the dashboard back with the focus on the 省电设置 tab.
    ASSERT_TRUE(TabTo(w.TntLabel6));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(f.SettingsPanelOutOfView());
    EXPECT_EQ(QApplication::focusWidget(), w.TntLabel5);
    // 节能记录 on the dashboard opens the history.
    calls.clear();
    ASSERT_TRUE(TabTo(w.lblRecords));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(calls, std::vector<std::string>{"records"});
    // The arrows move among the plan buttons; Enter and Space choose a plan.
    ASSERT_TRUE(TabTo(w.rbUseDefined));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    ASSERT_EQ(QApplication::focusWidget(), w.rbMiddle);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w.rbMiddle->isChecked());
    EXPECT_EQ(w.lblCloseWindows->text(), "30");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    ASSERT_EQ(QApplication::focusWidget(), w.rbBest);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(w.rbBest->isChecked());
    EXPECT_EQ(w.lblCloseMonitor->text(), "5");
}

struct Accessible {
    QString name;
    QAccessible::Role role;
    QStringList actions;
    bool invisible;
};

Accessible Read(QWidget* w) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    if (!i) return {};
    QAccessibleActionInterface* a = i->actionInterface();
    return {i->text(QAccessible::Name), i->role(), a ? a->actionNames() : QStringList{}, bool(i->state().invisible)};
}

TEST(MainForm, EveryClickableControlHasANameRoleAndPressActionAndTheHiddenPanelIsReportedHidden) {
    Fixture f;
    std::vector<std::string> calls;
    bool pressReturned = false, openedAfterThePressReturned = false;
    f.dialogs.TForm3 = [&](QWidget*) {
        calls.push_back("TForm3");
        openedAfterThePressReturned = pressReturned;
        return 128;
    };
    f.Create();
    TForm1& w = *f.form;
    w.show();
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    // Through its press action, as a screen reader's user activates it.
    QAccessible::queryAccessibleInterface(w.TntLabel5)->actionInterface()->doAction(press);
    QCoreApplication::processEvents();  // the press is queued
    ASSERT_TRUE(f.SettingsPanelInFront());
    const struct {
        QWidget* control;
        const char* name;
        QAccessible::Role role;
        QString action;
    } cases[] = {
        {w.rbBest, "高效节能方案", QAccessible::RadioButton, toggle},
        {w.rbMiddle, "中效节能方案", QAccessible::RadioButton, toggle},
        {w.rbLess, "低效节能方案", QAccessible::RadioButton, toggle},
        {w.rbUseDefined, "用户自定义节能方案", QAccessible::RadioButton, toggle},
        {w.TntLabel6, "基本状态", QAccessible::PageTab, press},
        {w.TntLabel16, "常规设置", QAccessible::Button, press},
        {w.TntLabel7, "常规设置", QAccessible::Button, press},
        {w.TntLabel17, "屏幕省电设置", QAccessible::Button, press},
        {w.TntLabel8, "屏幕省电设置", QAccessible::Button, press},
        {w.TntLabel18, "节能方案设置", QAccessible::Button, press},
        {w.TntLabel9, "节能方案设置", QAccessible::Button, press},
        {w.TntLabel19, "定 时 器", QAccessible::Button, press},
        {w.TntLabel10, "定 时 器", QAccessible::Button, press},
        {w.lblAD, "公告", QAccessible::Link, press},
    };
    // On the dashboard, out of sight here.
    EXPECT_EQ(Read(w.lblRecords).name, QString::fromUtf8("节能记录"));
    EXPECT_EQ(Read(w.lblRecords).role, QAccessible::Link);
    for (const auto& c : cases) {
        const Accessible a = Read(c.control);
        EXPECT_EQ(a.name, QString::fromUtf8(c.name));
        EXPECT_EQ(a.role, c.role) << c.name;
        EXPECT_TRUE(a.actions.contains(c.action)) << c.name << ": " << a.actions.join(",").toStdString();
        EXPECT_FALSE(a.invisible) << c.name;
    }
    // The press returns before the modal dialog runs: the screen reader's call never waits for it.
    QAccessible::queryAccessibleInterface(w.TntLabel17)->actionInterface()->doAction(press);
    pressReturned = true;
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, std::vector<std::string>{"TForm3"});
    EXPECT_TRUE(openedAfterThePressReturned);
    // The notice line tells the whole notice.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.lblAD)->text(QAccessible::Description),
              QString::fromUtf8("欢迎使用沃腾星 http://www.volten.cn"));

    // The panel out of sight, and what is on it, is hidden from assistive tools.
    for (QWidget* hidden :
         {static_cast<QWidget*>(w.Panel1), static_cast<QWidget*>(w.TntLabel5), static_cast<QWidget*>(w.lblWatt)})
        EXPECT_TRUE(Read(hidden).invisible) << hidden->accessibleName().toStdString();
    EXPECT_EQ(Read(w.Panel2).name, QString::fromUtf8("省电设置"));
    QAccessible::queryAccessibleInterface(w.TntLabel6)->actionInterface()->doAction(press);
    QCoreApplication::processEvents();  // the press is queued
    ASSERT_TRUE(f.SettingsPanelOutOfView());
    for (QWidget* hidden : {static_cast<QWidget*>(w.Panel2), static_cast<QWidget*>(w.TntLabel7),
                            static_cast<QWidget*>(w.TntLabel16), static_cast<QWidget*>(w.TntLabel6)})
        EXPECT_TRUE(Read(hidden).invisible) << hidden->accessibleName().toStdString();
    const Accessible tab = Read(w.TntLabel5);
    EXPECT_FALSE(tab.invisible);
    EXPECT_EQ(tab.name, QString::fromUtf8("省电设置"));
    EXPECT_EQ(tab.role, QAccessible::PageTab);
    EXPECT_EQ(Read(w.Panel1).name, QString::fromUtf8("基本状态"));
    EXPECT_FALSE(Read(w.Panel1).invisible);
    // The window itself reads as a window, by its caption.
    EXPECT_EQ(Read(&w).role, QAccessible::Window);
    EXPECT_EQ(Read(&w).name, QString::fromUtf8("沃腾星(Volten)"));
}

// Screen readers read each figure with the words painted around it.
TEST(MainForm, AccessibleNamesOfTheFiguresCarryTheirPaintedCaptionsAndUnits) {
    Fixture f("[Options]\r\nTotalPower=1234.5\r\nrate=0.6\r\n");
    ASSERT_NO_FATAL_FAILURE(ExpectTheRequestedProcessLocale());
    f.Create();
    TForm1& w = *f.form;
    w.show();
    const struct {
        QLabel* figure;
        const char* name;
    } cases[] = {
        {w.lblCloseMonitor, "空闲 10 分钟后关闭显示器进行节能"},
        {w.lblCloseWindows, "空闲 15 分钟后进入计算机待机节能"},
        {w.lblColseSystemMode, "空闲 15 分钟后进入计算机待机节能"},
        {w.lblWatt, "节约电能 1,234.5000 度"},
        {w.lblMoney, "节省电费 740.7000 元"},
        {w.lblPower, "节能前 250 W"},
        {w.lblOptimizePower, "节能后 204 W"},
        {w.lblProlongLifePercent, "预计延长计算机寿命 19.20 %"},
        {w.lblOil, "节省石油 33.7119 加仑"},
        {w.lblCO2, "减少碳排放 30.8251 公斤"},
    };
    for (const auto& c : cases) {
        const Accessible a = Read(c.figure);
        EXPECT_EQ(a.name.toStdString(), c.name);
        EXPECT_FALSE(a.invisible) << c.name;
    }
    // The names follow the figures.
    Click(w.rbBest);
    EXPECT_EQ(Read(w.lblCloseMonitor).name, QString::fromUtf8("空闲 5 分钟后关闭显示器进行节能"));
    Click(w.rbMiddle);
    EXPECT_EQ(Read(w.lblColseSystemMode).name, QString::fromUtf8("空闲 30 分钟后进入计算机待机节能"));
}

// While something holds the PC awake the notice line says what, read whole by
// its tip and by a screen reader, and a keyboard focus on the line stays on it.
TEST(MainForm, TheNoticeLineSaysWhatHoldsThePcAwakeWhileSomethingDoes) {
    test::ScriptedInhibitors inhibitors;
    Platform platform;
    platform.inhibitors = &inhibitors;
    Fixture f("", platform);
    f.Create();
    TForm1& w = *f.form;
    ASSERT_NO_FATAL_FAILURE(ShowActive(w));
    ASSERT_TRUE(TabTo(w.lblAD));

    inhibitors.list = {{"mpv", "Playing video", true, false, false}};
    inhibitors.changed();
    EXPECT_TRUE(w.lblAD->isHidden());
    EXPECT_FALSE(w.lblAwake->isHidden());
    EXPECT_TRUE(w.lblAwake->hasFocus());
    EXPECT_TRUE(QString::fromUtf8("暂不节能：mpv：阻止进入离开状态（Playing video）").startsWith(w.lblAwake->text().chopped(1)))
        << w.lblAwake->text().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.lblAwake)->text(QAccessible::Description),
              QString::fromUtf8("mpv：阻止进入离开状态（Playing video）"));
    const Accessible a = Read(w.lblAwake);
    EXPECT_EQ(a.name, QString::fromUtf8("暂不节能的原因"));
    EXPECT_EQ(a.role, QAccessible::StaticText);
    EXPECT_FALSE(a.actions.contains(QAccessibleActionInterface::pressAction())) << "nothing to press";

    // A second reason: counted on the line, which is cut to its width; every
    // reason in the description and the tip.
    f.state->Pause(MainState::PauseLength::kOneHour);
    const QString reasons = QString::fromStdString(f.state->View().awakeReasons);
    ASSERT_EQ(reasons.count('\n'), 1) << reasons.toStdString();
    const QString shown = w.lblAwake->text();
    EXPECT_TRUE(QString::fromUtf8("暂不节能（2项）：mpv：阻止进入离开状态（Playing video）").startsWith(shown.chopped(1)))
        << shown.toStdString();
    EXPECT_LE(w.lblAwake->fontMetrics().horizontalAdvance(shown), w.lblAwake->width());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.lblAwake)->text(QAccessible::Description),
              QString(reasons).replace('\n', QString::fromUtf8("；")));
    EXPECT_TRUE(w.lblAwake->toolTip().contains(reasons.section('\n', 1).toHtmlEscaped())) << w.lblAwake->toolTip().toStdString();

    // When the last one ends the notice is back, with the focus.
    f.state->Resume();
    inhibitors.list = {};
    inhibitors.changed();
    EXPECT_FALSE(w.lblAD->isHidden());
    EXPECT_TRUE(w.lblAwake->isHidden());
    EXPECT_TRUE(w.lblAD->hasFocus());
}

TEST(MainForm, FontFollowsTheUsersLocale) {
    App();
    const QFont zh = FormFontFor(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(zh.families().value(0), QString::fromUtf8("宋体"));
    EXPECT_EQ(FormFontFor(QLocale(QLocale::Chinese, QLocale::Taiwan)).families().value(0), QString::fromUtf8("宋体"));
    const QFont en = FormFontFor(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(en.families().value(0), "Tahoma");
    EXPECT_EQ(en.pointSize(), 8);
}

}  // namespace
}  // namespace volten
