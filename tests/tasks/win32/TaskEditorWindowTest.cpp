// The task list editor as a Win32 dialog under Wine: opened over a real
// Task.dat in a temporary folder, driven on its own message loop by clicks
// and keys, closed each way it can close, and the sections read back from the
// file (GBK) with the Qt window's cases.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <filesystem>
#include <functional>

#include "config/Gbk.h"
#include "config/Utf16.h"
#include "support/DialogDriver.h"
#include "support/FixedClock.h"
#include "support/RecordingUi.h"
#include "support/TempDir.h"
#include "tasks/TaskEditorDialogCases.h"
#include "tasks/win32/TaskEditorWindow.h"
#include "tasks/win32/TaskEditorWindowIds.h"

namespace volten {
namespace {

using test::At;
using test::DialogDriver;
using Steps = std::vector<DialogDriver::Step>;

// Section names and time values are formatted as the program writes them, in zh-CN DateTimeToStr
// form, so sections written here and sections read back compare as equal strings.
std::string Dt(DateTime t) {
    return DateTimeToStr(t, LocaleConventions::ZhCn());
}

HWND List(HWND d) {
    return GetDlgItem(d, IDC_TASK_LIST);
}

// Reads at most 511 wide characters of one cell and converts them to UTF-8, so the checks compare
// against UTF-8 literals.
std::string Cell(HWND d, int row, int column) {
    wchar_t buf[512] = {};
    ListView_GetItemText(List(d), row, column, buf, 512);
    return Utf16ToUtf8(buf);
}

int Rows(HWND d) {
    return ListView_GetItemCount(List(d));
}

// A row chosen as a click on it does.
void Select(HWND d, int row) {
    // Setting both the selected and the focused state makes the list notify the dialog of the
    // change, as a click would; that notification is what enables Edit and Delete, as the design
    // test checks after Select(d, 1).
    ListView_SetItemState(List(d), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A double click on a row of the list (or below the rows for -1).
void DoubleClick(HWND d, int row) {
    // For a row, the point lies 30 pixels into its label and halfway down it; for -1 it lies about
    // 2 pixels above the bottom of the list's client area, below the rows while there are few. The
    // messages are posted, not sent, so the dialog's own loop handles them in order after the step
    // returns. Their order (down, up, double click, up) is the order Windows delivers for a real
    // double click.
    RECT r{};
    if (row >= 0) {
        ListView_GetItemRect(List(d), row, &r, LVIR_LABEL);
    } else {
        GetClientRect(List(d), &r);
        r.top = r.bottom - 4;
    }
    const LPARAM at = MAKELPARAM(r.left + 30, (r.top + r.bottom) / 2);
    HWND list = List(d);
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageW(list, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
}

// The mode chosen from its list with the keyboard.
void Mode(HWND d, int mode) {
    // Home moves the combo to index 0, then one Down per step, so mode is the combo index: Mode(d,
    // 3) is Home and three Downs, which lands on index 3.
    test::Focus(d, IDC_TASK_MODE);
    test::Key(VK_HOME);
    for (int i = 0; i < mode; ++i) test::Key(VK_DOWN);
}

// The time picker set as the user sets it: the picker tells its owner.
void Time(HWND d, DateTime t) {
    // SYSTEMTIME fields run year, month, day of week, day, hour, minute, second, milliseconds. The
    // day of week is left 0 and seconds are dropped. Setting a picker by message raises no
    // notification, so the DTN_DATETIMECHANGE a user's change would send is sent to the dialog by
    // hand.
    const CivilDateTime c = DecodeDateTime(t);
    SYSTEMTIME st{static_cast<WORD>(c.year), static_cast<WORD>(c.month),  0, static_cast<WORD>(c.day),
                  static_cast<WORD>(c.hour), static_cast<WORD>(c.minute), 0, 0};
    HWND picker = GetDlgItem(d, IDC_TASK_CLOCK);
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    NMDATETIMECHANGE change{};
    change.nmhdr = {picker, IDC_TASK_CLOCK, DTN_DATETIMECHANGE};
    change.st = st;
    SendMessageW(d, WM_NOTIFY, IDC_TASK_CLOCK, reinterpret_cast<LPARAM>(&change));
}

// The return value of DTM_GETSYSTEMTIME is not checked; the struct starts zeroed, so a picker with
// no value reads as all zeros.
SYSTEMTIME Picker(HWND d, int id) {
    SYSTEMTIME st{};
    SendDlgItemMessageW(d, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return st;
}

std::string Title(HWND d) {
    wchar_t t[64] = {};
    GetWindowTextW(d, t, 64);
    return Utf16ToUtf8(t);
}

bool Shown(HWND d, int id) {
    return IsWindowVisible(GetDlgItem(d, id)) != FALSE;
}

// List mode is read from three controls and the title together: the list and the add button shown,
// and the store button hidden.
bool InListMode(HWND d) {
    return Shown(d, IDC_TASK_LIST) && Shown(d, IDC_TASK_ADD) && !Shown(d, IDC_TASK_STORE) &&
           Title(d) == "定时器 - 任务列表";
}

// Each test gets a new temporary folder. Task.dat does not exist in it until Section writes one,
// and the clock stays fixed at TaskEditorNow.
class TaskEditorWindow : public ::testing::Test {
protected:
    // The driver is built before RunTaskEditor, which blocks until the dialog closes, and it runs
    // the steps while that loop is waiting. The tests split steps where posted keys, clicks or a
    // mode change must be handled by the dialog before the next checks. The editor has no owner
    // window here.
    void Run(Steps steps, std::function<std::string()> chooseFile = {}) {
        DialogDriver driver(std::move(steps));
        RunTaskEditor(nullptr, TaskEditorPorts{file, clock, prompts, LocaleConventions::ZhCn(), chooseFile});
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(DialogDriver::ActiveDialog(), nullptr) << "the window is gone";
    }
    // Appends one section in GBK with CRLF line ends and creates the file on the first call, so
    // sections appear in the file in call order.
    void Section(const std::string& name, const std::string& keys) {
        test::WriteFile(
            file, (std::filesystem::exists(file) ? test::ReadFile(file) : "") + Utf8ToGbk("[" + name + "]\r\n" + keys));
    }
    // A key as the file holds it, read as the program reads it (GBK).
    std::string Read(const std::string& section, const std::string& key) {
        return IniFile(file).ReadString(section, key, "<none>");
    }

    test::TempDir dir;
    std::string file = dir.File("Task.dat");
    test::FixedClock clock{test::TaskEditorNow()};
    // Every box is answered Yes unless answers queues other replies first, as the unwritable-file
    // test does.
    test::RecordingUi prompts{mb::kIdYes};  // every box: Yes (only questions read the answer)
};

TEST_F(TaskEditorWindow, NoTaskFileShowsAnEmptyListAndClosingCreatesNone) {
    Run({[](HWND d) {
             // With no file the list is empty and no row is chosen, which leaves Edit and Delete
             // disabled.
             EXPECT_EQ(Rows(d), 0);
             EXPECT_TRUE(InListMode(d));
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_TASK_EDIT)));
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_TASK_DELETE)));
             test::Click(d, IDC_TASK_ADD);  // an add begun and dropped by the close writes nothing either
         },
         [](HWND d) {
             EXPECT_EQ(Title(d), "定时器 - 添加任务");
             test::CloseBox(d);
         }});
    // Neither the open nor the close created the file.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(prompts.boxes.empty());
}

TEST_F(TaskEditorWindow, ListsEachSectionWithItsColumnsAndDesign) {
    // Section a has Enabled=0 and shows unticked. Section b has no Enabled key and names its time
    // "Time" with a capital T; row 1's schedule text still shows 22:00, so that key is read.
    Section("a",
            "Enabled=0\r\nmode=0\r\ntype=1\r\ntime=" + Dt(At(2008, 10, 7, 9, 5)) + "\r\ncontent=喝水\r\nTag=45\r\n");
    Section("b", "mode=4\r\ntype=3\r\nTime=" + Dt(At(2008, 10, 7, 22, 0)) + "\r\ncontent=安全关闭计算机\r\nTag=3\r\n");
    Run({[](HWND d) {
        HWND list = List(d);
        ASSERT_EQ(Rows(d), 2);
        EXPECT_FALSE(ListView_GetCheckState(list, 0));
        EXPECT_TRUE(ListView_GetCheckState(list, 1));  // no Enabled: ticked
        // The file's "mode" key sets the kind column and its "type" key sets the schedule. Section
        // a (mode=0, type=1) shows 显示文字 with an interval schedule, and its Tag=45 becomes "每45分钟".
        // Section b is weekly (type=3) with Tag=3, and shows 星期三.
        EXPECT_EQ(Cell(d, 0, 1), "显示文字");
        EXPECT_EQ(Cell(d, 0, 2), "每隔X分钟");
        EXPECT_EQ(Cell(d, 0, 3), "2008年10月7日9:05后,每45分钟");
        EXPECT_EQ(Cell(d, 0, 4), "喝水");
        EXPECT_EQ(Cell(d, 1, 1), "安全关机");
        EXPECT_EQ(Cell(d, 1, 3), "每周星期三22:00");
        // The first three columns have exact widths; the last two only have a lower bound.
        const int widths[] = {22, 60, 73};
        for (int c = 0; c < 3; ++c) EXPECT_EQ(ListView_GetColumnWidth(list, c), widths[c]) << c;
        EXPECT_GE(ListView_GetColumnWidth(list, 3), 100);
        EXPECT_GE(ListView_GetColumnWidth(list, 4), 80);
        LVCOLUMNW col{};
        col.mask = LVCF_FMT;
        ListView_GetColumn(list, 1, &col);
        EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_CENTER);
        EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
        const DWORD ex = ListView_GetExtendedListViewStyle(list);
        for (DWORD style : {LVS_EX_CHECKBOXES, LVS_EX_FULLROWSELECT, LVS_EX_GRIDLINES, LVS_EX_INFOTIP})
            EXPECT_TRUE(ex & style) << style;
        wchar_t item[32] = {};
        // Index 7 is the eighth schedule entry. The kind radio buttons have consecutive IDs from
        // IDC_TASK_KIND, so +5 is the sixth button.
        SendDlgItemMessageW(d, IDC_TASK_MODE, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(Utf16ToUtf8(item), "每年一次");
        EXPECT_EQ(test::Text(d, IDC_TASK_KIND + 5), "强制关闭计算机");
        // The list lies where the editing controls are, which are hidden.
        RECT lr{}, kr{};
        GetWindowRect(GetDlgItem(d, IDC_TASK_LIST_GROUP), &lr);
        GetWindowRect(GetDlgItem(d, IDC_TASK_KIND_GROUP), &kr);
        EXPECT_EQ(lr.left, kr.left);
        EXPECT_EQ(lr.top, kr.top);
        RECT client{};
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, 470);
        EXPECT_EQ(client.bottom, 440);
        Select(d, 1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_TASK_EDIT)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_TASK_DELETE)));
        test::Key(VK_ESCAPE);
    }});
}

// In list mode Tab skips what the list covers; in add mode it reaches the
// editing controls, each named for a screen reader.
TEST_F(TaskEditorWindow, TabReachesOnlyWhatIsShownAndEveryControlIsNamed) {
    Section("a", "Enabled=1\r\nmode=0\r\ntype=0\r\ntime=" + Dt(At(2026, 12, 13, 8, 0)) + "\r\ncontent=x\r\n");
    Run({[](HWND d) {
             Select(d, 0);
             // With a row chosen, Tab visits only the four list-mode controls and skips the hidden
             // editing controls under the list.
             const std::vector<int> list = test::TabOrder(d, IDC_TASK_LIST);
             EXPECT_EQ(list, (std::vector<int>{IDC_TASK_LIST, IDC_TASK_ADD, IDC_TASK_EDIT, IDC_TASK_DELETE}));
             for (int id : list) test::ExpectNamed(d, id);
             test::Click(d, IDC_TASK_ADD);
         },
         [](HWND d) { Mode(d, 3); },  // weekly: the weekday can be chosen
         [](HWND d) {
             // The kind radio buttons take one place in the order, at their first button, after
             // Cancel.
             const std::vector<int> add = test::TabOrder(d, IDC_TASK_MODE);
             EXPECT_EQ(add, (std::vector<int>{IDC_TASK_MODE, IDC_TASK_CLOCK, IDC_TASK_WEEKDAY, IDC_TASK_MEMO,
                                              IDC_TASK_STORE, IDC_TASK_CANCEL, IDC_TASK_KIND + 0}));
             for (int id : add) test::ExpectNamed(d, id);
             // The low word of DM_GETDEFID is the default button's ID, so Enter in add mode stores
             // the task.
             EXPECT_EQ(LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0)), IDC_TASK_STORE);
             test::Click(d, IDC_TASK_CANCEL);
         },
         [](HWND d) {
             // Cancel returns the dialog to list mode, and the Tab order shrinks back to four
             // controls.
             EXPECT_TRUE(InListMode(d));
             EXPECT_EQ(test::TabOrder(d, IDC_TASK_LIST).size(), 4u);
             test::Key(VK_ESCAPE);
         }});
}

TEST_F(TaskEditorWindow, PickerPatternsAndControlsFollowTheMode) {
    // 7:45 on 16 December 2026 is set first, so each mode below shows the same date in its own
    // pattern.
    Steps steps{[](HWND d) { test::Click(d, IDC_TASK_ADD); },
                [](HWND d) {
                    EXPECT_EQ(Title(d), "定时器 - 添加任务");
                    Time(d, At(2026, 12, 16, 7, 45));  // a Wednesday
                }};
    // Each case adds two steps: the mode keys are handled by the dialog before the next step reads
    // the controls.
    for (const test::ModeControlsCase& c : test::kModeControlsCases) {
        steps.push_back([c](HWND d) { Mode(d, c.mode); });
        steps.push_back([c](HWND d) {
            // The picker shows the date in the mode's pattern.
            std::string shown = c.pattern;
            // Only the first yyyy, MM and dd in the pattern are replaced. For example, a pattern
            // "yyyy-MM-dd" would be expected as "2026-12-16".
            for (const auto& [field, value] : {std::pair{"yyyy", "2026"}, {"MM", "12"}, {"dd", "16"}})
                if (auto at = shown.find(field); at != std::string::npos) shown.replace(at, strlen(field), value);
            EXPECT_EQ(test::Text(d, IDC_TASK_DATE), shown) << c.mode;
            EXPECT_EQ(Shown(d, IDC_TASK_INTERVAL), c.interval) << c.mode;
            EXPECT_EQ(Shown(d, IDC_TASK_INTERVAL_LABEL), c.interval) << c.mode;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_TASK_DATE)) != FALSE, c.date) << c.mode;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, IDC_TASK_WEEKDAY)) != FALSE, c.weekday) << c.mode;
        });
    }
    steps.push_back([](HWND d) {
        // The content area by kind.
        test::Click(d, IDC_TASK_KIND + 1);
        EXPECT_EQ(test::Text(d, IDC_TASK_CONTENT_GROUP), "程序文件");
        EXPECT_TRUE(Shown(d, IDC_TASK_PATH));
        EXPECT_FALSE(Shown(d, IDC_TASK_MEMO));
        test::Click(d, IDC_TASK_KIND + 3);
        EXPECT_FALSE(Shown(d, IDC_TASK_CONTENT_GROUP));
        EXPECT_TRUE(Shown(d, IDC_TASK_NONE));
        test::Click(d, IDC_TASK_KIND + 0);
        EXPECT_EQ(test::Text(d, IDC_TASK_CONTENT_GROUP), "文字信息");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_TASK_MEMO)));
        EXPECT_FALSE(Shown(d, IDC_TASK_PATH));
        // The two pickers hold one date-time; the weekday follows the date.
        EXPECT_EQ(Picker(d, IDC_TASK_DATE).wDay, 16);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_TASK_WEEKDAY, CB_GETCURSEL, 0, 0), 3);
        SYSTEMTIME sunday = Picker(d, IDC_TASK_DATE);
        sunday.wDay = 20;
        SendDlgItemMessageW(d, IDC_TASK_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&sunday));
        NMDATETIMECHANGE change{};
        change.nmhdr = {GetDlgItem(d, IDC_TASK_DATE), IDC_TASK_DATE, DTN_DATETIMECHANGE};
        change.st = sunday;
        SendMessageW(d, WM_NOTIFY, IDC_TASK_DATE, reinterpret_cast<LPARAM>(&change));
        EXPECT_EQ(Picker(d, IDC_TASK_CLOCK).wDay, 20);
        EXPECT_EQ(Picker(d, IDC_TASK_CLOCK).wMinute, 45);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_TASK_WEEKDAY, CB_GETCURSEL, 0, 0), 0);
        test::CloseBox(d);
    });
    Run(steps);
}

TEST_F(TaskEditorWindow, AnEmptyTextOrPathIsRefusedInAddAndEditMode) {
    Section("r", "Enabled=1\r\nmode=0\r\ntype=0\r\ntime=" + Dt(At(2026, 12, 13, 8, 0)) + "\r\ncontent=old\r\n");
    Section("p", "Enabled=1\r\nmode=1\r\ntype=0\r\ntime=" + Dt(At(2026, 12, 13, 8, 0)) + "\r\ncontent=C:\\x.exe\r\n");
    // Each case opens the editor again over the same two sections and clears the recorded boxes
    // first. Both the memo and the path are emptied whatever the kind, so the refusal depends only
    // on the field the kind uses.
    for (const test::EmptyContentCase& c : test::kEmptyContentCases) {
        SCOPED_TRACE(c.name);
        prompts.boxes.clear();
        Run({[&](HWND d) {
                 if (c.editRow < 0) {
                     test::Click(d, IDC_TASK_ADD);
                     test::Click(d, IDC_TASK_KIND + c.kind);
                 } else {
                     Select(d, c.editRow);
                     test::Click(d, IDC_TASK_EDIT);
                 }
                 SetDlgItemTextW(d, IDC_TASK_MEMO, L"");
                 SetDlgItemTextW(d, IDC_TASK_PATH, L"");
             },
             [](HWND) { test::Key(VK_RETURN); },  // the store button is the default
             [&](HWND d) {
                 // The refusal shows exactly one box. The editor stays in add or edit mode with
                 // focus on the empty field, and the list is unchanged: still two rows, row 0
                 // still "old".
                 ASSERT_EQ(prompts.boxes.size(), 1u);
                 EXPECT_EQ(prompts.boxes[0].text, c.message);
                 EXPECT_EQ(prompts.boxes[0].caption, "添加任务");
                 EXPECT_EQ(prompts.boxes[0].style, mb::kIconInformation | mb::kTopMost);
                 EXPECT_EQ(Title(d), c.editRow < 0 ? "定时器 - 添加任务" : "定时器 - 编辑任务");
                 EXPECT_EQ(test::Text(d, IDC_TASK_STORE), c.editRow < 0 ? "添加任务" : "保  存");
                 EXPECT_FALSE(Shown(d, IDC_TASK_LIST));
                 EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.kind == 0 ? IDC_TASK_MEMO : IDC_TASK_PATH);
                 EXPECT_EQ(Rows(d), 2);
                 EXPECT_EQ(Cell(d, 0, 4), "old");
                 test::CloseBox(d);
             }});
    }
}

TEST_F(TaskEditorWindow, AMonthlyDayBeyond28OrAOneOffTimeGoneByIsStoredAfterAWarning) {
    // Each warning case runs twice, as an add and as an edit. The file is removed first, so an add
    // starts with an empty list and an edit with the one section t; either way one row follows the
    // store.
    for (const bool edit : {false, true}) {
        for (const test::StoreWarningCase& c : test::StoreWarningCases()) {
            SCOPED_TRACE(std::string(c.listText) + (edit ? " (edit)" : " (add)"));
            std::filesystem::remove(file);
            if (edit) Section("t", "Enabled=1\r\nmode=2\r\ntype=2\r\ntime=" + Dt(At(2026, 12, 14, 6, 0)) + "\r\n");
            prompts.boxes.clear();
            Run({[&](HWND d) {
                     if (edit) {
                         Select(d, 0);
                         test::Click(d, IDC_TASK_EDIT);
                     } else {
                         test::Click(d, IDC_TASK_ADD);
                         // Kind 2 matches section t's mode=2, so the add and the edit store the
                         // same kind.
                         test::Click(d, IDC_TASK_KIND + 2);
                     }
                     Mode(d, c.mode);
                 },
                 [&](HWND d) {
                     // The time is set in its own step, after the dialog has handled the mode
                     // keys.
                     Time(d, c.time);
                     test::Click(d, IDC_TASK_STORE);
                     ASSERT_EQ(Rows(d), 1);
                     EXPECT_EQ(Cell(d, 0, 3), c.listText);
                     // A warning does not stop the store: the row is listed, and the dialog
                     // returns to list mode with or without the box.
                     ASSERT_EQ(prompts.boxes.size(), c.warning.empty() ? 0u : 1u);
                     if (!c.warning.empty()) {
                         EXPECT_EQ(prompts.boxes[0].text, c.warning);
                         EXPECT_EQ(prompts.boxes[0].caption, "友情提醒");
                         EXPECT_EQ(prompts.boxes[0].style, mb::kIconWarning | mb::kTopMost);
                     }
                     EXPECT_TRUE(InListMode(d));
                     test::Key(VK_ESCAPE);
                 }});
        }
    }
}

TEST_F(TaskEditorWindow, AnAddIsWrittenWhenTheEditorClosesAndItsResetKeepsPathAndInterval) {
    std::vector<std::string> sections;
    Run({[](HWND d) {
             // The date picker starts on its full pattern, the time included: the next whole minute.
             EXPECT_EQ(test::Text(d, IDC_TASK_DATE), "2026年12月12日 9:31");
             test::Click(d, IDC_TASK_ADD);
             test::Click(d, IDC_TASK_KIND + 1);
             // Schedule 1 is the interval mode; it shows the interval field, which the next step
             // types into.
             Mode(d, 1);
         },
         [](HWND d) {
             test::Focus(d, IDC_TASK_INTERVAL);
             test::Type(L"abc");  // stored as typed
         },
         [](HWND d) {
             test::Focus(d, IDC_TASK_PATH);
             test::Type(L"C:\\用户\\报告.txt");
         },
         [](HWND d) {
             // The stored row is listed and selected. The interval is shown exactly as typed:
             // "abc" becomes "每abc分钟".
             Time(d, At(2026, 12, 12, 10, 0));
             test::Click(d, IDC_TASK_STORE);
             EXPECT_TRUE(InListMode(d));
             ASSERT_EQ(Rows(d), 1);
             EXPECT_EQ(ListView_GetNextItem(List(d), -1, LVNI_SELECTED), 0);
             EXPECT_EQ(Cell(d, 0, 3), "2026年12月12日10:00后,每abc分钟");
             // The reset: "仅此一次", the first kind, the next whole minute, an empty memo.
             test::Click(d, IDC_TASK_ADD);
             EXPECT_EQ(test::Text(d, IDC_TASK_MEMO), "");
             EXPECT_EQ(SendDlgItemMessageW(d, IDC_TASK_MODE, CB_GETCURSEL, 0, 0), 0);
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_TASK_KIND + 0), BST_CHECKED);
             // The reset time is 9:31 again, the same next whole minute as at opening. The path
             // and the interval keep what the previous add typed.
             EXPECT_EQ(Picker(d, IDC_TASK_CLOCK).wHour, 9);
             EXPECT_EQ(Picker(d, IDC_TASK_CLOCK).wMinute, 31);
             EXPECT_EQ(test::Text(d, IDC_TASK_PATH), "C:\\用户\\报告.txt");
             EXPECT_EQ(test::Text(d, IDC_TASK_INTERVAL), "abc");
             // A reminder of two lines, typed with Enter in the memo.
             test::Focus(d, IDC_TASK_MEMO);
             test::Type(L"第一行");
             // Enter in the memo adds a line break; it does not press the default store button, so
             // the second line is typed in the next step.
             test::Key(VK_RETURN);
         },
         [](HWND) { test::Type(L"第二行"); },
         [](HWND d) {
             Time(d, At(2026, 12, 13, 8, 0));
             test::Click(d, IDC_TASK_STORE);
             // Two rows are listed, but nothing is written to the file until Esc closes the
             // editor.
             EXPECT_EQ(Rows(d), 2);
             test::Key(VK_ESCAPE);
         }});
    // Neither store raised a box.
    EXPECT_FALSE(prompts.boxes.size());
    const IniFile ini(file);
    const std::vector<std::string> names = ini.ReadSections();
    ASSERT_EQ(names.size(), 2u);
    const std::string& first = names[0];
    // Sections follow the order of the adds. The first is named with the fixed clock's time, not
    // with the task's time.
    EXPECT_EQ(first, Dt(test::TaskEditorNow()));
    EXPECT_EQ(Read(first, "Enabled"), "1");
    // For the path task, mode holds the kind (1) and type holds the schedule (1). Tag holds the
    // interval text as typed.
    EXPECT_EQ(Read(first, "mode"), "1");
    EXPECT_EQ(Read(first, "type"), "1");
    EXPECT_EQ(Read(first, "time"), Dt(At(2026, 12, 12, 10, 0)));
    EXPECT_EQ(Read(first, "content"), "C:\\用户\\报告.txt");
    EXPECT_EQ(Read(first, "Tag"), "abc");
    // The two memo lines are read back joined by "\n". A once-only reminder writes no Tag.
    EXPECT_EQ(ReadTaskContent(ini, names[1]), "第一行\n第二行");
    EXPECT_EQ(Read(names[1], "Tag"), "<none>");

    // Opened again, the reminder is edited with all its lines (a double click on its row).
    Run({[](HWND d) { DoubleClick(d, 1); },
         [](HWND d) {
             EXPECT_EQ(Title(d), "定时器 - 编辑任务");
             EXPECT_EQ(test::Text(d, IDC_TASK_MEMO), "第一行\r\n第二行");
             test::CloseBox(d);
         }});
}

TEST_F(TaskEditorWindow, AnEditKeepsSectionCheckBoxAndAnOldTag) {
    Section("2008-10-7 9:00:00",
            "Enabled=0\r\nmode=0\r\ntype=1\r\ntime=" + Dt(At(2008, 10, 7, 9, 5)) + "\r\ncontent=喝水\r\nTag=45\r\n");
    Run({[](HWND d) {
             Select(d, 0);
             // The list must have focus for the Enter in the next step to act on the chosen row.
             test::Focus(d, IDC_TASK_LIST);
         },
         [](HWND) { test::Key(VK_RETURN); },  // Enter on a chosen row: edit it
         [](HWND d) {
             EXPECT_EQ(Title(d), "定时器 - 编辑任务");
             EXPECT_EQ(test::Text(d, IDC_TASK_STORE), "保  存");
             // Section type=1 selects schedule index 1, and Tag=45 fills the interval field. The
             // picker takes its year and minute from the time key, 2008 and 5.
             EXPECT_EQ(SendDlgItemMessageW(d, IDC_TASK_MODE, CB_GETCURSEL, 0, 0), 1);
             EXPECT_EQ(test::Text(d, IDC_TASK_INTERVAL), "45");
             EXPECT_EQ(test::Text(d, IDC_TASK_MEMO), "喝水");
             EXPECT_EQ(Picker(d, IDC_TASK_CLOCK).wYear, 2008);
             EXPECT_EQ(Picker(d, IDC_TASK_CLOCK).wMinute, 5);
             // Schedule 2 is daily: it is written as type=2 and listed as "每天9:05", taking only
             // the hour and minute from the time.
             Mode(d, 2);
         },
         [](HWND d) {
             SetDlgItemTextW(d, IDC_TASK_MEMO, L"喝茶");
             test::Click(d, IDC_TASK_STORE);
             EXPECT_TRUE(InListMode(d));
             EXPECT_EQ(test::Text(d, IDC_TASK_STORE), "添加任务");
             EXPECT_FALSE(ListView_GetCheckState(List(d), 0));
             EXPECT_EQ(Cell(d, 0, 3), "每天9:05");
             test::CloseBox(d);
         }});
    // The edit rewrites the existing section under its own name and adds none. The unticked box
    // stays Enabled=0, and Tag=45 survives although a daily task shows no interval.
    EXPECT_EQ(IniFile(file).ReadSections(), std::vector<std::string>{"2008-10-7 9:00:00"});
    EXPECT_EQ(Read("2008-10-7 9:00:00", "Enabled"), "0");
    EXPECT_EQ(Read("2008-10-7 9:00:00", "type"), "2");
    EXPECT_EQ(Read("2008-10-7 9:00:00", "content"), "喝茶");
    EXPECT_EQ(Read("2008-10-7 9:00:00", "Tag"), "45");
}

// A double click with no row chosen asks for one; a delete erases the
// section at once; a check box cleared with the space bar is written as 0.
TEST_F(TaskEditorWindow, EditWithoutARowDeleteAndTheCheckBox) {
    Section("a", "Enabled=1\r\nmode=2\r\ntype=2\r\ntime=" + Dt(At(2026, 12, 14, 6, 0)) + "\r\n");
    Section("b", "Enabled=1\r\nmode=3\r\ntype=2\r\ntime=" + Dt(At(2026, 12, 14, 7, 0)) + "\r\n");
    // With no row chosen, the double click below the rows raises the request to choose one and
    // leaves the dialog in list mode.
    Run({[](HWND d) { DoubleClick(d, -1); },
         [&](HWND d) {
             ASSERT_EQ(prompts.boxes.size(), 1u);
             EXPECT_EQ(prompts.boxes[0].text, "请先选择需要编辑的任务纪录。");
             EXPECT_TRUE(InListMode(d));
             Select(d, 0);
             // The delete question is answered Yes, and the section is removed from the file
             // before the editor closes.
             test::Click(d, IDC_TASK_DELETE);
             EXPECT_EQ(prompts.boxes.back().text, "您确定要删除选定的定时任务吗？");
             EXPECT_EQ(IniFile(file).ReadSections(), std::vector<std::string>{"b"}) << "erased at once";
             ASSERT_EQ(Rows(d), 1);
             Select(d, 0);
             test::Focus(d, IDC_TASK_LIST);
         },
         [](HWND) { test::Key(VK_SPACE); },
         [](HWND d) {
             EXPECT_FALSE(ListView_GetCheckState(List(d), 0));
             test::Key(VK_ESCAPE);
         }});
    EXPECT_EQ(Read("b", "Enabled"), "0");
}

// The program ending under the open editor writes its rows and asks nothing,
// also when the file cannot be written.
TEST_F(TaskEditorWindow, TheProgramEndingUnderTheOpenEditorWritesItsRows) {
    Section("t", "Enabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent=a\r\n");
    for (bool unwritable : {false, true}) {
        SCOPED_TRACE(unwritable ? "unwritable" : "writable");
        prompts.boxes.clear();
        // Moving the temporary folder away leaves Task.dat with no folder, so writing it fails.
        const std::string moved = dir.Path() + ".moved";
        Run({[&](HWND d) {
            test::Click(d, IDC_TASK_ADD);  // an add in progress is dropped
            // The writable pass unticks the row and writes Enabled=0. The unwritable pass ticks
            // it, but that write fails, so the file keeps the 0 from the first pass.
            ListView_SetCheckState(List(d), 0, unwritable);
            if (unwritable) std::filesystem::rename(dir.Path(), moved);
            // WM_QUIT ends the editor's loop as the program's end would; TakeQuit then expects
            // that quit to have been passed on.
            PostQuitMessage(0);
        }});
        EXPECT_TRUE(test::TakeQuit()) << "the program's end is handed on";
        EXPECT_TRUE(prompts.boxes.empty());
        if (unwritable) std::filesystem::rename(moved, dir.Path());
        EXPECT_EQ(Read("t", "Enabled"), "0");
        EXPECT_EQ(IniFile(file).ReadSections().size(), 1u);
    }
}

// The close box with a file that cannot be written: the error is shown and
// the user is asked once whether to close and lose the changes.
TEST_F(TaskEditorWindow, AnUnwritableFileAsksOnceWhetherToClose) {
    Section("t", "Enabled=1\r\nmode=0\r\ntype=2\r\ntime=" + Dt(At(2026, 1, 1, 9, 5)) + "\r\ncontent=a\r\n");
    const std::string moved = dir.Path() + ".moved";
    prompts.answers = {mb::kIdNo};  // stay, then (the next close) leave
    Run({[&](HWND d) {
             // Unticking the row is the one change that the refused write will lose.
             ListView_SetCheckState(List(d), 0, FALSE);
             std::filesystem::rename(dir.Path(), moved);
             test::CloseBox(d);
         },
         [&](HWND d) {
             // The first close failed to write and got No, so the editor is still open after one
             // box. The second close is answered with the default Yes.
             EXPECT_TRUE(IsWindowVisible(d)) << "No: the editor stays open";
             ASSERT_EQ(prompts.boxes.size(), 1u);
             test::CloseBox(d);
         }});
    // The folder is restored after the editor has gone; the file still holds Enabled=1, because
    // the unticking was never written.
    std::filesystem::rename(moved, dir.Path());
    EXPECT_EQ(prompts.boxes.size(), 2u);
    EXPECT_EQ(Read("t", "Enabled"), "1") << "the changes were dropped";
}

}  // namespace
}  // namespace volten
