// The brightness dialog on a real X server (Xvfb) with the real RandR backend:
// what the user moves is on the server's ramp at once, what the dialog closes on
// is stored. With VOLTEN_SCREENSHOT_DIR set it also leaves the dialog's picture
// there (brightness-dialog.png, for docs/).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "hardware/linux/RandrGamma.h"
#include "screen/Brightness.h"
#include "screen/forms/BrightnessForm.h"
#include "support/DesktopSession.h"
#include "support/TempDir.h"

namespace volten {
namespace {

TEST(BrightnessFormDesktop, TheUsersLevelReachesTheServerAndIsStored) {
    test::Xvfb x("1024x768x24");
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    static int argc = 1;
    static char name[] = "brightness_form_desktop_tests";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    test::TempDir dir;
    IniFile settings(dir.File("config.dll"));
    settings.WriteInteger("Monitor", "Brightness", 90);
    RandrGamma gamma, probe;
    TForm3 d({gamma, settings});
    // Xvfb keeps zeros until a ramp is set: the dialog opens on the stored level.
    EXPECT_EQ(d.TntTrackBar1->value(), 90);
    EXPECT_EQ(GetScreenBrightness(probe), 90);

    int answer = -1;
    QTimer::singleShot(0, &d, [&] {
        QTimer::singleShot(0, &d, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            d.TntTrackBar1->setFocus();
            QTest::keyClick(d.TntTrackBar1, Qt::Key_PageDown);  // 85
            EXPECT_EQ(GetScreenBrightness(probe), 85);
            QTest::mouseClick(d.TntBitBtn12, Qt::LeftButton);  // 默认
            EXPECT_EQ(GetScreenBrightness(probe), 128);
            QTest::keyClick(d.TntTrackBar1, Qt::Key_PageDown);
            QTest::keyClick(d.TntTrackBar1, Qt::Key_PageDown);  // 118
            EXPECT_EQ(GetScreenBrightness(probe), 118);
            QTest::qWait(200);  // the picture after the last paint
            const QImage shot = d.grab().toImage();
            EXPECT_EQ(shot.size(), d.size());
            if (const char* out = std::getenv("VOLTEN_SCREENSHOT_DIR")) {
                EXPECT_TRUE(shot.save(QString::fromLocal8Bit(out) + "/brightness-dialog.png"));
            }
            QTest::mouseClick(d.TntButton1, Qt::LeftButton);  // 确定
        });
        answer = d.ShowModal();
        QCoreApplication::quit();
    });
    QApplication::exec();
    EXPECT_EQ(answer, 118);
    EXPECT_EQ(settings.ReadInteger("Monitor", "Brightness", 0), 118);
    EXPECT_EQ(GetScreenBrightness(probe), 118);
}

}  // namespace
}  // namespace volten
