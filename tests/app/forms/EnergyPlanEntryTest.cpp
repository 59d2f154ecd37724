// The main window's "节能方案设置" entry with the real energy plan dialog, on
// Qt's offscreen platform: what the dialog saves is what the window shows and
// what the next start loads, also when the program ends while it is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/forms/MainForm.h"
#include "app/forms/ProgramDialogs.h"
#include "core/VirtualTime.h"
#include "leave/forms/EnergyPlanForm.h"
#include "support/OffscreenApp.h"
#include "support/RecordingPower.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"

namespace volten {
namespace {

QApplication& App() {
    return test::OffscreenApp();
}

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The program as main.cpp puts it together, with its dialogs.
struct Program {
    explicit Program(test::TempDir& dir) : dir(dir) {
        Platform platform;
        platform.power = &power;
        state = std::make_unique<MainState>(MainPorts{time, time, ui, ui, ui, platform}, dir.Path());
        form = std::make_unique<TForm1>(*state, tray, ProgramDialogs(*state, time, {}));
        form->FormCreate();
        form->show();
        form->TntLabel5Click();  // the settings panel in front
    }
    // Clicks the entry; while the dialog is open, inDialog runs with it.
    void OpenEntry(const std::function<void(TForm4&)>& inDialog) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TForm4*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            EXPECT_EQ(dialog->parentWidget(), form.get());
            inDialog(*dialog);
        });
        QTest::mouseClick(form->TntLabel9, Qt::LeftButton, {}, form->TntLabel9->rect().center());
        EXPECT_TRUE(seen) << "the entry opened no energy plan dialog";
    }

    QApplication& app = App();
    test::TempDir& dir;
    VirtualTime time{DateTime(46000.5)};
    test::RecordingUi ui;
    test::RecordingPower power;
    TrayIcon tray;
    std::unique_ptr<MainState> state;
    std::unique_ptr<TForm1> form;
};

TEST(EnergyPlanEntry, WhatTheDialogSavesIsShownAndLoadedAtTheNextStart) {
    test::TempDir dir;
    {
        // The first start: the user-defined defaults, 10 / 15 / standby.
        Program p(dir);
        ASSERT_TRUE(p.form->rbUseDefined->isChecked());
        const QString optimizedBefore = p.form->lblOptimizePower->text();
        // The plan stays the user's own; only the mode changes.
        p.OpenEntry([](TForm4& d) {
            QTest::mouseClick(d.rbSleep, Qt::LeftButton, {}, QPoint(6, d.rbSleep->height() / 2));
            EXPECT_EQ(d.TntComboBox1->currentIndex(), epUserDefined);
            d.SpinEdit1->setFocus();
            QTest::keyClick(d.SpinEdit1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.SpinEdit1, "20");
            d.btnOK->click();
        });
        EXPECT_TRUE(p.form->rbUseDefined->isChecked());
        EXPECT_EQ(p.form->lblColseSystemMode->text(), U("休眠"));
        EXPECT_EQ(p.form->lblCloseMonitor->text(), "20");
        EXPECT_EQ(p.form->lblCloseWindows->text(), "15");
        EXPECT_NE(p.form->lblOptimizePower->text(), optimizedBefore);

        // Then the best plan from the list: the window's button follows.
        p.OpenEntry([](TForm4& d) {
            d.TntComboBox1->setFocus();
            QTest::keyClick(d.TntComboBox1, Qt::Key_Home);
            d.btnOK->click();
        });
        EXPECT_TRUE(p.form->rbBest->isChecked());
        EXPECT_EQ(p.state->Plans().PlanIndex, epBest);
        EXPECT_EQ(p.form->lblColseSystemMode->text(), U("待机"));
        EXPECT_EQ(p.form->lblCloseMonitor->text(), "5");
        EXPECT_EQ(p.form->lblCloseWindows->text(), "15");
        p.form->FormClose();
    }
    // The next start loads the best plan, and the user-defined one kept.
    Program next(dir);
    EXPECT_TRUE(next.form->rbBest->isChecked());
    EXPECT_EQ(next.state->Leave().LeaveTime, 5);
    EXPECT_EQ(next.state->Leave().UD_LeaveTime, 20);
    EXPECT_EQ(next.state->Leave().UD_ColseSystemMode, 1);
    EXPECT_EQ(next.form->lblCloseMonitor->text(), "5");
    EXPECT_TRUE(next.ui.errors.empty());
    next.form->FormClose();
}

// The program ends (QApplication::quit, as a SIGTERM or the session's end do)
// while the dialog is open: what the user chose is stored as the dialog stores
// however it closes, the window follows, and nothing acts on the PC.
TEST(EnergyPlanEntry, QuittingWhileTheDialogIsOpenStoresWhatTheUserChose) {
    test::TempDir dir;
    Program p(dir);
    bool quitAsked = false;
    QTimer::singleShot(0, [&] {
        p.OpenEntry([&](TForm4& d) {
            QTest::mouseClick(d.rbForceColse, Qt::LeftButton, {}, QPoint(6, d.rbForceColse->height() / 2));
            quitAsked = true;
            QApplication::quit();
        });
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });  // never hang the suite
    guard.start(20000);
    const int rc = QApplication::exec();
    guard.stop();
    ASSERT_TRUE(quitAsked);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const IniFile ini(dir.File("config.dll"));
    EXPECT_EQ(ini.ReadInteger("Leave", "ColseSystemMode", -1), 3);
    EXPECT_EQ(ini.ReadInteger("Leave", "UD_ColseSystemMode", -1), 3);
    EXPECT_EQ(p.state->Leave().ColseSystemMode, 3);
    EXPECT_EQ(p.form->lblColseSystemMode->text(), U("关机"));
    EXPECT_TRUE(p.power.codes.empty());
    EXPECT_TRUE(p.ui.errors.empty());
    p.form->FormClose();
}

}  // namespace
}  // namespace volten
