// The task list editor as a modal window on a real X server (a private Xvfb):
// it opens in list mode over its owner, switches to add mode, and closes with
// Esc writing its rows. With VOLTEN_SCREENSHOT_DIR set, both modes are saved
// there as task-editor-list.png and task-editor-add.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>

#include "config/Gbk.h"
#include "support/Dates.h"
#include "support/DesktopSession.h"
#include "support/FixedClock.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "tasks/forms/TaskEditorForm.h"

namespace volten {
namespace {

void Save(TForm5& form, const char* name) {
    if (const char* dir = std::getenv("VOLTEN_SCREENSHOT_DIR"))
        form.grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromUtf8(name));
}

TEST(TaskEditorOnX, OpensModallyInListModeSwitchesToAddModeAndClosesWithEsc) {
    test::Xvfb x("1024x768x24");
    qputenv("DISPLAY", QByteArray::fromStdString(x.DisplayName()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "task_editor_x_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    test::TempDir dir;
    const auto dt = [](DateTime t) { return DateTimeToStr(t, LocaleConventions::ZhCn()); };
    test::WriteFile(dir.File("Task.dat"),
                    Utf8ToGbk("[" + dt(test::At(2026, 12, 1, 8, 0)) +
                              "]\r\nEnabled=1\r\nmode=0\r\ntype=4\r\ntime=" + dt(test::At(2026, 12, 1, 10, 30)) +
                              "\r\ncontent=起来活动一下，喝杯水\r\n" + "[" + dt(test::At(2026, 12, 1, 8, 1)) +
                              "]\r\nEnabled=1\r\nmode=4\r\ntype=2\r\ntime=" + dt(test::At(2026, 12, 1, 23, 0)) +
                              "\r\ncontent=安全关闭计算机\r\n" + "[" + dt(test::At(2026, 12, 1, 8, 2)) +
                              "]\r\nEnabled=0\r\nmode=1\r\ntype=3\r\ntime=" + dt(test::At(2026, 12, 1, 9, 0)) +
                              "\r\ncontent=/home/user/文档/周报模板.odt\r\nTag=1\r\n"));

    test::RecordingUi prompts;
    test::FixedClock clock{test::At(2026, 12, 12, 9, 30)};
    QWidget owner;
    owner.setGeometry(300, 200, 231, 474);
    owner.show();

    struct Seen {
        bool list = false, add = false, modal = false, centred = false;
        int rows = 0;
    } seen;
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* form = dynamic_cast<TForm5*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) return;
        if (!seen.list) {
            seen.list = form->windowTitle() == QString::fromUtf8("定时器 - 任务列表") && form->ListView1->isVisible();
            seen.modal = form->isModal();
            seen.rows = form->ListView1->topLevelItemCount();
            seen.centred = (form->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() < 40;
            form->ListView1->setCurrentItem(form->ListView1->topLevelItem(1));
            Save(*form, "task-editor-list.png");
            form->ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            form->TntBitBtn2->click();
            return;
        }
        if (!seen.add) {
            seen.add = form->windowTitle() == QString::fromUtf8("定时器 - 添加任务") &&
                       !form->TntGroupBox1->isVisible() && form->TntBitBtn1->isVisible();
            Save(*form, "task-editor-add.png");
            QTest::keyClick(form, Qt::Key_Escape);
        }
    });
    probe.start();
    QTimer::singleShot(20000, [] {
        if (auto* w = QApplication::activeModalWidget()) w->hide();  // never hang the suite
    });

    RunTaskEditor(&owner, TaskEditorPorts{dir.File("Task.dat"), clock, prompts, LocaleConventions::ZhCn(), {}});
    EXPECT_TRUE(seen.list);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.centred);
    EXPECT_EQ(seen.rows, 3);
    EXPECT_TRUE(seen.add);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(prompts.boxes.empty());
    EXPECT_TRUE(prompts.errors.empty());
    // Esc closed it as the close box does: the rows were written.
    IniFile file(dir.File("Task.dat"));
    EXPECT_EQ(file.ReadSections().size(), 3u);
    EXPECT_EQ(file.ReadString(dt(test::At(2026, 12, 1, 8, 0)), "Enabled", ""), "0");
    EXPECT_EQ(file.ReadString(dt(test::At(2026, 12, 1, 8, 2)), "Enabled", ""), "0");
    EXPECT_EQ(file.ReadString(dt(test::At(2026, 12, 1, 8, 2)), "Tag", ""), "1");
}

}  // namespace
}  // namespace volten
