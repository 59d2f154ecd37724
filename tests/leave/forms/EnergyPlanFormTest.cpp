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

#include "leave/EnergyPlanDialogCases.h"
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
    return U(test::kEnergyPlanItems[plan]);
}

// One step of a shared case, on the Qt window.
void Perform(TForm4& f, const test::PlanStep& step) {
    switch (step.kind) {
        case test::PlanStep::Choose:
            ChoosePlan(f.TntComboBox1, step.plan);
            break;
        case test::PlanStep::Click:
            Click(Find<QAbstractButton>(&f, step.caption));
            break;
        case test::PlanStep::ClearSpin: {
            QSpinBox* spin = step.second ? f.SpinEdit2 : f.SpinEdit1;
            spin->setFocus();
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(spin, Qt::Key_Backspace);
            break;
        }
        case test::PlanStep::Expect:
            EXPECT_EQ(f.TntComboBox1->currentIndex(), step.plan);
            EXPECT_EQ(f.SpinEdit1->value(), step.spin1);
            EXPECT_EQ(f.SpinEdit2->value(), step.spin2);
            EXPECT_TRUE(f.rbStandby->isChecked());
            break;
    }
}

// Each case (EnergyPlanDialogCases.h): what is stored, what the system
// allows, what the user does, the plan shown when the dialog opens and when
// it closes, how it closes, and the [Leave] keys then.
TEST(EnergyPlanForm, OpenChangeAndCloseFollowTheStoredValuesAndTheUsersChanges) {
    for (const test::EnergyPlanCase& c : test::EnergyPlanCases()) {
        SCOPED_TRACE(c.name);
        Fixture f(c.stored);
        if (c.setup) c.setup(f.kinds, f.power);
        const std::string before = f.dir.File("config.dll");
        const std::string fileBefore = test::ReadFile(before);
        auto form = f.Open();
        EXPECT_EQ(form->TntComboBox1->currentText(), PlanText(c.shownPlan));
        for (const test::PlanBoxSeen& seen : c.boxes) {
            QAbstractButton* b = Find<QAbstractButton>(form.get(), seen.caption);
            EXPECT_EQ(b->isEnabled(), seen.enabled) << seen.caption;
            EXPECT_EQ(b->isChecked(), seen.ticked) << seen.caption;
            if (qobject_cast<QCheckBox*>(b)) {
                const char* tip = GreyedBoxTip(seen.why);
                EXPECT_EQ(b->toolTip(), *tip ? Qt::convertFromPlainText(U(tip)) : QString()) << seen.caption;
            }
        }
        for (const test::PlanStep& step : c.steps) Perform(*form, step);
        EXPECT_EQ(form->TntComboBox1->currentText(), PlanText(c.endPlan));
        EXPECT_EQ(test::ReadFile(before), fileBefore) << "nothing is stored before the dialog closes";
        if (c.close == test::EnergyPlanCase::Ok)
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
