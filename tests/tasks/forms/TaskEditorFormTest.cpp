// The task list editor through its real window on Qt's offscreen platform: the
// rows it loads, the store with its checks and warning, the delete, the write
// when it closes, the mends for damaged sections and an unwritable file, and
// the program ending while it is open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>

#include "config/Gbk.h"
#include "core/VirtualTime.h"
#include "hardware/Platform.h"
#include "support/Dates.h"
#include "support/FixedClock.h"
#include "support/RecordingReminder.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "tasks/TaskEditorDialogCases.h"
#include "tasks/TaskScheduler.h"
#include "tasks/forms/TaskEditorForm.h"

namespace volten {
namespace {

using test::At;

// One QApplication for the whole program, built on the first call. The platform must be set before
// the constructor reads it, which is why qputenv runs inside the lambda; the object is never
// deleted and lasts until the process ends.
QApplication& App() {
    static int argc = 1;
    static char name[] = "task_editor_form_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Formats a time the way the task file stores it, with zh-CN conventions, so the sections a test
// writes and the cells it expects use the same text.
std::string Dt(DateTime t) {
    return DateTimeToStr(t, LocaleConventions::ZhCn());
}

class TaskEditorForm : public ::testing::Test {
protected:
    // Makes sure the application exists before any widget is built.
    void SetUp() override { App(); }

    // Builds the editor on the fixture's file, or on the given path, with the fixed clock and the
    // recording prompts, and shows it so that isVisible checks reflect the layout.
    std::unique_ptr<TForm5> Open(const std::string& path = {}) {
        auto form = std::make_unique<TForm5>(
            TaskEditorPorts{path.empty() ? file : path, clock, prompts, LocaleConventions::ZhCn(), {}});
        form->show();
        return form;
    }
    // Appends one section to the task file, GBK-encoded, after whatever is already there, so
    // successive calls lay the sections out in call order. The keys are passed with CRLF line
    // ends.
    void Section(const std::string& name, const std::string& keys) {
        test::WriteFile(
            file, (std::filesystem::exists(file) ? test::ReadFile(file) : "") + Utf8ToGbk("[" + name + "]\r\n" + keys));
    }
    // The user's steps.
    static void Kind(TForm5& f, int kind) { f.kindRadios[kind]->click(); }
    // Sets the index and then calls the mode handler directly; the pattern and control checks in
    // the tests rely on that handler having run.
    static void Mode(TForm5& f, int mode) {
        f.TntComboBox1->setCurrentIndex(mode);
        f.TntComboBox1Change();
    }
    // Only year to minute reach the picker; any seconds in t are dropped.
    static void Time(TForm5& f, DateTime t) {
        const CivilDateTime c = DecodeDateTime(t);
        f.TntDateTimePicker2->setDateTime(QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute)));
    }
    // Makes the row current, as a click does; the tests show this is what enables the edit and
    // delete buttons.
    static void Select(TForm5& f, int row) { f.ListView1->setCurrentItem(f.ListView1->topLevelItem(row)); }
    static std::string Title(TForm5& f) { return f.windowTitle().toStdString(); }
    static std::string Cell(TForm5& f, int row, int column) {
        return f.ListView1->topLevelItem(row)->text(column).toStdString();
    }
    // List mode: the list group and the add button showing, the store button hidden, and the list
    // caption in the title.
    static bool InListMode(TForm5& f) {
        return f.TntGroupBox1->isVisible() && f.TntBitBtn2->isVisible() && !f.TntBitBtn1->isVisible() &&
               Title(f) == "定时器 - 任务列表";
    }
    std::string Read(const std::string& section, const std::string& key, const std::string& def = "<none>") {
        return ini.ReadString(section, key, def);
    }

    test::TempDir dir;
    std::string file = dir.File("Task.dat");
    IniFile ini{file};
    test::FixedClock clock{test::TaskEditorNow()};
    // Every box gets Yes unless a test queues its own answers in prompts.answers.
    test::RecordingUi prompts{mb::kIdYes};  // every other box: Yes (only questions read the answer)
};

TEST_F(TaskEditorForm, NoTaskFileShowsAnEmptyListAndClosingCreatesNone) {
    auto f = Open();
    EXPECT_EQ(f->ListView1->topLevelItemCount(), 0);
    EXPECT_TRUE(InListMode(*f));
    EXPECT_FALSE(f->TntBitBtn4->isEnabled());
    EXPECT_FALSE(f->TntBitBtn3->isEnabled());
    // An add begun and dropped by the close writes nothing either.
    f->TntBitBtn2->click();
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(f->Closed());
    // No file exists afterwards: nothing was loaded and nothing was stored, so the close wrote
    // nothing.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(TaskEditorForm, ListsEachSectionWithItsColumnsAndDesign) {
    // Enabled=0 loads as an unticked row. Type 1 is the every-X-minutes kind, and its Tag of 45
    // becomes the interval shown in the time column.
    Section("a",
            "Enabled=0\r\nmode=0\r\ntype=1\r\ntime=" + Dt(At(2008, 10, 7, 9, 5)) + "\r\ncontent=喝水\r\nTag=45\r\n");
    // No Enabled key and a capitalised Time key; the row still loads ticked with 22:00 read, so
    // the key lookup ignores case. With type 3 the Tag of 3 is the weekday, shown as 星期三.
    Section("b", "mode=4\r\ntype=3\r\nTime=" + Dt(At(2008, 10, 7, 22, 0)) + "\r\ncontent=安全关闭计算机\r\nTag=3\r\n");
    auto f = Open();
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(f->ListView1->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f->ListView1->topLevelItem(1)->checkState(0), Qt::Checked);  // no Enabled: ticked
    EXPECT_EQ(Cell(*f, 0, 1), "显示文字");
    EXPECT_EQ(Cell(*f, 0, 2), "每隔X分钟");
    EXPECT_EQ(Cell(*f, 0, 3), "2008年10月7日9:05后,每45分钟");
    EXPECT_EQ(Cell(*f, 0, 4), "喝水");
    EXPECT_EQ(Cell(*f, 1, 1), "安全关机");
    EXPECT_EQ(Cell(*f, 1, 3), "每周星期三22:00");
    // The first three columns have exact widths; the time and content columns only have minimums,
    // since their width depends on their text.
    const int widths[] = {22, 60, 73};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(f->ListView1->columnWidth(c), widths[c]) << c;
    EXPECT_GE(f->ListView1->columnWidth(3), 100);
    EXPECT_GE(f->ListView1->columnWidth(4), 80);
    EXPECT_EQ(f->ListView1->header()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(f->ListView1->topLevelItem(0)->textAlignment(1), Qt::AlignCenter);
    EXPECT_EQ(f->ListView1->selectionBehavior(), QAbstractItemView::SelectRows);
    // The choices in code order; the list covers the editing controls.
    EXPECT_EQ(f->TntComboBox1->itemText(7).toStdString(), "每年一次");
    EXPECT_EQ(f->kindRadios[5]->text().toStdString(), "强制关闭计算机");
    // The list group shares its top-left corner with the editing radio group, so in list mode it
    // lies over the editing controls.
    EXPECT_EQ(f->TntGroupBox1->geometry().topLeft(), f->TntRadioGroup1->geometry().topLeft());
    Select(*f, 1);
    EXPECT_TRUE(f->TntBitBtn4->isEnabled());
    EXPECT_TRUE(f->TntBitBtn3->isEnabled());
}

// Every control Tab stops on, from first until it comes back.
std::vector<QWidget*> TabChain(QWidget* first) {
    // A Tab-reason focus starts the chain from first the same way a Tab press would.
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> chain;
    // Presses Tab and records each focused widget until focus comes back to the first one. A null
    // focus widget ends the walk, and the cap of 60 stops a chain that never loops back.
    for (QWidget* now = QApplication::focusWidget(); now && chain.size() < 60; now = QApplication::focusWidget()) {
        if (!chain.empty() && now == chain.front()) break;
        chain.push_back(now);
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return chain;
}

TEST_F(TaskEditorForm, InListModeTabAndAssistiveToolsSkipTheControlsUnderTheList) {
    Section("20261212093015",
            "Enabled=1\r\nmode=0\r\ntype=0\r\ntime=" + Dt(At(2026, 12, 13, 10, 0)) + "\r\ncontent=x\r\n");
    auto f = Open();
    // Tab moves focus only inside an active window, so the test waits for activation before
    // walking the chain.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    Select(*f, 0);
    const std::vector<QWidget*> list = {f->ListView1, f->TntBitBtn2, f->TntBitBtn4, f->TntBitBtn3};
    EXPECT_EQ(TabChain(f->ListView1), list);
    // The covered controls must also report themselves as invisible to accessibility, so a screen
    // reader skips them just as Tab does.
    for (QWidget* covered : {static_cast<QWidget*>(f->kindRadios[0]), static_cast<QWidget*>(f->TntComboBox1),
                             static_cast<QWidget*>(f->TntDateTimePicker2), static_cast<QWidget*>(f->TntMemo1)}) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(covered);
        ASSERT_TRUE(i);
        EXPECT_TRUE(i->state().invisible) << covered->accessibleName().toStdString();
    }
    // In add mode the editing controls are reached, the list no more.
    f->TntBitBtn2->click();
    // In add mode the walk starts from the first kind radio.
    const std::vector<QWidget*> add = TabChain(f->kindRadios[0]);
    for (QWidget* control : {static_cast<QWidget*>(f->TntComboBox1), static_cast<QWidget*>(f->TntDateTimePicker2),
                             static_cast<QWidget*>(f->TntMemo1), static_cast<QWidget*>(f->TntBitBtn1)})
        EXPECT_NE(std::find(add.begin(), add.end(), control), add.end()) << control->accessibleName().toStdString();
    EXPECT_EQ(std::find(add.begin(), add.end(), f->ListView1), add.end());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(f->TntComboBox1)->state().invisible);
    // Back in list mode they are left out again.
    f->TntBitBtn5->click();
    EXPECT_EQ(TabChain(f->ListView1), list);
}

TEST_F(TaskEditorForm, PickerPatternsAndControlsFollowTheMode) {
    auto f = Open();
    f->TntBitBtn2->click();
    EXPECT_EQ(Title(*f), "定时器 - 添加任务");
    // Each shared case gives, for one mode, the date picker's pattern and whether the interval
    // edit and its label show and the date picker and weekday box are enabled.
    for (const test::ModeControlsCase& c : test::kModeControlsCases) {
        Mode(*f, c.mode);
        EXPECT_EQ(f->TntDateTimePicker1->displayFormat().toStdString(), c.pattern) << c.mode;
        EXPECT_EQ(f->TntEdit2->isVisible(), c.interval) << c.mode;
        EXPECT_EQ(f->TntLabel5->isVisible(), c.interval) << c.mode;
        EXPECT_EQ(f->TntDateTimePicker1->isEnabled(), c.date) << c.mode;
        EXPECT_EQ(f->TntComboBox3->isEnabled(), c.weekday) << c.mode;
    }
    // The content area by kind.
    Kind(*f, 1);
    // Kind 1 (a program) titles the content group for a file, shows the path panel and disables
    // the memo.
    EXPECT_EQ(f->TntGroupBox5->title().toStdString(), "程序文件");
    EXPECT_TRUE(f->TntPanel1->isVisible());
    EXPECT_FALSE(f->TntMemo1->isEnabled());
    Kind(*f, 3);
    // Kind 3 hides the content group and shows TntGroupBox2 in its place.
    EXPECT_FALSE(f->TntGroupBox5->isVisible());
    EXPECT_TRUE(f->TntGroupBox2->isVisible());
    Kind(*f, 0);
    EXPECT_EQ(f->TntGroupBox5->title().toStdString(), "文字信息");
    EXPECT_TRUE(f->TntMemo1->isEnabled());
    EXPECT_FALSE(f->TntPanel1->isVisible());
    // The two pickers hold one date-time; the weekday follows the date.
    Mode(*f, 0);
    // 16 December 2026 is a Wednesday, which the weekday box holds at index 3; the 20th, a Sunday,
    // sits at index 0.
    Time(*f, At(2026, 12, 16, 7, 45));  // a Wednesday
    EXPECT_EQ(f->TntDateTimePicker1->dateTime(), f->TntDateTimePicker2->dateTime());
    EXPECT_EQ(f->TntComboBox3->currentIndex(), 3);
    // Changing only the date picker moves the time picker to the same day and keeps its 45
    // minutes.
    f->TntDateTimePicker1->setDate(QDate(2026, 12, 20));  // a Sunday
    EXPECT_EQ(f->TntDateTimePicker2->date(), QDate(2026, 12, 20));
    EXPECT_EQ(f->TntDateTimePicker2->time().minute(), 45);
    EXPECT_EQ(f->TntComboBox3->currentIndex(), 0);
}

TEST_F(TaskEditorForm, AnEmptyTextOrPathIsRefusedInAddAndEditMode) {
    Section("r", "Enabled=1\r\nmode=0\r\ntype=0\r\ntime=" + Dt(At(2026, 12, 13, 8, 0)) + "\r\ncontent=old\r\n");
    Section("p", "Enabled=1\r\nmode=1\r\ntype=0\r\ntime=" + Dt(At(2026, 12, 13, 8, 0)) + "\r\ncontent=/bin/true\r\n");
    // Each case is either an add of a given kind (editRow below 0) or an edit of one of the two
    // loaded rows, together with the message expected once its content is emptied.
    for (const test::EmptyContentCase& c : test::kEmptyContentCases) {
        prompts.boxes.clear();
        auto f = Open();
        if (c.editRow < 0) {
            f->TntBitBtn2->click();
            Kind(*f, c.kind);
        } else {
            Select(*f, c.editRow);
            f->TntBitBtn4->click();
        }
        // Both the memo and the path edit are cleared, so whichever one the kind uses is empty.
        f->TntMemo1->clear();
        f->TntEdit1->clear();
        f->TntBitBtn1->click();
        ASSERT_EQ(prompts.boxes.size(), 1u) << c.name;
        EXPECT_EQ(prompts.boxes[0].text, c.message) << c.name;
        // The caption is "添加任务" in edit mode as well.
        EXPECT_EQ(prompts.boxes[0].caption, "添加任务") << c.name;
        EXPECT_EQ(prompts.boxes[0].style, mb::kIconInformation | mb::kTopMost) << c.name;
        EXPECT_EQ(Title(*f), c.editRow < 0 ? "定时器 - 添加任务" : "定时器 - 编辑任务") << c.name;
        EXPECT_EQ(f->TntBitBtn1->text().toStdString(), c.editRow < 0 ? "添加任务" : "保  存") << c.name;
        // After the refusal the form stays in its editing mode, the list stays hidden and the
        // loaded rows are unchanged.
        EXPECT_FALSE(f->TntGroupBox1->isVisible()) << c.name;
        EXPECT_EQ(f->ListView1->topLevelItemCount(), 2) << c.name;
        EXPECT_EQ(Cell(*f, 0, 4), "old") << c.name;
    }
}

TEST_F(TaskEditorForm, AMonthlyDayBeyond28OrAOneOffTimeGoneByIsStoredAfterAWarning) {
    for (const bool edit : {false, true}) {
        for (const test::StoreWarningCase& c : test::StoreWarningCases()) {
            SCOPED_TRACE(std::string(c.listText) + (edit ? " (edit)" : " (add)"));
            // Each case starts from no file; in edit mode a single daily section is written first,
            // and that row is the one edited.
            std::filesystem::remove(file);
            if (edit) Section("t", "Enabled=1\r\nmode=2\r\ntype=2\r\ntime=" + Dt(At(2026, 12, 14, 6, 0)) + "\r\n");
            prompts.boxes.clear();
            auto f = Open();
            if (edit) {
                Select(*f, 0);
                f->TntBitBtn4->click();
            } else {
                f->TntBitBtn2->click();
                Kind(*f, 2);
            }
            Mode(*f, c.mode);
            Time(*f, c.time);
            f->TntBitBtn1->click();
            ASSERT_EQ(f->ListView1->topLevelItemCount(), 1);
            EXPECT_EQ(Cell(*f, 0, 3), c.listText);
            // One warning box when the case names a warning and none otherwise; the row is stored
            // and the list comes back either way.
            ASSERT_EQ(prompts.boxes.size(), c.warning.empty() ? 0u : 1u);
            if (!c.warning.empty()) {
                EXPECT_EQ(prompts.boxes[0].text, c.warning);
                EXPECT_EQ(prompts.boxes[0].caption, "友情提醒");
                EXPECT_EQ(prompts.boxes[0].style, mb::kIconWarning | mb::kTopMost);
            }
            EXPECT_TRUE(InListMode(*f));
        }
    }
}

TEST_F(TaskEditorForm, AnAddStartsAtTheNextWholeMinute) {
    auto f = Open();
    // The date picker starts on its full pattern, the time included.
    EXPECT_EQ(f->TntDateTimePicker1->displayFormat().toStdString(), "yyyy年M月d日 H:mm");
    // The fixed clock stands at 9:30:15 on 12 December 2026 (the section name stored further down
    // shows it), so the next whole minute is 9:31.
    EXPECT_EQ(f->TntDateTimePicker1->text().toStdString(), "2026年12月12日 9:31");
    f->TntBitBtn2->click();
    EXPECT_EQ(f->TntDateTimePicker2->dateTime(), QDateTime(QDate(2026, 12, 12), QTime(9, 31)));
    EXPECT_EQ(f->TntDateTimePicker1->dateTime(), f->TntDateTimePicker2->dateTime());
    // Stored at once, a one-off reminder is still ahead: no warning.
    f->TntMemo1->setPlainText("站起来走走");
    f->TntBitBtn1->click();
    EXPECT_TRUE(prompts.boxes.empty());
    // Editor().rows holds the stored row; its time is the picker's 9:31 in the file's format.
    EXPECT_EQ(f->Editor().rows[0].time, Dt(At(2026, 12, 12, 9, 31)));

    // An add begun minutes after the reset starts at the next minute of then;
    // a time the user chose is kept.
    clock.now = At(2026, 12, 12, 9, 40, 59);
    // With the clock at 9:40:59, the reset of a new add moves to 9:41.
    f->TntBitBtn2->click();
    EXPECT_EQ(f->TntDateTimePicker2->dateTime(), QDateTime(QDate(2026, 12, 12), QTime(9, 41)));
    // A time chosen by the user and then left with TntBitBtn5 survives the next add, even though
    // the clock has moved on to 9:50.
    Time(*f, At(2026, 12, 24, 20, 0));
    f->TntBitBtn5->click();
    clock.now = At(2026, 12, 12, 9, 50);
    f->TntBitBtn2->click();
    EXPECT_EQ(f->TntDateTimePicker2->dateTime(), QDateTime(QDate(2026, 12, 24), QTime(20, 0)));
}

TEST_F(TaskEditorForm, TheTimeColumnShowsTheWholeTime) {
    struct Case {
        int type;
        const char* tag;
        const char* text;
    } cases[] = {
        {0, "0", "2026年12月13日 19:05"},
        {1, "30", "2026年12月13日19:05后,每30分钟"},
        {4, "0", "每周星期一至星期五19:05"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file);
        Section("t", "Enabled=1\r\nmode=0\r\ntype=" + std::to_string(c.type) +
                         "\r\ntime=" + Dt(At(2026, 12, 13, 19, 5)) + "\r\ncontent=x\r\nTag=" + c.tag + "\r\n");
        auto f = Open();
        ASSERT_EQ(Cell(*f, 0, 3), c.text);
        const QTreeWidgetItem* item = f->ListView1->topLevelItem(0);
        // The pixel width of the cell text in the list's font; the column must be wider than this
        // by more than 4.
        const int needed = f->ListView1->fontMetrics().horizontalAdvance(item->text(3));
        EXPECT_GT(f->ListView1->columnWidth(3), needed + 4) << c.text;
        // The cell as drawn is not cut off.
        const QRect cell = f->ListView1->visualItemRect(item).intersected(
            QRect(f->ListView1->header()->sectionViewportPosition(3), 0, f->ListView1->columnWidth(3), 10000));
        EXPECT_GE(cell.width(), needed + 4) << c.text;
    }
}

TEST_F(TaskEditorForm, TheTipOfACutOffCellShowsItsTextAsPlainText) {
    // Markup, an ampersand, a 60-character run too long for column 4, and a second line.
    const std::string content = "<b>粗体</b> & <i>斜体</i> " + std::string(60, 'x') + "\n第二行";
    Section("t", "Enabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2026, 12, 13, 9, 5)) + "\r\ncontent=x\r\n");
    auto f = Open();
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 1);
    // Changes both the editor's row and the item's text, so the tip finds the long text whichever
    // of the two it reads.
    f->Editor().rows[0].content = content;
    f->ListView1->topLevelItem(0)->setText(4, QString::fromStdString(content));
    const QRect cell = f->ListView1->visualRect(f->ListView1->model()->index(0, 4));
    // A tooltip event at the centre of the content cell, sent to the viewport the way Qt delivers
    // hover help.
    QHelpEvent help(QEvent::ToolTip, cell.center(), f->ListView1->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(f->ListView1->viewport(), &help);
    const QString tip = QToolTip::text();
    ASSERT_FALSE(tip.isEmpty());
    // What the tip shows, read as the tip reads it.
    QTextDocument shown;
    // The tip label renders text as HTML when Qt::mightBeRichText says so. Reading the tip the
    // same way, and getting the raw tags and ampersand back, shows that nothing was taken as
    // markup.
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    EXPECT_EQ(shown.toPlainText().toStdString(), "<b>粗体</b> & <i>斜体</i> " + std::string(60, 'x') + "\n第二行");
    // Hides the tip so it does not carry over into later tests.
    QToolTip::hideText();
}

TEST_F(TaskEditorForm, AnAddIsWrittenWhenTheEditorClosesAndItsResetKeepsPathAndInterval) {
    auto f = Open();
    f->TntBitBtn2->click();
    Kind(*f, 1);
    Mode(*f, 1);
    // A non-number interval is kept as typed and listed as "每abc分钟".
    f->TntEdit2->setText("abc");  // stored as typed
    f->TntEdit1->setText("/home/u/报告.txt");
    f->TntMemo1->setPlainText("left over");
    Time(*f, At(2026, 12, 12, 10, 0));
    f->TntBitBtn1->click();
    EXPECT_TRUE(InListMode(*f));
    // Storing changes only the rows held in memory; the file is written when the editor closes.
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing written by storing
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 1);
    EXPECT_TRUE(f->ListView1->topLevelItem(0)->isSelected());
    EXPECT_EQ(Cell(*f, 0, 3), "2026年12月12日10:00后,每abc分钟");

    // The reset: "仅此一次", the first kind, the next whole minute in both pickers, an empty memo.
    f->TntBitBtn2->click();
    EXPECT_TRUE(f->TntMemo1->toPlainText().isEmpty());
    EXPECT_EQ(f->TntComboBox1->currentIndex(), 0);
    EXPECT_TRUE(f->kindRadios[0]->isChecked());
    EXPECT_EQ(f->TntDateTimePicker2->dateTime(), QDateTime(QDate(2026, 12, 12), QTime(9, 31)));
    EXPECT_EQ(f->TntDateTimePicker1->dateTime(), f->TntDateTimePicker2->dateTime());
    EXPECT_EQ(f->TntEdit1->text().toStdString(), "/home/u/报告.txt");
    EXPECT_EQ(f->TntEdit2->text().toStdString(), "abc");

    // A reminder of several lines, added and written on close.
    f->TntMemo1->setPlainText("第一行\n第二行");
    f->TntBitBtn1->click();
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 2);
    // Section names come from the time of creation; the first is the clock's 9:30:15 in the file's
    // format.
    const std::string first = f->Editor().rows[0].section, second = f->Editor().rows[1].section;
    EXPECT_EQ(first, Dt(At(2026, 12, 12, 9, 30, 15)));
    EXPECT_NE(second, first);  // created in the same second: its own section
    EXPECT_TRUE(f->close());
    // Sections are written in row order.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(Read(first, "Enabled"), "1");
    EXPECT_EQ(Read(first, "mode"), "1");
    EXPECT_EQ(Read(first, "type"), "1");
    EXPECT_EQ(Read(first, "time"), Dt(At(2026, 12, 12, 10, 0)));
    EXPECT_EQ(Read(first, "content"), "/home/u/报告.txt");
    EXPECT_EQ(Read(first, "Tag"), "abc");
    // The content key holds only the first line, while ReadTaskContent returns both lines.
    EXPECT_EQ(Read(second, "content"), "第一行");
    EXPECT_EQ(ReadTaskContent(ini, second), "第一行\n第二行");
    // This row was written with no Tag key.
    EXPECT_EQ(Read(second, "Tag"), "<none>");

    // Opened again, the reminder is edited with all its lines.
    auto g = Open();
    Select(*g, 1);
    g->TntBitBtn4->click();
    EXPECT_EQ(g->TntMemo1->toPlainText().toStdString(), "第一行\n第二行");
}

TEST_F(TaskEditorForm, AnEditKeepsSectionCheckBoxAndAnOldTag) {
    // An every-X task, switched off, written by an older writer (content only).
    Section("2008-10-7 9:00:00",
            "Enabled=0\r\nmode=0\r\ntype=1\r\ntime=" + Dt(At(2008, 10, 7, 9, 5)) + "\r\ncontent=喝水\r\nTag=45\r\n");
    auto f = Open();
    Select(*f, 0);
    f->TntBitBtn4->click();
    EXPECT_EQ(Title(*f), "定时器 - 编辑任务");
    EXPECT_EQ(f->TntBitBtn1->text().toStdString(), "保  存");
    // The combo box index follows the file's type key: type=1 loads as index 1, and the Mode(*f,
    // 2) below leads to type=2 in the file.
    EXPECT_EQ(f->TntComboBox1->currentIndex(), 1);
    EXPECT_EQ(f->TntEdit2->text().toStdString(), "45");
    EXPECT_EQ(f->TntMemo1->toPlainText().toStdString(), "喝水");
    EXPECT_EQ(f->TntDateTimePicker2->dateTime(), QDateTime(QDate(2008, 10, 7), QTime(9, 5)));
    Mode(*f, 2);
    f->TntMemo1->setPlainText("喝茶");
    f->TntBitBtn1->click();
    EXPECT_TRUE(InListMode(*f));
    EXPECT_EQ(f->TntBitBtn1->text().toStdString(), "添加任务");
    EXPECT_EQ(f->ListView1->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Cell(*f, 0, 3), "每天9:05");
    EXPECT_TRUE(f->close());
    // The edited row keeps its old section name; no new section appears.
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"2008-10-7 9:00:00"});
    EXPECT_EQ(Read("2008-10-7 9:00:00", "Enabled"), "0");
    EXPECT_EQ(Read("2008-10-7 9:00:00", "type"), "2");
    EXPECT_EQ(Read("2008-10-7 9:00:00", "content"), "喝茶");
    // The old Tag of 45 is kept even though the type is no longer every-X-minutes.
    EXPECT_EQ(Read("2008-10-7 9:00:00", "Tag"), "45");
}

TEST_F(TaskEditorForm, AssistiveToolsReadTheCaptionOfEveryMode) {
    // A screen reader names the window by what its title bar says, in each mode.
    Section("2008-10-7 9:00:00",
            "Enabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2008, 10, 7, 9, 5)) + "\r\ncontent=喝水\r\n");
    auto f = Open();
    const auto name = [&f] { return QAccessible::queryAccessibleInterface(f.get())->text(QAccessible::Name); };
    const struct {
        // A pointer to a member, so each step in the table can name the button it clicks.
        QPushButton* TForm5::*button;  // clicked before the window is read; none at the start
        const char* caption;
    } steps[] = {{nullptr, "定时器 - 任务列表"},
                 {&TForm5::TntBitBtn2, "定时器 - 添加任务"},
                 {&TForm5::TntBitBtn5, "定时器 - 任务列表"},
                 {&TForm5::TntBitBtn4, "定时器 - 编辑任务"},
                 {&TForm5::TntBitBtn5, "定时器 - 任务列表"}};
    Select(*f, 0);
    for (const auto& step : steps) {
        // The first step has no button and reads the window as it opened.
        if (step.button) ((*f).*step.button)->click();
        EXPECT_EQ(Title(*f), step.caption);
        EXPECT_EQ(name().toStdString(), step.caption);
    }
}

TEST_F(TaskEditorForm, AnEditIsRefusedWithoutARowOrWithACellThatDoesNotConvert) {
    // Both sections load as ordinary rows, because mode and type are valid; the unreadable time
    // and the weekday Tag "Mo" fail only when an edit tries to convert them.
    Section("bad time", "mode=0\r\ntype=0\r\ntime=not a time\r\ncontent=x\r\n");
    Section("bad day", "mode=0\r\ntype=3\r\ntime=" + Dt(At(2026, 1, 1, 8, 0)) + "\r\ncontent=x\r\nTag=Mo\r\n");
    struct Case {
        const char* name;
        int row;  // -1: none selected
        bool doubleClick;
        const char* message;  // a message box, or else an error box
    } cases[] = {
        {"button, no row", -1, false, "请先选择需要编辑的任务纪录。"},
        {"double click, no row", -1, true, "请先选择需要编辑的任务纪录。"},
        {"time", 0, false, nullptr},
        {"weekday", 1, true, nullptr},
    };
    for (const auto& c : cases) {
        prompts.boxes.clear();
        prompts.errors.clear();
        auto f = Open();
        if (c.row >= 0) Select(*f, c.row);
        if (c.doubleClick) {
            // On the row, or below the last row where there is none.
            const QRect rowRect =
                c.row >= 0 ? f->ListView1->visualItemRect(f->ListView1->topLevelItem(c.row)) : QRect(40, 200, 10, 10);
            QTest::mouseDClick(f->ListView1->viewport(), Qt::LeftButton, {}, rowRect.center());
        } else {
            // Calls the edit handler directly, with or without a selected row.
            f->TntBitBtn4Click();
        }
        if (c.message) {
            ASSERT_EQ(prompts.boxes.size(), 1u) << c.name;
            EXPECT_EQ(prompts.boxes[0].text, c.message) << c.name;
            EXPECT_EQ(prompts.boxes[0].caption, "编辑任务") << c.name;
        } else {
            // A cell that does not convert is reported through the error prompt and not as a
            // message box.
            EXPECT_EQ(prompts.errors.size(), 1u) << c.name;
        }
        EXPECT_TRUE(InListMode(*f)) << c.name;
    }
}

TEST_F(TaskEditorForm, ADeleteErasesTheSectionAtOnceWhileTheSchedulerKeepsTheTaskUntilTheEditorCloses) {
    const DateTime start = At(2026, 12, 12, 9, 0);
    Section("keep", "Enabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent=k\r\n");
    Section("gone", "Enabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent=g\r\n");
    VirtualTime vt(start);
    test::RecordingReminder reminder;
    test::RecordingUi countdown;
    // A scheduler on the same file with a virtual clock and recording outputs. After
    // LoadTaskTimers, TaskCount counts the sections it read, and a null TRemind entry marks a task
    // that is not armed.
    TaskScheduler scheduler(TaskPorts{vt, vt, countdown, reminder, NullShellOpen(), NullPowerActions()}, file);
    scheduler.LoadTaskTimers();
    ASSERT_EQ(scheduler.TaskCount, 2);

    auto f = Open();
    Select(*f, 1);
    // The first delete question gets No and the second gets Yes.
    prompts.answers = {mb::kIdNo, mb::kIdYes};
    f->TntBitBtn3->click();  // No: nothing happens
    EXPECT_EQ(f->ListView1->topLevelItemCount(), 2);
    EXPECT_TRUE(ini.SectionExists("gone"));
    f->TntBitBtn3->click();
    ASSERT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(prompts.boxes[1].text, "您确定要删除选定的定时任务吗？");
    EXPECT_EQ(prompts.boxes[1].caption, "删除任务");
    EXPECT_EQ(prompts.boxes[1].style, mb::kYesNo | mb::kIconQuestion | mb::kTopMost);
    EXPECT_EQ(f->ListView1->topLevelItemCount(), 1);
    // A confirmed delete removes the section from the file at once, before the close writes
    // anything.
    EXPECT_FALSE(ini.SectionExists("gone"));  // at once
    EXPECT_FALSE(f->TntBitBtn3->isEnabled());
    // Still armed: the scheduler reads the file only after the editor.
    EXPECT_NE(scheduler.TRemind[1], nullptr);
    // The first row unticked too.
    f->ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(f->close());
    // Reading the file again after the close finds one section, now switched off, so its timer
    // stays null.
    scheduler.LoadTaskTimers();
    EXPECT_EQ(scheduler.TaskCount, 1);
    EXPECT_EQ(Read("keep", "Enabled"), "0");
    EXPECT_EQ(scheduler.TRemind[0], nullptr);  // ignored

    // Delete without a row.
    prompts.boxes.clear();
    auto g = Open();
    // With no row selected, the handler only asks the user to pick one.
    g->TntBitBtn3Click();
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].text, "请先选择需要删除的任务纪录。");
}

TEST_F(TaskEditorForm, DamagedSectionsAreListedOnceReportedAndLeftAsTheyAre) {
    Section("before", "Enabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent=a\r\n");
    // A mode that is not a number and a type of 9 make these two sections damaged; the valid
    // sections before and after them still load.
    Section("bad mode", "Enabled=1\r\nmode=zwei\r\ntype=2\r\ntime=x\r\ncontent=b\r\n");
    Section("bad type", "Enabled=0\r\nmode=0\r\ntype=9\r\ncontent=c\r\n");
    Section("after", "Enabled=1\r\nmode=2\r\ntype=2\r\ntime=" + Dt(At(2026, 1, 1, 23, 0)) + "\r\ncontent=d\r\n");
    auto f = Open();
    ASSERT_EQ(prompts.errors.size(), 1u);  // once, for both
    EXPECT_NE(prompts.errors[0].find("bad mode"), std::string::npos) << prompts.errors[0];
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 4);  // the sections after them too
    EXPECT_EQ(Cell(*f, 1, 1), "(已损坏)");
    EXPECT_EQ(Cell(*f, 2, 1), "(已损坏)");
    EXPECT_EQ(Cell(*f, 3, 1), "待机状态");
    // Damaged rows have no check box, so their Enabled cannot be changed from the list.
    EXPECT_FALSE(f->ListView1->topLevelItem(1)->flags() & Qt::ItemIsUserCheckable);
    // Not editable; the other rows are.
    Select(*f, 2);
    f->TntBitBtn4->click();
    EXPECT_TRUE(InListMode(*f));
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.boxes[0].caption, "编辑任务");
    // Closing writes the others and leaves the damaged sections as they are.
    f->ListView1->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(f->close());
    EXPECT_EQ(Read("after", "Enabled"), "0");
    EXPECT_EQ(Read("bad mode", "mode"), "zwei");
    EXPECT_EQ(Read("bad mode", "time"), "x");
    EXPECT_EQ(Read("bad type", "type"), "9");
    EXPECT_EQ(Read("bad type", "time"), "<none>");
    // The damaged sections' bytes are kept as loaded, in the same order and in the same form.
    EXPECT_NE(test::ReadFile(file).find("[bad mode]\r\nEnabled=1\r\nmode=zwei\r\ntype=2\r\ntime=x\r\ncontent=b\r\n"
                                        "[bad type]\r\nEnabled=0\r\nmode=0\r\ntype=9\r\ncontent=c\r\n"),
              std::string::npos)
        << test::ReadFile(file);

    // A damaged row can be deleted.
    prompts.errors.clear();
    auto g = Open();
    Select(*g, 1);
    // The default Yes confirms the delete.
    g->TntBitBtn3->click();
    EXPECT_FALSE(ini.SectionExists("bad mode"));
    EXPECT_TRUE(g->close());
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"before", "bad type", "after"}));
}

TEST_F(TaskEditorForm, AClosingRewritesOnlyWhatChanged) {
    // As another writer left them: keys in other cases, blanks, a quoted value.
    Section("a", "ENABLED=1\r\nmode=0\r\ntype=2\r\nTime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent = a \r\n");
    Section("b",
            "Enabled=1\r\nmode=0\r\ntype=1\r\ntime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent=\"b\"\r\nTag=5\r\n");
    const std::string before = test::ReadFile(file);
    // A whole-file write replaces the file with a new one, so an unchanged inode shows that the
    // close wrote nothing; a failed stat gives 0.
    auto inode = [this] {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto original = inode();
    auto f = Open();
    EXPECT_TRUE(f->close());
    // Not replaced: every write replaces the whole file.
    EXPECT_EQ(inode(), original);
    EXPECT_EQ(test::ReadFile(file), before);

    auto g = Open();
    g->ListView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(g->close());
    std::string expected = before;
    // Only b's Enabled flips: a's key is spelled ENABLED, so the first "Enabled=1" followed by
    // type=1 is b's, and 9 is the length of "Enabled=1".
    expected.replace(expected.find("Enabled=1\r\nmode=0\r\ntype=1"), 9, "Enabled=0");
    EXPECT_EQ(test::ReadFile(file), expected);
}

TEST_F(TaskEditorForm, AnUnwritableFileAsksOnceAndNeverKeepsTheWindowOpen) {
    // The file's folder goes away after the load: every write fails.
    const std::string folder = dir.File("data");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/Task.dat";
    test::WriteFile(path,
                    "[t]\r\nEnabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent=a\r\n");
    auto f = Open(path);
    ASSERT_EQ(f->ListView1->topLevelItemCount(), 1);
    // With the folder renamed away, the file's parent no longer exists, so every write fails.
    std::filesystem::rename(folder, dir.File("moved"));
    f->ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);

    // No means keep editing: close returns false and the window stays open.
    prompts.answers = {mb::kIdNo};  // keep editing
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_NE(prompts.boxes[0].text.find(path), std::string::npos) << prompts.boxes[0].text;
    EXPECT_EQ(prompts.boxes[0].style, mb::kYesNo | mb::kIconWarning | mb::kTopMost);

    prompts.answers = {mb::kIdYes};  // close and lose the changes
    // Yes closes and drops the change; the folder is not created again.
    EXPECT_TRUE(f->close());
    EXPECT_EQ(prompts.boxes.size(), 2u);
    EXPECT_TRUE(f->Closed());
    EXPECT_FALSE(std::filesystem::exists(folder));

    // A delete that fails (a folder has taken the file's place) is reported and keeps its row.
    std::filesystem::rename(dir.File("moved"), folder);
    auto g = Open(path);
    // A folder now stands at the file's path, so writing out the delete fails.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    Select(*g, 0);
    prompts.errors.clear();
    prompts.answers = {mb::kIdYes};
    g->TntBitBtn3->click();
    EXPECT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(g->ListView1->topLevelItemCount(), 1);
    // The answer for the close that follows.
    prompts.answers = {mb::kIdYes};
    EXPECT_TRUE(g->close());
}

// "浏览..." without a chooser of the test's own: the toolkit's file dialog, its
// buttons in Chinese whatever the process locale, and the chosen file is the path.
TEST_F(TaskEditorForm, TheFileDialogReadsInChineseAndItsChoiceIsThePath) {
    auto form = Open();
    test::WriteFile(dir.File("notes.txt"), "x");
    QStringList buttons;
    // Fires once the dialog's modal loop is running: records the visible button texts, selects the
    // file and accepts, which ends the loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->isVisible()) buttons << b->text();
        d->selectFile(QString::fromStdString(dir.File("notes.txt")));
        QMetaObject::invokeMethod(d, "accept");  // its "打开" button
    });
    // Opens the dialog and blocks until it closes, then takes the chosen file as the path.
    form->TntBitBtn6Click();
    // Sorted, so the layout order of the buttons does not matter.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("取消"), QString::fromUtf8("打开(&O)")}))
        << buttons.join('|').toStdString();
    EXPECT_EQ(form->TntEdit1->text().toStdString(), dir.File("notes.txt"));
}

TEST_F(TaskEditorForm, TheProgramEndingUnderTheOpenEditorWritesItsRows) {
    Section("t", "Enabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent=a\r\n");
    for (bool unwritable : {false, true}) {
        prompts.boxes.clear();
        const std::string moved = dir.Path() + ".moved";
        bool seen = false;
        QTimer probe;
        probe.setInterval(10);
        // Finds the editor inside RunTaskEditor's modal loop, starts an add, sets row 0's tick, in
        // the second pass moves the folder away, and then quits.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            auto* form = dynamic_cast<TForm5*>(QApplication::activeModalWidget());
            if (!form || seen) return;
            seen = true;
            form->TntBitBtn2->click();  // an add in progress is dropped
            // The first pass unticks the row, so a write shows up as Enabled=0. The second pass
            // ticks it, which would write 1 if the write could succeed.
            form->ListView1->topLevelItem(0)->setCheckState(0, unwritable ? Qt::Checked : Qt::Unchecked);
            if (unwritable) std::filesystem::rename(dir.Path(), moved);
            QApplication::quit();  // what SIGTERM and the tray's exit item do
        });
        probe.start();
        QTimer::singleShot(20000, [] {
            if (auto* w = QApplication::activeModalWidget()) w->hide();  // never hang the suite
        });
        // The editor opened from the main loop, as the main window opens it.
        QWidget owner;
        bool returned = false;
        // The editor starts inside exec, so the quit has to end both the editor's loop and the
        // main one.
        QTimer::singleShot(0, [&] {
            RunTaskEditor(&owner, TaskEditorPorts{file, clock, prompts, LocaleConventions::ZhCn(), {}});
            returned = true;
        });
        QApplication::exec();
        EXPECT_TRUE(returned);
        probe.stop();
        ASSERT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Neither pass asks anything, not even when the write fails.
        EXPECT_TRUE(prompts.boxes.empty()) << unwritable << ": " << prompts.boxes[0].text;  // nothing asked
        // The folder is put back before the file is read.
        if (unwritable) std::filesystem::rename(moved, dir.Path());
        // 0 in both passes: the first pass wrote it, and the second pass's write could not happen.
        EXPECT_EQ(Read("t", "Enabled"), "0") << unwritable;
        // The add that was dropped left no section behind.
        EXPECT_EQ(ini.ReadSections().size(), 1u);
    }
}

}  // namespace
}  // namespace volten
