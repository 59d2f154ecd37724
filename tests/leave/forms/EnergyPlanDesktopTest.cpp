// The energy plan dialog on a real X server (Xvfb): the close box's request
// (WM_DELETE_WINDOW, what a window manager sends when the user clicks it)
// stores like "确定", and a store the settings file refuses keeps the dialog open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "leave/forms/EnergyPlanForm.h"
#include "support/DesktopSession.h"
#include "support/RecordingPower.h"
#include "support/RecordingUi.h"
#include "support/ScriptedKinds.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {

// What a window manager does when the user clicks a window's close box (CloseBoxRequest.cpp).
bool SendCloseBoxRequest(const std::string& display, unsigned long window);

namespace {

bool WaitWithEvents(const std::function<bool()>& fact) {
    return test::WaitFor([&] {
        QApplication::processEvents();
        return fact();
    });
}

TEST(EnergyPlanDesktop, TheCloseBoxStoresLikeOkAndARefusedStoreKeepsTheDialogOpen) {
    test::Xvfb x;
    setenv("DISPLAY", x.DisplayName().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "energy_plan_desktop_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    test::TempDir dir;
    IniFile settings(dir.File("config.dll"));
    LeaveSettings leave = LoadLeaveSettings(settings);
    test::ScriptedKinds kinds;
    test::RecordingPower power;
    test::RecordingUi ui;
    {
        TForm4 form({leave, settings, kinds, power, ui});
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.rbSafeClose, Qt::LeftButton, {}, QPoint(6, form.rbSafeClose->height() / 2));
        ASSERT_TRUE(SendCloseBoxRequest(x.DisplayName(), form.winId()));
        EXPECT_TRUE(WaitWithEvents([&] { return !form.isVisible(); }));
        EXPECT_EQ(form.ConfirmedPlan(), epUserDefined);
        EXPECT_EQ(settings.ReadInteger("Leave", "ColseSystemMode", -1), 2);
        EXPECT_EQ(settings.ReadInteger("Leave", "UD_ColseSystemMode", -1), 2);
        EXPECT_EQ(leave.ColseSystemMode, 2);
    }
    // A folder where the settings file should be: the close box shows why and
    // the dialog stays, with the user's choice.
    test::TempDir other;
    ASSERT_EQ(::mkdir(other.File("config.dll").c_str(), 0755), 0);
    IniFile refused(other.File("config.dll"));
    TForm4 form({leave, refused, kinds, power, ui});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(SendCloseBoxRequest(x.DisplayName(), form.winId()));
    EXPECT_TRUE(WaitWithEvents([&] { return !ui.errors.empty(); }));
    QApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ConfirmedPlan(), -1);
}

}  // namespace
}  // namespace volten
