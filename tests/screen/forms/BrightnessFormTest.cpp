// The brightness dialog's window on Qt's offscreen platform, bound to its rules,
// with a screen that keeps the ramps it is given and the real settings file in
// a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>

#include "screen/Brightness.h"
#include "screen/BrightnessDialogCases.h"
#include "screen/forms/BrightnessForm.h"
#include "support/RecordingGamma.h"
#include "support/TempDir.h"

namespace volten {
namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "brightness_form_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

struct Fixture {
    QApplication& app = App();
    test::TempDir dir;
    IniFile settings{dir.File("config.dll")};
    test::RecordingGamma screen;
    int Stored() const { return settings.ReadInteger("Monitor", "Brightness", -999); }
};

QString Tip(int level) {
    return QString::fromStdString(BrightnessToolTip(level));
}

TEST(BrightnessForm, ControlsCaptionsAndTrackBar) {
    Fixture f;
    TForm3 d({f.screen, f.settings});
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("屏幕省电设置"));
    EXPECT_EQ(d.TntLabel1->text(),
              QString::fromUtf8("合理的设置屏幕亮度，不仅可以节约电能，延长显示器寿命，而且还可以保护眼睛的视力。"));
    EXPECT_EQ(d.TntGroupBox1->title(), QString::fromUtf8("屏幕亮度："));
    EXPECT_EQ(d.TntBitBtn12->text(), QString::fromUtf8("默认"));
    EXPECT_EQ(d.TntButton1->text(), QString::fromUtf8("确定"));
    EXPECT_EQ(d.TntTrackBar1->minimum(), 0);
    EXPECT_EQ(d.TntTrackBar1->maximum(), 256);
    EXPECT_EQ(d.TntTrackBar1->pageStep(), 5);
    EXPECT_EQ(d.TntTrackBar1->tickPosition(), QSlider::NoTicks);
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.TntLabel1, d.TntGroupBox1, d.TntTrackBar1, d.TntBitBtn12, d.TntButton1})
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "fixed size";
}

// The level it opens on is the rules' (BrightnessDialogTest): the track bar
// and its tool tip show it.
TEST(BrightnessForm, OpensShowingTheRulesLevelAndTip) {
    for (const test::BrightnessOpenCase& c : test::kBrightnessOpenCases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.screen.readable = c.readable;
        f.screen.ramp = BrightnessRamp(test::kBrightnessScreenLevel);
        f.settings.WriteInteger("Monitor", "Brightness", c.stored);
        TForm3 d({f.screen, f.settings});
        EXPECT_EQ(d.TntTrackBar1->value(), c.shown);
        EXPECT_EQ(d.Rules().TntTrackBar1, c.shown);
        EXPECT_EQ(d.TntTrackBar1->toolTip(), c.tipLevel < 0 ? QString() : Tip(c.tipLevel));
        EXPECT_EQ(f.Stored(), c.stored) << "nothing is stored before the dialog closes";
    }
}

// Where nothing can dim the screen the window says so in a line a keyboard and
// a screen reader reach; where something can, the line is not there.
TEST(BrightnessForm, SaysWhenNothingCanDimTheScreen) {
    for (bool readable : {false, true}) {
        SCOPED_TRACE(readable ? "gamma" : "nothing can dim");
        Fixture f;
        f.screen.readable = readable;
        f.screen.ramp = BrightnessRamp(128);
        TForm3 d({f.screen, f.settings});
        d.show();
        EXPECT_EQ(d.lblCannotDim->isVisible(), !readable);
        if (readable) continue;
        EXPECT_EQ(d.lblCannotDim->text(), QString::fromUtf8("此屏幕无法调暗。"));
        EXPECT_EQ(d.lblCannotDim->accessibleName(), d.lblCannotDim->text());
        EXPECT_NE(d.lblCannotDim->focusPolicy() & Qt::TabFocus, 0);
        EXPECT_TRUE(d.TntTrackBar1->isEnabled()) << "the level is still stored for another screen";
    }
}

TEST(BrightnessForm, EveryChangeIsOnTheScreenAtOnceAndDefaultAppliesNeutral) {
    Fixture f;
    f.screen.ramp = BrightnessRamp(test::kBrightnessScreenLevel);
    TForm3 d({f.screen, f.settings});
    d.show();
    f.screen.applied.clear();
    d.TntTrackBar1->setFocus();
    std::vector<int> moved;
    for (const test::BrightnessKeyStep& step : test::kBrightnessKeySteps) {
        const Qt::Key key = step.key == test::TrackKey::PageUp ? Qt::Key_PageUp
                            : step.key == test::TrackKey::Left ? Qt::Key_Left
                                                               : Qt::Key_End;
        QTest::keyClick(d.TntTrackBar1, key);
        EXPECT_EQ(d.TntTrackBar1->value(), step.position);
        EXPECT_EQ(f.screen.ramp, BrightnessRamp(step.position));
        EXPECT_EQ(d.TntTrackBar1->toolTip(), Tip(step.position));
        moved.push_back(step.position);
    }
    EXPECT_EQ(f.screen.applied, moved);

    // "默认": the position moves to 128 (applied), then the neutral ramp once more.
    f.screen.applied.clear();
    QTest::mouseClick(d.TntBitBtn12, Qt::LeftButton);
    EXPECT_EQ(d.TntTrackBar1->value(), 128);
    EXPECT_EQ(d.TntTrackBar1->toolTip(), Tip(128));
    EXPECT_EQ(f.screen.applied, (std::vector<int>{128, 128}));
    // Already at 128: no change, only the ramp once more.
    f.screen.applied.clear();
    QTest::mouseClick(d.TntBitBtn12, Qt::LeftButton);
    EXPECT_EQ(f.screen.applied, (std::vector<int>{128}));
    EXPECT_EQ(f.screen.ramp, BrightnessRamp(128));
    EXPECT_EQ(f.Stored(), -999);
}

// Each way the dialog can end stores the level in force and answers it. The
// dialog runs, as in the program, inside the application's event loop, so
// that the program's end (QApplication::quit) ends both loops.
TEST(BrightnessForm, TheLevelIsStoredHoweverTheDialogCloses) {
    struct Case {
        const char* name;
        std::function<void(TForm3&)> close;
    } cases[] = {
        {"确定", [](TForm3& d) { QTest::mouseClick(d.TntButton1, Qt::LeftButton); }},
        {"close box", [](TForm3& d) { d.close(); }},
        {"Escape", [](TForm3& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the program ends", [](TForm3&) { QCoreApplication::quit(); }},
    };
    int level = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.screen.ramp = BrightnessRamp(128);
        f.settings.WriteInteger("Monitor", "Brightness", 128);
        TForm3 d({f.screen, f.settings});
        ++level;
        int answer = -1;
        bool closedByUser = false;
        QTimer::singleShot(0, &d, [&] {
            QTimer::singleShot(0, &d, [&] {
                EXPECT_TRUE(d.isVisible());
                d.TntTrackBar1->setValue(level);
                c.close(d);
                closedByUser = true;
            });
            answer = d.ShowModal();
            QCoreApplication::quit();  // the end of this case's run
        });
        QApplication::exec();
        EXPECT_TRUE(closedByUser);
        EXPECT_EQ(answer, level);
        EXPECT_EQ(f.Stored(), level);
        EXPECT_EQ(f.screen.ramp, BrightnessRamp(level)) << "the screen keeps the level";
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(BrightnessForm, FontFollowsTheUsersLocale) {
    const QFont chinese = BrightnessFormFont(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(chinese.families().value(0), QString::fromUtf8("宋体"));
    for (const QLocale& other :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Chinese, QLocale::Taiwan)}) {
        const QFont f = BrightnessFormFont(other);
        EXPECT_EQ(f.families().value(0), "Tahoma") << other.name().toStdString();
        EXPECT_EQ(f.pointSize(), 8);
    }
}

}  // namespace
}  // namespace volten
