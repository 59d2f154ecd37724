/*
 * Builds the task list editor dialog and routes its events into a TaskEditor, which owns the rows
 * and the storing rules. One window switches between list mode, where the group holding the tree
 * list is raised over the editing controls, and add or edit mode, where the list is hidden and the
 * editing area shown; ShowList and ShowEditing also swap the two button sets. Control handlers run
 * through Guard, which sends errors to an error box, and the filling_ flag keeps signals raised by
 * the code's own changes out of the handlers. The constructor lays out every widget, then
 * FormCreate places the list, resets the pickers and loads the tasks; a close either asks the
 * editor or, at program end, goes through CloseForExit without asking.
 */
#include "tasks/forms/TaskEditorForm.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <unordered_map>

#include "ui/Art.h"
#include "ui/Font.h"
#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/Text.h"

namespace volten {

namespace {

using ui::Q;

// Where the list group lies over the editing controls, and the window's size.
constexpr int kWidth = 470;
// The kind group's rectangle, reused by FormCreate to put the list group at the same top-left, so
// in list mode the list covers the editing controls from there down.
constexpr QRect kKindArea(10, 70, 450, 84);
constexpr int kListHeight = 300;
// 440 pixels: the buttons at y 396, 30 high, end at 426 and stay inside the window.
constexpr int kHeight = kListHeight + 70 + 70;

// The list's columns: check box, "类型", "方式", "时间", "内容".
enum Column { colCheck = 0, colKind, colMode, colTime, colContent };
// What a cell needs beyond its text's width not to be cut off.
constexpr int kCellMargin = 8;
// The narrowest the "内容" column gets when "时间" widens (its tip shows the rest).
constexpr int kMinContentWidth = 80;
// The time column's design width and also the least width FitTimeColumn gives it.
constexpr int kTimeColumnWidth = 100;

constexpr const char* kDatePickerDesignPattern = TaskEditor::kDatePickerDesignPattern;

// Auto-default is off so that a focused button does not become the dialog's default for Enter; the
// accessible name repeats the caption.
QPushButton* Button(QWidget* parent, const char* text, const QRect& r) {
    auto* b = new QPushButton(Q(text), parent);
    b->setGeometry(r);
    b->setAccessibleName(b->text());
    b->setAutoDefault(false);
    return b;
}

QLabel* Label(QWidget* parent, const char* text, const QRect& r) {
    auto* l = new QLabel(Q(text), parent);
    l->setGeometry(r);
    l->setAccessibleName(l->text());
    return l;
}

// The text a cell shows: a reminder's line breaks as blanks.
QString CellText(const std::string& text) {
    // Two-character breaks go first, so a CR LF pair between two words gives one blank, not two;
    // lone CR or LF follow.
    QString s = Q(text);
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s;
}

}  // namespace

// editor_ is built from ports_ members, not from the moved-from parameter; this works because
// ports_ is declared before editor_ and so is initialised first.
TForm5::TForm5(TaskEditorPorts ports, QWidget* parent)
    : QDialog(parent),
      ports_(std::move(ports)),
      editor_(ports_.taskFilePath, ports_.clock, ports_.prompts, ports_.locale) {
    // Fixed single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(Q(TaskEditor::kListCaption));
    setFont(ui::WindowFont(QLocale::system()));

    TntImage1 = new QLabel(this);
    TntImage1->setGeometry(12, 10, 48, 48);
    TntImage1->setPixmap(art::Picture("clock", QSize(48, 48), devicePixelRatioF()));
    TntImage1->setAccessibleName(Q("定时器"));
    TntLabel7 = Label(this, "通过简单的设置，让软件在预设时间完成指定的任务，如事务提醒，自动关机等，从此不再忘事。",
                      QRect(70, 12, 385, 44));
    TntLabel7->setWordWrap(true);

    // Spans from the window's top to 370 (70 + 300), the list's bottom; lowered beneath its
    // siblings, it holds every editing control so hiding it removes them all at once.
    editArea_ = new QWidget(this);
    editArea_->setGeometry(0, 0, kWidth, kKindArea.top() + kListHeight);
    editArea_->lower();

    // The kind.
    TntRadioGroup1 = new QGroupBox(Q("类型"), editArea_);
    TntRadioGroup1->setGeometry(kKindArea);
    TntRadioGroup1->setAccessibleName(TntRadioGroup1->title());
    kindButtons = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        kindRadios[i] = new QRadioButton(Q(kTaskKinds[i].choiceText), TntRadioGroup1);
        // Two columns, three rows: for i = 3, x = 12 + 220 = 232 and y = 18 + 21 = 39. The
        // button's id is the kind index that checkedId returns.
        kindRadios[i]->setGeometry(12 + (i % 2) * 220, 18 + (i / 2) * 21, 210, 20);
        kindRadios[i]->setAccessibleName(kindRadios[i]->text());
        kindButtons->addButton(kindRadios[i], i);
    }
    // Kind 0 is the starting choice; it is set before the toggle connection below, so it runs no
    // handler, and FormCreate applies the layout itself.
    kindRadios[0]->setChecked(true);
    // Checking one radio unchecks another and both emit idToggled; only the checked half runs the
    // handler, so each change of kind applies the layout once.
    connect(kindButtons, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) Guard([this] { TntRadioGroup1Click(); });
    });

    // Mode and time.
    TntGroupBox4 = new QGroupBox(Q("方式、时间"), editArea_);
    TntGroupBox4->setGeometry(10, 158, 450, 92);
    TntGroupBox4->setAccessibleName(TntGroupBox4->title());
    TntLabel1 = Label(TntGroupBox4, "定时方式：", QRect(12, 24, 66, 22));
    TntComboBox1 = new QComboBox(TntGroupBox4);
    TntComboBox1->setGeometry(80, 22, 120, 24);
    for (const char* text : kRecurrenceChoiceTexts) TntComboBox1->addItem(Q(text));
    TntComboBox1->setAccessibleName(Q("定时方式"));
    // activated fires only on a user's choice, not on setCurrentIndex, so code that sets the mode
    // (SetMode) must call TntComboBox1Change itself.
    connect(TntComboBox1, &QComboBox::activated, this, [this](int) { Guard([this] { TntComboBox1Change(); }); });
    // The blanks in the caption leave room for the interval field placed over them at x 242, with
    // 30 minutes as its starting text.
    TntLabel5 = Label(TntGroupBox4, "每隔      分钟", QRect(214, 24, 100, 22));
    TntEdit2 = new QLineEdit(Q("30"), TntGroupBox4);
    TntEdit2->setGeometry(242, 22, 34, 24);
    TntEdit2->setAccessibleName(Q("间隔分钟"));
    TntLabel4 = Label(TntGroupBox4, "任务时间：", QRect(12, 58, 66, 22));
    TntDateTimePicker1 = new QDateTimeEdit(TntGroupBox4);
    TntDateTimePicker1->setGeometry(80, 56, 170, 24);
    TntDateTimePicker1->setDisplayFormat(Q(kDatePickerDesignPattern));
    TntDateTimePicker1->setAccessibleName(Q("任务日期"));
    TntDateTimePicker2 = new QDateTimeEdit(TntGroupBox4);
    TntDateTimePicker2->setGeometry(256, 56, 74, 24);
    TntDateTimePicker2->setDisplayFormat(Q("H:mm"));
    TntDateTimePicker2->setAccessibleName(Q("任务时间"));
    for (QDateTimeEdit* p : {TntDateTimePicker1, TntDateTimePicker2}) {
        p->setTimeSpec(Qt::LocalTime);
        p->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        p->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    }
    // filling_ is true while code sets the pickers, so only user edits run the change handlers;
    // otherwise SetPickers would re-enter itself through these signals.
    connect(TntDateTimePicker1, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!filling_) Guard([this] { TntDateTimePicker1Change(); });
    });
    connect(TntDateTimePicker2, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!filling_) Guard([this] { TntDateTimePicker2Change(); });
    });
    TntComboBox3 = new QComboBox(TntGroupBox4);
    TntComboBox3->setGeometry(338, 56, 100, 24);
    for (const char* name : kWeekdayNames) TntComboBox3->addItem(Q(name));
    TntComboBox3->setAccessibleName(Q("星期"));

    // The content area over the "(无)" group.
    TntGroupBox2 = new QGroupBox(editArea_);
    TntGroupBox2->setGeometry(10, 254, 450, 116);
    // TntGroupBox5 is made later with the same geometry and so lies on top; this (无) label shows
    // only when the kind hides TntGroupBox5.
    TntLabel3 = Label(TntGroupBox2, "(无)", QRect(0, 0, 450, 116));
    TntLabel3->setAlignment(Qt::AlignCenter);
    TntGroupBox5 = new QGroupBox(Q("文字信息"), editArea_);
    TntGroupBox5->setGeometry(TntGroupBox2->geometry());
    TntGroupBox5->setAccessibleName(TntGroupBox5->title());
    TntMemo1 = new QPlainTextEdit(TntGroupBox5);
    TntMemo1->setGeometry(10, 20, 430, 88);
    TntMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TntMemo1->setTabChangesFocus(true);
    TntMemo1->setAccessibleName(Q("文字信息"));
    // Filled with the background and raised over the memo when the kind needs a path, so the memo
    // beneath is hidden.
    TntPanel1 = new QWidget(TntGroupBox5);
    TntPanel1->setGeometry(4, 18, 442, 94);
    TntPanel1->setAutoFillBackground(true);
    TntLabel2 = Label(TntPanel1, "路径：", QRect(8, 34, 40, 22));
    TntEdit1 = new QLineEdit(TntPanel1);
    TntEdit1->setGeometry(48, 32, 300, 24);
    TntEdit1->setAccessibleName(Q("路径"));
    TntBitBtn6 = Button(TntPanel1, "浏览...", QRect(354, 31, 78, 26));
    connect(TntBitBtn6, &QPushButton::clicked, this, [this] { Guard([this] { TntBitBtn6Click(); }); });

    // The list, lying over the editing controls in list mode.
    TntGroupBox1 = new QGroupBox(Q("定时任务列表："), this);
    TntGroupBox1->setAccessibleName(TntGroupBox1->title());
    TntGroupBox1->setAutoFillBackground(true);  // it hides what lies under it
    ListView1 = new QTreeWidget(TntGroupBox1);
    ListView1->setGeometry(8, 20, 434, kListHeight - 28);
    ListView1->setAccessibleName(Q("定时任务列表"));
    ListView1->setColumnCount(5);
    ListView1->setHeaderLabels({"*", Q("类型"), Q("方式"), Q("时间"), Q("内容")});
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setTextElideMode(Qt::ElideRight);
    // The selection stays visible when the list loses the focus.
    QPalette pal = ListView1->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    ListView1->setPalette(pal);
    QHeaderView* header = ListView1->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(10);
    // Widths in Column order; only the check column is fixed, and FitTimeColumn later resizes the
    // time and content columns.
    const int widths[] = {22, 60, 73, kTimeColumnWidth, 170};
    for (int c = 0; c < 5; ++c) ListView1->setColumnWidth(c, widths[c]);
    header->setSectionResizeMode(colCheck, QHeaderView::Fixed);
    for (int c : {colKind, colMode}) ListView1->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    // Double clicks and tool tips on the rows are handled in eventFilter.
    ListView1->viewport()->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling_) Guard([this] { ListView1Change(); });
    });
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Only a user's click on a box counts: FillList's setCheckState calls run with filling_
        // set, and changes to other columns are ignored. The row index is checked against
        // editor_.rows before writing.
        if (filling_ || column != colCheck) return;
        const int row = ListView1->indexOfTopLevelItem(item);
        if (row >= 0 && row < static_cast<int>(editor_.rows.size()))
            editor_.rows[row].checked = item->checkState(colCheck) == Qt::Checked;
    });

    // The buttons.
    TntBitBtn2 = Button(this, TaskEditor::kAddButton, QRect(134, 396, 100, 30));
    TntBitBtn4 = Button(this, "编  辑", QRect(244, 396, 100, 30));
    TntBitBtn3 = Button(this, "删  除", QRect(354, 396, 100, 30));
    // Two button sets share places: TntBitBtn1 lies on TntBitBtn4 and TntBitBtn5 on TntBitBtn3;
    // ShowList and ShowEditing keep only one set visible.
    TntBitBtn1 = Button(this, TaskEditor::kAddButton, QRect(244, 396, 100, 30));
    TntBitBtn5 = Button(this, "取消", QRect(354, 396, 100, 30));
    connect(TntBitBtn1, &QPushButton::clicked, this, [this] { Guard([this] { TntBitBtn1Click(); }); });
    connect(TntBitBtn2, &QPushButton::clicked, this, [this] { Guard([this] { TntBitBtn2Click(); }); });
    connect(TntBitBtn3, &QPushButton::clicked, this, [this] { Guard([this] { TntBitBtn3Click(); }); });
    connect(TntBitBtn4, &QPushButton::clicked, this, [this] { Guard([this] { TntBitBtn4Click(); }); });
    connect(TntBitBtn5, &QPushButton::clicked, this, [this] { Guard([this] { TntBitBtn5Click(); }); });

    // Sized before centring, since the move uses rect(); without a parent the window keeps its
    // default position.
    setFixedSize(kWidth, kHeight);
    if (parent) move(parent->frameGeometry().center() - rect().center());
    FormCreate();
}

TForm5::~TForm5() = default;

void TForm5::Guard(const std::function<void()>& handler) {
    // Every wrapped handler runs through ui::Guard, whose error text goes to the prompts' error
    // box.
    ui::Guard(handler, [this](const std::string& error) { ports_.prompts.ErrorBox(error); });
}

void TForm5::FormCreate() {
    // The list group covers the editing controls from the kind's corner down.
    TntGroupBox1->setGeometry(kKindArea.left(), kKindArea.top(), kKindArea.width(), kListHeight);
    TntGroupBox1->raise();
    // Both layout handlers run once by hand, because the starting kind and mode were set without
    // firing them.
    TntRadioGroup1Click();
    TntComboBox1Change();
    // Until the mode first changes, the date picker shows its design pattern, the time included.
    filling_ = true;
    TntDateTimePicker1->setDisplayFormat(Q(kDatePickerDesignPattern));
    filling_ = false;
    // After the patterns: a pattern without the time drops a time set before it.
    ResetPickers();
    ShowList();
    // A failing load is reported in the error box, and the list is still filled from whatever rows
    // the editor holds.
    Guard([this] { editor_.LoadTaskList(); });
    FillList();
}

void TForm5::ResetPickers() {
    // resetTime_ keeps the value so TntBitBtn2Click can tell whether the user has touched the time
    // since.
    resetTime_ = TaskEditor::NewTaskTime(ports_.clock.Now());
    SetPickers(resetTime_);
}

void TForm5::SetPickers(DateTime value) {
    const CivilDateTime c = DecodeDateTime(value);
    const QDateTime qt(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second, c.millisecond));
    filling_ = true;
    TntDateTimePicker1->setDateTime(qt);
    TntDateTimePicker2->setDateTime(qt);
    filling_ = false;
    TntComboBox3->setCurrentIndex(DayOfWeek(value) - 1);
}

DateTime TForm5::PickerTime() const {
    // Only the time picker is read: SetPickers and TntDateTimePicker1Change keep both pickers at
    // the same full date-time, so its date is the chosen one too.
    const QDateTime qt = TntDateTimePicker2->dateTime();
    CivilDateTime c;
    c.year = qt.date().year();
    c.month = qt.date().month();
    c.day = qt.date().day();
    c.hour = qt.time().hour();
    c.minute = qt.time().minute();
    c.second = qt.time().second();
    c.millisecond = qt.time().msec();
    return EncodeDateTime(c);
}

void TForm5::SetKind(int kind) {
    if (kind < 0 || kind > 5) return;
    // setChecked on a checked radio emits no toggle, so the handler is called directly to reapply
    // the layout.
    if (kindRadios[kind]->isChecked())
        TntRadioGroup1Click();  // the editor's own choice runs the handler as a click does
    else
        kindRadios[kind]->setChecked(true);
}

void TForm5::SetMode(int mode) {
    // Sets the mode without running TntComboBox1Change, since activated is not emitted; callers
    // run it themselves.
    TntComboBox1->setCurrentIndex(mode);
}

void TForm5::TntRadioGroup1Click() {
    const int kind = kindButtons->checkedId();
    const KindLayout layout = TaskEditor::LayoutForKind(kind);
    TntGroupBox5->setVisible(layout.contentShown);
    TntGroupBox5->setTitle(Q(layout.caption));
    TntGroupBox5->setAccessibleName(TntGroupBox5->title());
    TntMemo1->setEnabled(layout.memoEnabled);
    TntPanel1->setVisible(layout.pathShown);
    if (layout.pathShown) TntPanel1->raise();
}

void TForm5::TntComboBox1Change() {
    const ModeLayout layout = TaskEditor::LayoutForMode(TntComboBox1->currentIndex());
    TntLabel5->setVisible(layout.intervalShown);
    TntEdit2->setVisible(layout.intervalShown);
    TntDateTimePicker1->setEnabled(layout.dateEnabled);
    TntComboBox3->setEnabled(layout.weekdayEnabled);
    // Changing the display format can change the picker's value and emit dateTimeChanged; filling_
    // keeps that from reaching the change handler.
    filling_ = true;
    TntDateTimePicker1->setDisplayFormat(Q(layout.datePattern));
    filling_ = false;
}

void TForm5::TntDateTimePicker1Change() {
    // The date picker's whole value, time included, is spread to both pickers, so the time picker
    // carries the new date.
    SetPickers([this] {
        const QDateTime qt = TntDateTimePicker1->dateTime();
        return EncodeDateTime({qt.date().year(), qt.date().month(), qt.date().day(), qt.time().hour(),
                               qt.time().minute(), qt.time().second(), qt.time().msec()});
    }());
}

void TForm5::TntDateTimePicker2Change() {
    SetPickers(PickerTime());
}

void TForm5::ShowList() {
    setWindowTitle(Q(TaskEditor::kListCaption));
    TntGroupBox1->show();
    TntGroupBox1->raise();
    editArea_->hide();
    TntBitBtn1->hide();
    TntBitBtn5->hide();
    TntBitBtn2->show();
    TntBitBtn3->show();
    TntBitBtn4->show();
    // Recomputes the selection so 编  辑 and 删  除 are enabled only with a row chosen.
    ListView1Change();
}

void TForm5::ShowEditing() {
    editArea_->show();
    TntGroupBox1->hide();
    TntBitBtn1->show();
    TntBitBtn5->show();
    TntBitBtn2->hide();
    TntBitBtn3->hide();
    TntBitBtn4->hide();
}

void TForm5::FillList() {
    // filling_ covers the clear and the refill, so neither selection nor check-state signals reach
    // the editor while the items are built.
    filling_ = true;
    ListView1->clear();
    // Made first and added at once: the list takes in a long task list in one step.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(editor_.rows.size()));
    for (const TaskEditorRow& row : editor_.rows) {
        auto* item = new QTreeWidgetItem;
        items.append(item);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A damaged row keeps its section as it is: its box shows, but does not change.
        if (!row.damaged) flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setCheckState(colCheck, row.checked ? Qt::Checked : Qt::Unchecked);
        item->setText(colKind, CellText(row.kindText));
        item->setText(colMode, CellText(row.modeText));
        item->setText(colTime, CellText(row.timeText));
        item->setText(colContent, CellText(row.content));
        item->setTextAlignment(colKind, Qt::AlignCenter);
        item->setTextAlignment(colMode, Qt::AlignCenter);
        // The unchanged text, line breaks included, kept with the item.
        item->setData(colContent, Qt::UserRole, Q(row.content));
        if (row.damaged) item->setForeground(colKind, QColor(0xb0, 0x20, 0x20));
    }
    ListView1->addTopLevelItems(items);
    if (editor_.selected >= 0 && editor_.selected < ListView1->topLevelItemCount())
        ListView1->setCurrentItem(ListView1->topLevelItem(editor_.selected));
    // Cleared before ListView1Change, which then sets editor_.selected from the restored
    // selection, or -1.
    filling_ = false;
    FitTimeColumn();
    ListView1Change();
}

void TForm5::FitTimeColumn() {
    // "时间" as wide as its widest text (at least its design width); "内容"
    // takes what is left of the list, its tip showing what it cuts off.
    // Laying out every row's text would cost a long list seconds: rows are
    // compared by the sum of their characters' widths, and the widest is
    // measured whole.
    const QFontMetrics metrics = ListView1->fontMetrics();
    std::unordered_map<char16_t, int> charWidths;
    int widestSum = 0;
    QString widestText;
    for (const TaskEditorRow& row : editor_.rows) {
        const QString text = CellText(row.timeText);
        int sum = 0;
        for (const QChar c : text) {
            // Each distinct character is measured once and cached, so a row costs one lookup per
            // character instead of a layout.
            auto [it, added] = charWidths.try_emplace(c.unicode(), 0);
            if (added) it->second = metrics.horizontalAdvance(c);
            sum += it->second;
        }
        if (sum > widestSum) {
            widestSum = sum;
            widestText = text;
        }
    }
    // The widest text is also measured whole, since its width can differ from the sum; the larger
    // counts.
    const int widest = std::max(widestSum, metrics.horizontalAdvance(widestText));
    // For example a widest time of 120 pixels gives max(100, 128) = 128.
    const int time = std::max(kTimeColumnWidth, widest + kCellMargin);
    ListView1->setColumnWidth(colTime, time);
    const int others =
        ListView1->columnWidth(colCheck) + ListView1->columnWidth(colKind) + ListView1->columnWidth(colMode) + time;
    // With the design widths 22, 60 and 73 and a time of 128, others is 283; a 430-pixel viewport
    // leaves 147 for content, and it never gets less than 80.
    ListView1->setColumnWidth(colContent, std::max(kMinContentWidth, ListView1->viewport()->width() - others));
}

void TForm5::ListView1Change() {
    const QList<QTreeWidgetItem*> chosen = ListView1->selectedItems();
    // Single selection, so the first selected item is the only one; none gives -1.
    editor_.selected = chosen.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(chosen.first());
    TntBitBtn4->setEnabled(editor_.selected >= 0);
    TntBitBtn3->setEnabled(editor_.selected >= 0);
}

void TForm5::ListView1DblClick() {
    TntBitBtn4Click();
}

void TForm5::TntBitBtn2Click() {
    // Time left untouched since the reset, now gone by: the next minute again.
    if (TaskEditor::PickersStale(PickerTime(), resetTime_, ports_.clock.Now())) {
        // The weekday choice is kept across the reset, which would otherwise move it to the new
        // date's day.
        const int weekday = TntComboBox3->currentIndex();
        ResetPickers();
        TntComboBox3->setCurrentIndex(weekday);
    }
    setWindowTitle(Q(TaskEditor::kAddCaption));
    SetEditMode(false);
    ShowEditing();
}

void TForm5::TntBitBtn4Click() {
    // Memo and path are cleared first, so a kind that uses neither leaves them empty rather than
    // showing an earlier task's text.
    TntMemo1->clear();
    TntEdit1->clear();
    const std::optional<TaskEditor::EditValues> v = editor_.BeginEdit();
    // Without values from BeginEdit the window stays in list mode unchanged.
    if (!v) return;
    SetKind(v->kind);
    SetMode(v->mode);
    if (v->interval) TntEdit2->setText(Q(*v->interval));
    SetPickers(v->time);
    if (v->weekday) TntComboBox3->setCurrentIndex(*v->weekday);
    if (v->kind == tkShowText) TntMemo1->setPlainText(Q(v->memo));
    if (v->kind == tkOpenFile) TntEdit1->setText(Q(v->path));
    // Run by hand because SetMode does not fire the combo's handler; it also sets the date pattern
    // for the mode.
    TntComboBox1Change();
    SetEditMode(true);
    ShowEditing();
    setWindowTitle(Q(TaskEditor::kEditCaption));
}

void TForm5::TntBitBtn1Click() {
    TaskEditorInput in;
    in.kind = kindButtons->checkedId();
    in.mode = TntComboBox1->currentIndex();
    in.time = PickerTime();
    // Every control's value is passed, whatever the kind.
    in.interval = TntEdit2->text().toStdString();
    in.weekday = TntComboBox3->currentIndex();
    in.memo = TntMemo1->toPlainText().toStdString();
    in.path = TntEdit1->text().toStdString();
    const TaskEditor::Check check = editor_.Store(in, editMode_);
    // An empty text or path keeps add or edit mode and puts the focus on the field to fill.
    if (check == TaskEditor::Check::EmptyText) {
        TntMemo1->setFocus();
        return;
    }
    if (check == TaskEditor::Check::EmptyPath) {
        TntEdit1->setFocus();
        return;
    }
    // Any other result returns to list mode with the list rebuilt from the rows.
    SetEditMode(false);
    FillList();
    ShowList();
    // The reset: the first kind, "仅此一次", the next whole minute, an empty
    // memo; the path, the interval and the weekday keep what they hold.
    const int weekday = TntComboBox3->currentIndex();
    // The mode goes first: TntComboBox1Change sets the date pattern, and ResetPickers must follow
    // it because a pattern without the time drops a time set before it.
    SetMode(rmOnce);
    TntComboBox1Change();
    SetKind(tkShowText);
    ResetPickers();
    TntComboBox3->setCurrentIndex(weekday);
    TntMemo1->clear();
}

void TForm5::TntBitBtn5Click() {
    SetEditMode(false);
    ShowList();
}

void TForm5::SetEditMode(bool edit) {
    editMode_ = edit;
    TntBitBtn1->setText(Q(edit ? TaskEditor::kSaveButton : TaskEditor::kAddButton));
    TntBitBtn1->setAccessibleName(TntBitBtn1->text());
}

void TForm5::TntBitBtn3Click() {
    // Rebuilt only when the editor reports a deletion.
    if (editor_.DeleteSelected()) FillList();
}

void TForm5::TntBitBtn6Click() {
    std::string chosen;
    // A chooseFile port, when set, replaces the file dialog.
    if (ports_.chooseFile) {
        chosen = ports_.chooseFile();
    } else {
        QFileDialog dialog(this, Q("打开"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The toolkit's own button texts would read in English whatever the locale.
        dialog.setLabelText(QFileDialog::Accept, Q("打开(&O)"));
        dialog.setLabelText(QFileDialog::Reject, Q("取消"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first().toStdString();
    }
    // An empty choice, as from a cancel, leaves the path as it was.
    if (!chosen.empty()) TntEdit1->setText(Q(chosen));
}

void TForm5::reject() {
    // Goes through closeEvent, so Esc takes the same path as the close box.
    close();
}

void TForm5::closeEvent(QCloseEvent* e) {
    // At program end the window goes through CloseForExit and closes without asking.
    if (programEnding_) {
        CloseForExit();
        e->accept();
        QDialog::done(QDialog::Accepted);
        return;
    }
    // Once closed_ is set a later close goes straight through; otherwise the editor decides, and a
    // false answer ignores the event so the window stays open.
    if (closed_ || editor_.CloseByUser()) {
        closed_ = true;
        e->accept();
        QDialog::done(QDialog::Accepted);
    } else {
        e->ignore();
    }
}

void TForm5::CloseForExit() {
    // closed_ makes this run once, however many close paths reach it.
    if (closed_) return;
    closed_ = true;
    editor_.CloseForExit();
    hide();
}

bool TForm5::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ListView1->viewport()) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            // After the press has chosen the row under the pointer, or none.
            Guard([this] { ListView1DblClick(); });
            // Consumed, so the tree itself does nothing more with the double click.
            return true;
        }
        if (e->type() == QEvent::ToolTip) {
            // The whole text of a cell that is cut off.
            auto* help = static_cast<QHelpEvent*>(e);
            const QModelIndex index = ListView1->indexAt(help->pos());
            QTreeWidgetItem* item = ListView1->itemFromIndex(index);
            // The check column and empty space show no tip.
            if (!item || index.column() == colCheck) {
                QToolTip::hideText();
                return true;
            }
            const int row = ListView1->indexOfTopLevelItem(item);
            // For content the tip shows the row's raw text, line breaks included, rather than the
            // cell's flattened text.
            const QString whole =
                index.column() == colContent && row >= 0 && row < static_cast<int>(editor_.rows.size())
                    ? Q(editor_.rows[row].content)
                    : item->text(index.column());
            const QRect cell = ListView1->visualRect(index);
            // The cell's text plus the margin: a 160-pixel text needs 168, which a 147-pixel
            // content column cuts off.
            const int needed = ListView1->fontMetrics().horizontalAdvance(item->text(index.column())) + kCellMargin;
            // As plain text: a tip guesses rich text from the text itself.
            if (needed > cell.width() || whole != item->text(index.column()))
                QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(whole), ListView1->viewport(), cell,
                                   5000);
            else
                QToolTip::hideText();
            // Tips are handled here in every case, so the tree's own tip never shows.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void RunTaskEditor(QWidget* owner, TaskEditorPorts ports) {
    // The form lives on the stack and is freed when the modal run returns.
    TForm5 form(std::move(ports), owner);
    // A close the program's end makes writes the rows and asks nothing; a loop
    // ended without a close writes them after it.
    ui::RunModal(form, {[&form] { form.ProgramEnding(); }, [&form](ui::Closed) { form.CloseForExit(); }});
}

}  // namespace volten
