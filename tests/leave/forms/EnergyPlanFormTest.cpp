// The energy plan dialog on Qt's offscreen platform, driven through its
// controls, with the real settings file in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>
#include <vector>

#include "leave/forms/EnergyPlanForm.h"
#include "support/OffscreenApp.h"
#include "support/RecordingPower.h"
#include "support/RecordingUi.h"
#include "support/ScriptedKinds.h"
#include "support/TempDir.h"

namespace volten {
namespace {

QApplication& App() {
    return test::OffscreenApp();
}

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// A control of the dialog found as assistive tools find it: by its accessible name.
template <class W>
W* Find(QWidget* form, const char* accessibleName) {
    for (W* w : form->findChildren<W*>())
        if (w->accessibleName() == U(accessibleName)) return w;
    ADD_FAILURE() << "no control named " << accessibleName;
    return nullptr;
}

// A close of the window that is not the "确定" button.
void CloseWindow(QWidget* w) {
    w->windowHandle()->close();
}

void Click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// The user picks the first or the last plan of the list with the keyboard.
void ChoosePlan(QComboBox* combo, int plan) {
    ASSERT_TRUE(plan == epBest || plan == epUserDefined);
    ASSERT_NE(combo->currentIndex(), plan) << "the list must move for the choice to count";
    QTest::keyClick(combo, plan == epBest ? Qt::Key_Home : Qt::Key_End);
}

struct Fixture {
    explicit Fixture(const std::string& leaveKeys) {
        if (!leaveKeys.empty()) test::WriteFile(dir.File("config.dll"), "[Leave]\r\n" + leaveKeys);
        leave = LoadLeaveSettings(settings);
        for (auto& s : kinds.states) s.Present = true;
    }
    std::unique_ptr<TForm4> Open() {
        auto form = std::make_unique<TForm4>(EnergyPlanPorts{leave, settings, kinds, power, ui});
        form->show();
        return form;
    }
    std::string Key(const char* key) const {
        return settings.ValueExists("Leave", key) ? settings.ReadString("Leave", key, "") : "(none)";
    }

    QApplication& app = App();
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    LeaveSettings leave;
    test::ScriptedKinds kinds;
    test::RecordingPower power;
    test::RecordingUi ui;
};

QString PlanText(int plan) {
    const char* items[] = {"高 -- 高效节能方案", "中 -- 中等节能方案", "低 -- 较低节能方案", "自 -- 用户自定义方案"};
    return U(items[plan]);
}

// Each case: what is stored, what the system allows, what the user does, the
// plan shown when the dialog opens and when it closes, how it closes, and the
// [Leave] keys then ("(none)": not written).
TEST(EnergyPlanForm, OpenChangeAndCloseFollowTheStoredValuesAndTheUsersChanges) {
    const char* kMiddle =
        "LeaveTime=10\r\nCloseWindowsTime=30\r\nColseSystemMode=0\r\nCloseMonitor=1\r\nCloseCDROM=1\r\n";
    enum Close { kOk, kCloseWindow };
    struct Case {
        const char* name;
        std::string stored;
        std::function<void(Fixture&)> setup;
        std::function<void(TForm4&)> act;
        int shownPlan, endPlan;
        Close close;
        std::vector<std::pair<const char*, const char*>> keys;
    } cases[] = {
        {"middle plan opens on 中",
         kMiddle,
         {},
         {},
         epMiddle,
         epMiddle,
         kOk,
         {{"LeaveTime", "10"}, {"CloseWindowsTime", "30"}, {"ColseSystemMode", "0"}, {"UD_LeaveTime", "(none)"}}},
        {"hibernate opens on 自 and stores the user-defined plan",
         "LeaveTime=10\r\nCloseWindowsTime=30\r\nColseSystemMode=1\r\n",
         {},
         {},
         epUserDefined,
         epUserDefined,
         kOk,
         {{"ColseSystemMode", "1"},
          {"UD_LeaveTime", "10"},
          {"UD_CloseWindowsTime", "30"},
          {"UD_CloseMonitor", "1"},
          {"UD_CloseCDROM", "1"},
          {"UD_ColseSystemMode", "1"}}},
        {"999/999, hibernate, monitor and CD-ROM off open on 自",
         "LeaveTime=999\r\nCloseWindowsTime=999\r\nColseSystemMode=1\r\nCloseMonitor=0\r\nCloseCDROM=0\r\n",
         {},
         {},
         epUserDefined,
         epUserDefined,
         kOk,
         {{"LeaveTime", "999"}, {"CloseMonitor", "0"}, {"UD_CloseCDROM", "0"}}},
        {"高 then 休眠 ends on 自",
         kMiddle,
         {},
         [](TForm4& f) {
             ChoosePlan(f.TntComboBox1, epBest);
             EXPECT_EQ(f.TntComboBox1->currentIndex(), epBest);
             EXPECT_EQ(f.SpinEdit1->value(), 5);
             EXPECT_EQ(f.SpinEdit2->value(), 15);
             EXPECT_TRUE(f.rbStandby->isChecked());
             Click(Find<QRadioButton>(&f, "计算机进入休眠状态"));
         },
         epMiddle,
         epUserDefined,
         kOk,
         {{"LeaveTime", "5"},
          {"CloseWindowsTime", "15"},
          {"ColseSystemMode", "1"},
          {"UD_LeaveTime", "5"},
          {"UD_ColseSystemMode", "1"}}},
        {"自 with user values of a preset ends on the preset, no UD_ keys",
         "LeaveTime=10\r\nCloseWindowsTime=30\r\nColseSystemMode=0\r\nCloseMonitor=1\r\nCloseCDROM=1\r\n"
         "UD_LeaveTime=5\r\nUD_CloseWindowsTime=15\r\nUD_ColseSystemMode=0\r\nUD_CloseMonitor=1\r\nUD_CloseCDROM=1\r\n",
         {},
         [](TForm4& f) { ChoosePlan(f.TntComboBox1, epUserDefined); },
         epMiddle,
         epBest,
         kOk,
         {{"LeaveTime", "5"}, {"CloseWindowsTime", "15"}, {"ColseSystemMode", "0"}}},
        {"自 with user values of none writes all five UD_ keys",
         std::string(kMiddle) + "UD_LeaveTime=7\r\nUD_CloseWindowsTime=40\r\nUD_ColseSystemMode=2\r\n"
                                "UD_CloseMonitor=0\r\nUD_CloseCDROM=1\r\n",
         {},
         [](TForm4& f) {
             ChoosePlan(f.TntComboBox1, epUserDefined);
             Click(Find<QCheckBox>(&f, "禁用光盘驱动器进行节能"));  // and the user unticks the CD-ROM
         },
         epMiddle,
         epUserDefined,
         kOk,
         {{"LeaveTime", "7"},
          {"CloseWindowsTime", "40"},
          {"ColseSystemMode", "2"},
          {"CloseMonitor", "0"},
          {"CloseCDROM", "0"},
          {"UD_LeaveTime", "7"},
          {"UD_CloseWindowsTime", "40"},
          {"UD_CloseMonitor", "0"},
          {"UD_CloseCDROM", "0"},
          {"UD_ColseSystemMode", "2"}}},
        {"no Bluetooth, an infrared port not ours: greyed boxes still show and save their settings, and say why",
         std::string(kMiddle) + "CloseBluetooth=0\r\nCloseModem=0\r\n",
         [](Fixture& f) {
             f.kinds.states[Bluetooth].Present = false;
             f.kinds.states[Infrared].Why = DeviceUnavailable::NoRights;
         },
         [](TForm4& f) {
             QCheckBox* bt = Find<QCheckBox>(&f, "关闭蓝牙设备进行节能");
             EXPECT_FALSE(bt->isEnabled());
             EXPECT_FALSE(bt->isChecked());
             EXPECT_EQ(bt->toolTip(), Qt::convertFromPlainText(U(GreyedBoxTip(DeviceUnavailable::NoDevice))));
             QCheckBox* ir = Find<QCheckBox>(&f, "关闭红外线设备进行节能");
             EXPECT_FALSE(ir->isEnabled());
             EXPECT_TRUE(ir->isChecked());
             EXPECT_EQ(ir->toolTip(), Qt::convertFromPlainText(U(GreyedBoxTip(DeviceUnavailable::NoRights))));
             QCheckBox* modem = Find<QCheckBox>(&f, "禁用调制解调器进行节能");
             EXPECT_TRUE(modem->isEnabled());
             EXPECT_TRUE(modem->toolTip().isEmpty());
             Click(bt);  // a greyed box does not change
             Click(ir);
         },
         epMiddle,
         epMiddle,
         kOk,
         {{"CloseBluetooth", "0"}, {"CloseModem", "0"}, {"CloseFloppy", "1"}}},
        {"no hibernation: the greyed button still shows and saves mode 1",
         "LeaveTime=10\r\nCloseWindowsTime=30\r\nColseSystemMode=1\r\n",
         [](Fixture& f) { f.power.hibernate = false; },
         [](TForm4& f) {
             EXPECT_FALSE(f.rbSleep->isEnabled());
             EXPECT_TRUE(f.rbSleep->isChecked());
             EXPECT_TRUE(f.rbStandby->isEnabled());
         },
         epUserDefined,
         epUserDefined,
         kOk,
         {{"ColseSystemMode", "1"}}},
        {"closing the window saves like 确定",
         kMiddle,
         {},
         [](TForm4& f) {
             Click(Find<QRadioButton>(&f, "强制关闭计算机"));
             Click(Find<QCheckBox>(&f, "计算机自动静音进行节能"));
         },
         epMiddle,
         epUserDefined,
         kCloseWindow,
         {{"ColseSystemMode", "3"}, {"NoSound", "0"}, {"UD_ColseSystemMode", "3"}, {"LeaveTime", "10"}}},
        {"a spin box left empty stores 0",
         kMiddle,
         {},
         [](TForm4& f) {
             QSpinBox* spin = Find<QSpinBox>(&f, "自动待机、休眠、关机前的空闲分钟数");
             spin->setFocus();
             QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(spin, Qt::Key_Backspace);
         },
         epMiddle,
         epUserDefined,
         kOk,
         {{"LeaveTime", "10"}, {"CloseWindowsTime", "0"}, {"UD_CloseWindowsTime", "0"}}},
        {"stored times outside 0..999 come into range",
         "LeaveTime=1500\r\nCloseWindowsTime=-5\r\n",
         {},
         {},
         epUserDefined,
         epUserDefined,
         kOk,
         {{"LeaveTime", "999"}, {"CloseWindowsTime", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.stored);
        if (c.setup) c.setup(f);
        const std::string before = f.dir.File("config.dll");
        const std::string fileBefore = test::ReadFile(before);
        auto form = f.Open();
        EXPECT_EQ(form->TntComboBox1->currentText(), PlanText(c.shownPlan));
        if (c.act) c.act(*form);
        EXPECT_EQ(form->TntComboBox1->currentText(), PlanText(c.endPlan));
        EXPECT_EQ(test::ReadFile(before), fileBefore) << "nothing is stored before the dialog closes";
        if (c.close == kOk)
            Click(Find<QPushButton>(form.get(), "确定"));
        else
            CloseWindow(form.get());
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->ConfirmedPlan(), c.endPlan);
        for (const auto& [key, value] : c.keys) EXPECT_EQ(f.Key(key), value) << key;
        // The main window's copy holds what the file holds.
        const LeaveSettings stored = LoadLeaveSettings(f.settings);
        EXPECT_EQ(f.leave.LeaveTime, stored.LeaveTime);
        EXPECT_EQ(f.leave.CloseWindowsTime, stored.CloseWindowsTime);
        EXPECT_EQ(f.leave.ColseSystemMode, stored.ColseSystemMode);
        EXPECT_EQ(f.leave.UD_LeaveTime, stored.UD_LeaveTime);
        EXPECT_EQ(f.leave.UD_ColseSystemMode, stored.UD_ColseSystemMode);
        EXPECT_EQ(f.leave.CloseBluetooth, stored.CloseBluetooth);
        EXPECT_TRUE(f.ui.errors.empty());
    }
}

TEST(EnergyPlanForm, ControlsCaptionsAndHints) {
    Fixture f("");
    auto form = f.Open();
    EXPECT_EQ(form->windowTitle(), U("节能方案设置"));
    EXPECT_EQ(form->size(), QSize(482, 470));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    ASSERT_EQ(form->TntComboBox1->count(), 4);
    for (int plan = 0; plan < 4; ++plan) EXPECT_EQ(form->TntComboBox1->itemText(plan), PlanText(plan));
    EXPECT_EQ(form->SpinEdit1->minimum(), 0);
    EXPECT_EQ(form->SpinEdit1->maximum(), 999);
    EXPECT_EQ(form->SpinEdit2->maximum(), 999);
    // The spin box sits inside its label's gap of full-width spaces.
    EXPECT_TRUE(form->TntLabel2->geometry().contains(form->SpinEdit1->geometry().center()));
    EXPECT_TRUE(form->TntLabel3->geometry().contains(form->SpinEdit2->geometry().center()));
    EXPECT_EQ(form->rbSleep->toolTipDuration(), 60000);
    EXPECT_TRUE(form->rbForceColse->toolTip().startsWith(U("无论用户当前有无未保存的数据")));
    // Every control a person reads or clicks has a name.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QSpinBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) || w == form->TntEdit1;
        if (control) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
        // A label's whole text reaches a screen reader, not just a heading for it.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
            EXPECT_TRUE(read->text(QAccessible::Name) == label->text() ||
                        read->text(QAccessible::Description) == label->text())
                << label->objectName().toStdString() << " reads as " << read->text(QAccessible::Name).toStdString();
        }
    }
    // Esc is no cancel: it stores and closes, as the close box does.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(f.settings.ValueExists("Leave", "LeaveTime"));
    EXPECT_GE(form->ConfirmedPlan(), 0) << "the store confirmed a plan";
}

// Browsing picks a program from the real file dialog: its name without the
// folder is appended, twice gives it twice.
TEST(EnergyPlanForm, BrowsingTwiceAppendsTheFileNameTwice) {
    Fixture f("");
    f.leave.UnLeaveSoft = "";
    const std::string folder = f.dir.File("Player");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string program = folder + "/wmplayer";
    test::WriteFile(program, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    auto form = f.Open();
    struct Seen {
        QString title, filter;
        bool executablesOnly = false;
        QStringList buttons;
    } seen;
    const auto pick = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            seen.title = dialog->windowTitle();
            seen.filter = dialog->selectedNameFilter();
            seen.executablesOnly = dialog->filter().testFlag(QDir::Executable);
            seen.buttons.clear();
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible()) seen.buttons << b->text();
            seen.buttons.sort();
            dialog->selectFile(QString::fromStdString(program));
            QMetaObject::invokeMethod(dialog, "accept");  // its "Open" button
        });
        Click(Find<QPushButton>(form.get(), "浏览..."));
    };
    pick();
    EXPECT_EQ(form->TntEdit1->text(), "wmplayer");
    pick();
    EXPECT_EQ(form->TntEdit1->text(), "wmplayer;wmplayer");
    EXPECT_EQ(seen.title, U("打开"));
    EXPECT_TRUE(seen.executablesOnly);
    // Its buttons read in Chinese whatever the process locale.
    EXPECT_EQ(seen.buttons, (QStringList{U("取消"), U("打开(&O)")})) << seen.buttons.join('|').toStdString();
    // A cancelled dialog appends nothing.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    Click(form->TntButton1);
    EXPECT_EQ(form->TntEdit1->text(), "wmplayer;wmplayer");
    Click(form->btnOK);
    EXPECT_EQ(f.Key("UnLeaveSoft"), "wmplayer;wmplayer");
}

// The exclusion list is stored as typed, in GBK: what GBK cannot hold becomes "?".
TEST(EnergyPlanForm, TypedExclusionListIsStoredInGbk) {
    Fixture f("");
    auto form = f.Open();
    QLineEdit* edit = Find<QLineEdit>(form.get(), "运行时不进入离开状态的程序");
    edit->setFocus();
    // Typed through an input method, as Chinese text is.
    QInputMethodEvent typed;
    typed.setCommitString(U("播放器.exe;🎵.exe;;"));
    QApplication::sendEvent(edit, &typed);
    Click(form->btnOK);
    EXPECT_EQ(f.Key("UnLeaveSoft"), "播放器.exe;?.exe;;");
    EXPECT_EQ(f.leave.UnLeaveSoft, "播放器.exe;🎵.exe;;");
    EXPECT_NE(test::ReadFile(f.dir.File("config.dll")).find("\xb2\xa5\xb7\xc5\xc6\xf7.exe;?.exe"), std::string::npos);
}

// A refused store keeps the dialog open with what the user chose, and says why.
TEST(EnergyPlanForm, ARefusedStoreKeepsTheDialogOpen) {
    Fixture f("");
    ASSERT_EQ(::mkdir(f.dir.File("config.dll").c_str(), 0755), 0);  // a folder where the file should be
    auto form = f.Open();
    Click(form->btnOK);
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(f.ui.errors.size(), 1u);
    EXPECT_NE(f.ui.errors[0].find("Unable to write to"), std::string::npos);
    EXPECT_EQ(form->ConfirmedPlan(), -1);
    // Esc tries the same store and stays open the same way.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(f.ui.errors.size(), 2u);
    EXPECT_EQ(form->ConfirmedPlan(), -1);
}

}  // namespace
}  // namespace volten
