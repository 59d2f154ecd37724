// The reminder window on a real X server (Xvfb, started and stopped here).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/DesktopSession.h"
#include "tasks/forms/ReminderForm.h"

namespace volten {
namespace {

// Xvfb on a display number of its own choosing, for the whole test program.
class XvfbEnvironment : public ::testing::Environment {
public:
    // Starts the X server before the first test and points Qt at it through DISPLAY and the xcb
    // platform, so the QApplication a test builds later connects to this server and not to
    // whatever display the environment had.
    void SetUp() override {
        xvfb_ = std::make_unique<test::Xvfb>("1024x768x24");
        setenv("DISPLAY", xvfb_->DisplayName().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    // Stops the server after the last test by destroying the Xvfb object this environment owns.
    void TearDown() override { xvfb_.reset(); }

private:
    std::unique_ptr<test::Xvfb> xvfb_;
};

// Registration at namespace scope runs before main, so gtest calls SetUp before any test and
// TearDown after all of them; gtest owns the environment object from here on.
const auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

TEST(ReminderForm, ShowsTheTaskModallyUntilConfirmed) {
    int argc = 1;
    char name[] = "reminder_form_tests";
    char* argv[] = {name, nullptr};
    // Built inside the test, after the environment has set DISPLAY; it lives only as long as this
    // test.
    QApplication app(argc, argv);

    struct Seen {
        bool found = false;
        QString title, label1, label5, group, memo, button;
        Qt::TextFormat format1 = Qt::AutoText, format5 = Qt::AutoText;
        QSize client;
        bool onTop = false, readOnly = false, modal = false;
    } seen;
    QTimer probe;
    probe.setInterval(20);
    // Fires inside the modal loop that ShowReminder opens, records the window once (found guards
    // against a second pass) and clicks its one button, which ends that loop.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* form = dynamic_cast<TForm7*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible() || seen.found) return;
        seen.found = true;
        seen.title = form->windowTitle();
        seen.client = form->size();
        seen.onTop = form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.modal = form->isModal();
        seen.label1 = form->TntLabel1->text();
        seen.label5 = form->TntLabel5->text();
        seen.format1 = form->TntLabel1->textFormat();
        seen.format5 = form->TntLabel5->textFormat();
        seen.group = form->TntGroupBox1->title();
        seen.memo = form->TntMemo1->toPlainText();
        seen.readOnly = form->TntMemo1->isReadOnly();
        seen.button = form->TntBitBtn1->text();
        // Set VOLTEN_SCREENSHOT to a file name to save an image of the window as shown.
        if (const char* shot = std::getenv("VOLTEN_SCREENSHOT")) form->grab().save(QString::fromLocal8Bit(shot));
        form->TntBitBtn1->click();
    });
    probe.start();
    // If the probe never closes the window, this closes it after 20 s, so the blocking call below
    // returns and the suite goes on.
    QTimer::singleShot(20000, [] {
        if (auto* w = QApplication::activeModalWidget()) w->close();  // never hang the suite
    });

    // ShowReminder blocks until the window closes, so every check after it reads what the probe
    // recorded inside the window's loop.
    QtReminderPrompt prompt;
    // Texts that look like markup are shown as they are.
    prompt.ShowReminder("任务时间：每天9时05分 <b>", "该休息了 <u>big<i>report.txt\n喝杯茶");

    // False here means the probe never saw a visible modal TForm7, and every other field would
    // still hold its default.
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, QString::fromUtf8("定时任务"));
    EXPECT_EQ(seen.client, QSize(372, 236));
    EXPECT_TRUE(seen.onTop);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.label1, QString::fromUtf8("任务时间：每天9时05分 <b>"));
    EXPECT_EQ(seen.format1, Qt::PlainText);
    EXPECT_EQ(seen.format5, Qt::PlainText);
    EXPECT_EQ(seen.label5, QString::fromUtf8("任务类型：显示文字信息"));
    EXPECT_EQ(seen.group, QString::fromUtf8("信息内容："));
    EXPECT_EQ(seen.memo, QString::fromUtf8("该休息了 <u>big<i>report.txt\n喝杯茶"));
    EXPECT_TRUE(seen.readOnly);
    EXPECT_EQ(seen.button, QString::fromUtf8("确定"));
    // Closed by its button; the window is gone with the call.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace volten
