// Each dialog of the settings panel opened from the keyboard (Enter on its
// entry) on Qt's offscreen platform, changed, and closed by Esc: it closes at
// once and leaves the same file as the close box does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/forms/MainForm.h"
#include "app/forms/ProgramDialogs.h"
#include "core/VirtualTime.h"
#include "devices/forms/GeneralSettingsForm.h"
#include "leave/forms/EnergyPlanForm.h"
#include "screen/forms/BrightnessForm.h"
#include "support/OffscreenApp.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "tasks/forms/TaskEditorForm.h"

namespace volten {
namespace {

// The main window with its dialogs in their slots, as the program fills them.
struct Program {
    Program() {
        state = std::make_unique<MainState>(MainPorts{time, time, prompts, tray, countdown, platform}, dir.Path());
        form = std::make_unique<TForm1>(*state, tray, ProgramDialogs(*state, time, {}));
        form->FormCreate();
    }

    QApplication& app = test::OffscreenApp();
    test::TempDir dir;
    VirtualTime time{DateTime(46000.5)};
    test::RecordingUi prompts;
    test::RecordingUi countdown;
    TrayIcon tray;
    Platform platform;
    std::unique_ptr<MainState> state;
    std::unique_ptr<TForm1> form;
};

enum class Close { kCloseBox, kEscape };

struct Outcome {
    bool opened = false, closedAtOnce = false, returned = false;
    std::string file;  // the dialog's file afterwards
};

struct Row {
    const char* name;
    std::function<QWidget*(TForm1&)> entry;
    std::function<void(QWidget&)> change;  // on the open dialog
    const char* file;
    const char* written;  // a line the change leaves in the file
};

// Opens the row's dialog with Enter on its entry, changes it and closes it.
Outcome OpenChangeAndClose(const Row& row, Close how) {
    Program p;
    p.form->show();
    p.form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(p.form.get()));
    QTest::keyClick(p.form->TntLabel5, Qt::Key_Return);  // the settings panel
    Outcome out;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (out.opened || !dialog || !dialog->isVisible()) return;
        out.opened = true;
        row.change(*dialog);
        if (how == Close::kCloseBox) {
            dialog->windowHandle()->close();
        } else {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Escape);
        }
        out.closedAtOnce = !dialog->isVisible();
        if (!out.closedAtOnce) dialog->windowHandle()->close();  // ends the run; the case has failed
    });
    poll.start(10);
    QTimer::singleShot(0, [&] {
        QWidget* entry = row.entry(*p.form);
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entry, Qt::Key_Return);
        out.returned = true;
        QApplication::quit();
    });
    QTimer::singleShot(20000, [] { QApplication::quit(); });  // a dialog that never closes fails below
    QApplication::exec();
    out.file = test::ReadFile(p.dir.File(row.file));
    EXPECT_TRUE(p.prompts.errors.empty()) << row.name;
    return out;
}

template <class W>
W* Child(QWidget& dialog, const char* name) {
    W* w = dialog.findChild<W*>(name);
    if (!w) ADD_FAILURE() << "no " << name;
    return w;
}

TEST(DialogEscape, EscClosesEachDialogAtOnceAndLeavesTheSameFileAsTheCloseBox) {
    const Row rows[] = {
        {"energy plan", [](TForm1& w) { return w.TntLabel9; },
         [](QWidget& d) {
             QSpinBox* spin = Child<QSpinBox>(d, "SpinEdit1");
             spin->setFocus();
             auto* edit = spin->findChild<QLineEdit*>();
             edit->selectAll();
             QTest::keyClicks(edit, "7");  // still being typed when Esc comes
         },
         "config.dll", "LeaveTime=7\r\n"},
        {"general settings", [](TForm1& w) { return w.TntLabel16; },
         [](QWidget& d) { static_cast<TForm2&>(d).SpinEditCPU->setValue(95); }, "config.dll", "wCPU=95\r\n"},
        {"brightness", [](TForm1& w) { return w.TntLabel8; },
         [](QWidget& d) { static_cast<TForm3&>(d).TntTrackBar1->setValue(60); }, "config.dll", "Brightness=60\r\n"},
        {"task editor", [](TForm1& w) { return w.TntLabel19; },
         [](QWidget& d) {
             auto& editor = static_cast<TForm5&>(d);
             editor.TntBitBtn2->click();
             editor.TntMemo1->setPlainText("喝水");
             editor.TntBitBtn1->click();
         },
         "Task.dat", "Enabled=1\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome box = OpenChangeAndClose(row, Close::kCloseBox);
        const Outcome esc = OpenChangeAndClose(row, Close::kEscape);
        for (const Outcome* o : {&box, &esc}) {
            EXPECT_TRUE(o->opened);
            EXPECT_TRUE(o->returned);
        }
        EXPECT_TRUE(box.closedAtOnce);
        EXPECT_TRUE(esc.closedAtOnce) << "Esc left the dialog open";
        EXPECT_NE(box.file.find(row.written), std::string::npos) << box.file;
        EXPECT_EQ(esc.file, box.file);
    }
}

}  // namespace
}  // namespace volten
