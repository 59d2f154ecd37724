// The splash and the about box on Qt's offscreen platform, in virtual time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <iterator>

#include "app/forms/MainForm.h"
#include "app/forms/SplashForm.h"
#include "core/VirtualTime.h"
#include "support/OffscreenApp.h"

namespace volten {
namespace {

QApplication& App() {
    return test::OffscreenApp();
}

struct Fixture {
    QApplication& app = App();
    VirtualTime time{DateTime(46000.5)};
};

void ClickEach(TForm8& form) {
    for (QWidget* w : {form.TntImage1, static_cast<QWidget*>(form.TntLabel1), static_cast<QWidget*>(form.TntLabel3)})
        QTest::mouseClick(w, Qt::LeftButton);
}

const Qt::Key kClosingKeys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space};

TEST(Splash, IgnoresClicksForTwoSecondsThenShrinksAwayAndCloses) {
    Fixture f;
    TForm8 splash(f.time, [] { return QRect(); });
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(splash.geometry(), QRect((screen.width() - 360) / 2, (screen.height() - 240) / 2, 360, 240));
    EXPECT_FALSE(splash.TntLabel3->isVisibleTo(&splash)) << "the caption line belongs to the about box";
    EXPECT_EQ(splash.TntLabel1->text(), QString::fromUtf8("版本：1.0"));
    splash.show();
    f.time.Advance(1999);
    // The picture and both labels: nothing closes it during the wait.
    splash.TntLabel3->show();
    ClickEach(splash);
    splash.TntLabel3->hide();
    // Nor do the keys that close the about box.
    for (Qt::Key key : kClosingKeys) QTest::keyClick(&splash, key);
    EXPECT_TRUE(splash.isVisible());

    // Every geometry the window takes on its way.
    std::vector<QRect> seen;
    struct Recorder : QObject {
        std::vector<QRect>* seen;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Move)
                seen->push_back(static_cast<QWidget*>(o)->geometry());
            return false;
        }
    } recorder;
    recorder.seen = &seen;
    splash.installEventFilter(&recorder);
    f.time.Advance(1);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->Enabled());
    ASSERT_FALSE(seen.empty());
    // It aims at the bottom-right corner of the available area (no tray geometry)
    // and its last visible size is the 29th step's.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(splash.target.trayLeft, avail.x() + avail.width());
    EXPECT_EQ(splash.target.bottom, avail.y() + avail.height());
    const QRect last = seen.back();
    EXPECT_GT(last.width(), 0);
    EXPECT_LE(last.width(), 360 / 30 * 2) << "shrunk to its last visible step";
    EXPECT_GT(last.x(), (screen.width() - 360) / 2);
}

TEST(Splash, AimsAtTheTrayWhereItIsWhenTheAnimationStarts) {
    Fixture f;
    // The tray has no place for the program yet when the splash opens (the
    // icon is added after it); by the end of the wait it has one.
    QRect tray;
    TForm8 splash(f.time, [&tray] { return tray; });
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(splash.target.trayLeft, avail.x() + avail.width());
    splash.show();
    tray = QRect(700, 570, 24, 24);
    f.time.Advance(2000);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.target.trayLeft, 700);
    EXPECT_EQ(splash.target.bottom, QGuiApplication::primaryScreen()->geometry().bottom() + 1);
}

TEST(AboutBox, ShowsTheCaptionStaysWithoutATimerAndClosesOnAClickOnAnyPartOrOnEscEnterAndSpace) {
    // 0 ... 2: a click on the picture or a label; then each key.
    for (int way = 0; way < 3 + int(std::size(kClosingKeys)); ++way) {
        Fixture f;
        TForm8 about(f.time, [] { return QRect(); });
        about.MakeAboutBox();
        about.show();
        EXPECT_TRUE(about.TntLabel3->isVisible());
        EXPECT_EQ(about.TntLabel3->accessibleName(), QString::fromUtf8(TForm8::kCaption));
        f.time.Advance(60000);
        EXPECT_TRUE(about.isVisible()) << "the about box does not animate";
        QWidget* parts[] = {about.TntImage1, about.TntLabel1, about.TntLabel3};
        if (way < 3)
            QTest::mouseClick(parts[way], Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &about, kClosingKeys[way - 3]);
        EXPECT_FALSE(about.isVisible()) << "way " << way;
    }
}

// The program ends (QApplication::quit from the session's end) while the modal
// box runs over the main loop: the box's loop returns, the box is gone, then
// the main loop ends.
TEST(AboutBox, TheProgramsEndUnderItReturnsFromTheBox) {
    Fixture f;
    bool sawBox = false, returned = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            sawBox = box && box->objectName() == "TForm8" && box->isVisible();
            QApplication::quit();
        });
        RunAboutBox(f.time, [] { return QRect(); });
        returned = true;
    });
    QApplication::exec();
    EXPECT_TRUE(sawBox);
    EXPECT_TRUE(returned);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "TForm8");
}

}  // namespace
}  // namespace volten
