/*
 * Runs the task list editor as one modal dialog that switches between a list mode and an editing
 * mode in the same window. RunTaskEditor owns a Window, which wraps a TaskEditor holding the rows
 * and a DialogPrompts for its questions. Proc routes messages to Command and Notify, which call
 * the Tnt* handlers inside Guard, so a std::exception becomes an error box. Init prepares the
 * controls, and FormCreate then loads the rows and fills the list. Storing, deleting and editing
 * go through the editor and then rebuild the list from editor.rows, while the filling flag
 * silences change notices caused by the code's own updates.
 */
#include "tasks/win32/TaskEditorWindow.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

#include "config/Utf16.h"
#include "tasks/win32/TaskEditorWindowIds.h"
#include "ui/win32/ArtIds.h"
#include "ui/win32/ArtPicture.h"
#include "ui/win32/DialogPrompts.h"
#include "ui/win32/DialogText.h"
#include "ui/win32/ModalDialog.h"

namespace volten {
namespace {

constexpr int kClientWidth = 470, kClientHeight = 440;
// How long a tip stays up, both for the dialog's tips and for the list's tips on cut-off text.
constexpr int kTipShowForMs = 5000;
// The list's columns: check box, "类型", "方式", "时间", "内容".
enum Column { colCheck = 0, colKind, colMode, colTime, colContent };
constexpr int kTimeColumnWidth = 100;
constexpr int kMinContentWidth = 80;
constexpr int kCellMargin = 12;

// The editing controls: hidden in list mode, so that Tab and screen readers
// skip what the list covers.
constexpr int kEditingControls[] = {
    IDC_TASK_KIND_GROUP,     IDC_TASK_KIND + 0,     IDC_TASK_KIND + 1,   IDC_TASK_KIND + 2,   IDC_TASK_KIND + 3,
    IDC_TASK_KIND + 4,       IDC_TASK_KIND + 5,     IDC_TASK_WHEN_GROUP, IDC_TASK_MODE_LABEL, IDC_TASK_MODE,
    IDC_TASK_INTERVAL_LABEL, IDC_TASK_INTERVAL,     IDC_TASK_TIME_LABEL, IDC_TASK_DATE,       IDC_TASK_CLOCK_NAME,
    IDC_TASK_CLOCK,          IDC_TASK_WEEKDAY_NAME, IDC_TASK_WEEKDAY,    IDC_TASK_NONE_GROUP, IDC_TASK_NONE,
    IDC_TASK_CONTENT_GROUP,  IDC_TASK_MEMO_NAME,    IDC_TASK_MEMO,       IDC_TASK_PATH_LABEL, IDC_TASK_PATH,
    IDC_TASK_BROWSE,
};

// A picker pattern (yyyy, M, MM, d, dd, H, mm) as the date-time picker's
// format: everything else quoted as text.
std::wstring PickerFormat(const char* pattern) {
    const std::wstring p = Utf8ToUtf16(pattern);
    std::wstring out;
    bool quoted = false;
    for (wchar_t c : p) {
        const bool field = c == L'y' || c == L'M' || c == L'd' || c == L'H' || c == L'm';
        // A quote opens when text follows a field and closes when a field follows text. For
        // example, "H:mm" gives H, then ':' opens a quote, then 'm' closes it and is added, and
        // the second 'm' is added too, giving H':'mm.
        if (field == quoted) {
            out += L'\'';
            quoted = !quoted;
        }
        out += c;
    }
    if (quoted) out += L'\'';
    return out;
}

SYSTEMTIME ToSystemTime(DateTime t) {
    const CivilDateTime c = DecodeDateTime(t);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(c.year);
    st.wMonth = static_cast<WORD>(c.month);
    st.wDay = static_cast<WORD>(c.day);
    st.wHour = static_cast<WORD>(c.hour);
    st.wMinute = static_cast<WORD>(c.minute);
    st.wSecond = static_cast<WORD>(c.second);
    st.wMilliseconds = static_cast<WORD>(c.millisecond);
    // The weekday comes from the date, shifted down by one to a zero-based value. SetPickers uses
    // the same shift for the weekday combo.
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(t) - 1);
    return st;
}

DateTime FromSystemTime(const SYSTEMTIME& st) {
    // wDayOfWeek is not read, so the weekday always follows the date fields.
    return EncodeDateTime({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds});
}

// The memo's lines: "\r\n" in the control, "\n" in the rules.
std::string FromMemo(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

std::string ToMemo(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // This works byte by byte on UTF-8, which is sound because '\r' and '\n' never occur
        // inside a multibyte sequence.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// The text a cell shows: a reminder's line breaks as blanks.
std::wstring CellText(const std::string& text) {
    std::wstring s = Utf8ToUtf16(text);
    for (wchar_t& c : s)
        if (c == L'\r' || c == L'\n') c = L' ';
    return s;
}

struct Window {
    explicit Window(TaskEditorPorts p)
        : ports(std::move(p)), prompts(ports.prompts), editor(ports.taskFilePath, ports.clock, prompts, ports.locale) {}

    TaskEditorPorts ports;
    win32::DialogPrompts prompts;
    TaskEditor editor;
    HWND dialog = nullptr;
    HWND list = nullptr;
    HWND tips = nullptr;
    bool closed = false;    // the rows are written (or the user chose to drop them)
    bool editMode = false;  // the store button stores the selected row (else adds one)
    // True while the code itself sets the list rows or the pickers. Notify and PickerChanged then
    // ignore those changes instead of writing them back to the rows or re-syncing the pickers.
    bool filling = false;
    // TntBitBtn2Click compares the clock picker to this value to tell whether the user has touched
    // the time since the last reset.
    DateTime resetTime = 0;  // what the pickers were last reset to

    HWND Item(int id) const { return GetDlgItem(dialog, id); }

    // Only std::exception is caught and shown, with the dialog as owner once Init has set it.
    // Other throws pass through.
    void Guard(const std::function<void()>& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            prompts.ErrorBox(e.what());
        }
    }

    void Init(HWND d) {
        dialog = d;
        // The prompts get the dialog first, so any error box raised later in Init or FormCreate
        // has an owner.
        prompts.SetDialog(dialog);
        list = Item(IDC_TASK_LIST);
        win32::LayOutDialog(dialog, kClientWidth, kClientHeight);
        tips = win32::CreateTips(dialog, 1, kTipShowForMs);
        // The six kind radio buttons have consecutive ids starting at IDC_TASK_KIND. Kind, SetKind
        // and the default case in Command all rely on that range.
        for (int i = 0; i < 6; ++i) win32::SetItemText(dialog, IDC_TASK_KIND + i, kTaskKinds[i].choiceText);
        for (const char* text : kRecurrenceChoiceTexts)
            SendDlgItemMessageW(dialog, IDC_TASK_MODE, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(Utf8ToUtf16(text).c_str()));
        for (const char* name : kWeekdayNames)
            SendDlgItemMessageW(dialog, IDC_TASK_WEEKDAY, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(Utf8ToUtf16(name).c_str()));
        // The combos must be filled before a selection can be set. rmOnce and tkShowText are the
        // starting values, the same ones the reset after a store returns to.
        SendDlgItemMessageW(dialog, IDC_TASK_MODE, CB_SETCURSEL, rmOnce, 0);
        win32::SetTicked(dialog, IDC_TASK_KIND + tkShowText, true);
        win32::SetItemText(dialog, IDC_TASK_INTERVAL, "30");
        win32::PlaceInLabelGap(Item(IDC_TASK_INTERVAL_LABEL), Item(IDC_TASK_INTERVAL), L"\u6bcf\u9694", L"      ");
        SendDlgItemMessageW(dialog, IDC_TASK_CLOCK, DTM_SETFORMATW, 0,
                            reinterpret_cast<LPARAM>(PickerFormat("H:mm").c_str()));

        // The list: check boxes, grid lines, whole-row selection, tips for cut-off text.
        ListView_SetExtendedListViewStyle(
            list, LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_LABELTIP);
        if (HWND listTips = ListView_GetToolTips(list)) {
            // An initial delay of 1 ms makes the list's tips appear almost at once.
            SendMessageW(listTips, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
            SendMessageW(listTips, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipShowForMs);
        }
        const struct {
            const char* title;
            int width;
            int format;
        } columns[] = {{"*", 22, LVCFMT_LEFT},
                       {"类型", 60, LVCFMT_CENTER},
                       {"方式", 73, LVCFMT_CENTER},
                       {"时间", kTimeColumnWidth, LVCFMT_LEFT},
                       {"内容", 170, LVCFMT_LEFT}};
        // Each column's subitem index equals its Column enum value. FillList, FitTimeColumn and
        // the header check in Notify address columns by those values.
        for (int c = 0; c < 5; ++c) {
            std::wstring title = Utf8ToUtf16(columns[c].title);
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
            col.fmt = columns[c].format;
            col.cx = columns[c].width;
            col.pszText = title.data();
            col.iSubItem = c;
            ListView_InsertColumn(list, c, &col);
        }
        // FormCreate runs last because it needs the filled combos and the inserted columns.
        FormCreate();
    }

    // The layout handlers run first. ResetPickers then runs after the date picker has its first
    // format. ShowList comes before the load, so any error box opens over list mode.
    void FormCreate() {
        TntRadioGroup1Click();
        TntComboBox1Change();
        // Until the mode first changes, the date picker shows its design pattern, the time included.
        SendDlgItemMessageW(dialog, IDC_TASK_DATE, DTM_SETFORMATW, 0,
                            reinterpret_cast<LPARAM>(PickerFormat(TaskEditor::kDatePickerDesignPattern).c_str()));
        ResetPickers();
        ShowList();
        // If the load throws, the error is shown and FillList still runs with whatever rows the
        // editor holds.
        Guard([this] { editor.LoadTaskList(); });
        FillList();
    }

    // Returns the first ticked kind button, and 0 when none is ticked.
    int Kind() const {
        for (int i = 0; i < 6; ++i)
            if (win32::IsTicked(dialog, IDC_TASK_KIND + i)) return i;
        return 0;
    }
    // CB_GETCURSEL gives -1 when nothing is selected, and that value is passed on unchanged.
    int Mode() const { return static_cast<int>(SendDlgItemMessageW(dialog, IDC_TASK_MODE, CB_GETCURSEL, 0, 0)); }
    int Weekday() const { return static_cast<int>(SendDlgItemMessageW(dialog, IDC_TASK_WEEKDAY, CB_GETCURSEL, 0, 0)); }
    void SetWeekday(int day) {
        SendDlgItemMessageW(dialog, IDC_TASK_WEEKDAY, CB_SETCURSEL, static_cast<WPARAM>(day), 0);
    }

    // Only the clock picker is read. Because SetPickers keeps both pickers at the same date-time,
    // its value carries the date as well.
    DateTime PickerTime() const {
        SYSTEMTIME st{};
        SendDlgItemMessageW(dialog, IDC_TASK_CLOCK, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        return FromSystemTime(st);
    }

    void SetPickers(DateTime value) {
        SYSTEMTIME st = ToSystemTime(value);
        // filling is set so that any change notice sent while the pickers are set is not fed back
        // through PickerChanged.
        filling = true;
        SendDlgItemMessageW(dialog, IDC_TASK_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
        SendDlgItemMessageW(dialog, IDC_TASK_CLOCK, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
        filling = false;
        SetWeekday(DayOfWeek(value) - 1);
    }

    void ResetPickers() {
        // The new time is remembered in resetTime, which the stale check in TntBitBtn2Click
        // compares against.
        resetTime = TaskEditor::NewTaskTime(ports.clock.Now());
        SetPickers(resetTime);
    }

    void SetKind(int kind) {
        // An out-of-range kind leaves the buttons as they are.
        if (kind < 0 || kind > 5) return;
        for (int i = 0; i < 6; ++i) win32::SetTicked(dialog, IDC_TASK_KIND + i, i == kind);
        TntRadioGroup1Click();
    }

    void SetMode(int mode) { SendDlgItemMessageW(dialog, IDC_TASK_MODE, CB_SETCURSEL, static_cast<WPARAM>(mode), 0); }

    // Shows or hides a control of the editing area, as the mode asks.
    void Show(int id, bool shown) { ShowWindow(Item(id), shown ? SW_SHOW : SW_HIDE); }

    void TntRadioGroup1Click() {
        if (!editingShown()) return;  // laid out again when add or edit mode shows the controls
        const KindLayout layout = TaskEditor::LayoutForKind(Kind());
        win32::SetItemText(dialog, IDC_TASK_CONTENT_GROUP, layout.caption);
        Show(IDC_TASK_CONTENT_GROUP, layout.contentShown);
        Show(IDC_TASK_NONE_GROUP, !layout.contentShown);
        Show(IDC_TASK_NONE, !layout.contentShown);
        // The memo is shown only for content without a path. It is enabled separately, from
        // memoEnabled.
        Show(IDC_TASK_MEMO_NAME, layout.contentShown && !layout.pathShown);
        Show(IDC_TASK_MEMO, layout.contentShown && !layout.pathShown);
        EnableWindow(Item(IDC_TASK_MEMO), layout.memoEnabled);
        for (int id : {IDC_TASK_PATH_LABEL, IDC_TASK_PATH, IDC_TASK_BROWSE}) Show(id, layout.pathShown);
    }

    void TntComboBox1Change() {
        const ModeLayout layout = TaskEditor::LayoutForMode(Mode());
        // The interval's visibility is only touched in editing mode. The date and weekday enabling
        // and the date format apply in either mode.
        if (editingShown()) {
            Show(IDC_TASK_INTERVAL_LABEL, layout.intervalShown);
            Show(IDC_TASK_INTERVAL, layout.intervalShown);
        }
        EnableWindow(Item(IDC_TASK_DATE), layout.dateEnabled);
        EnableWindow(Item(IDC_TASK_WEEKDAY), layout.weekdayEnabled);
        SendDlgItemMessageW(dialog, IDC_TASK_DATE, DTM_SETFORMATW, 0,
                            reinterpret_cast<LPARAM>(PickerFormat(layout.datePattern).c_str()));
    }

    // Editing mode is known only from the mode combo's visibility, which ShowList hides and
    // ShowEditing shows.
    bool editingShown() const { return IsWindowVisible(Item(IDC_TASK_MODE)) != FALSE; }

    // One picker changed: the other takes the same date-time (date and time
    // together: both always hold one), the weekday follows.
    void PickerChanged(int id) {
        if (filling) return;
        SYSTEMTIME st{};
        // The changed picker's whole date-time is copied into both pickers, and the weekday combo
        // follows the new date.
        SendDlgItemMessageW(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        SetPickers(FromSystemTime(st));
    }

    void SetDefault(int id) { SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0); }

    void ShowList() {
        win32::SetControlText(dialog, TaskEditor::kListCaption);
        for (int id : kEditingControls) Show(id, false);
        for (int id :
             {IDC_TASK_LIST_GROUP, IDC_TASK_LIST_NAME, IDC_TASK_LIST, IDC_TASK_ADD, IDC_TASK_EDIT, IDC_TASK_DELETE})
            Show(id, true);
        Show(IDC_TASK_STORE, false);
        Show(IDC_TASK_CANCEL, false);
        // In list mode Enter means edit. The IDOK case in Command runs it only while the edit
        // button is enabled.
        SetDefault(IDC_TASK_EDIT);
        // The selection is read back so that the edit and delete buttons match it. Focus moves to
        // the list only when no visible control holds it.
        ListView1Change();
        if (!GetFocus() || !IsWindowVisible(GetFocus())) SetFocus(list);
    }

    void ShowEditing() {
        for (int id :
             {IDC_TASK_LIST_GROUP, IDC_TASK_LIST_NAME, IDC_TASK_LIST, IDC_TASK_ADD, IDC_TASK_EDIT, IDC_TASK_DELETE})
            Show(id, false);
        for (int id : {IDC_TASK_KIND_GROUP, IDC_TASK_KIND + 0, IDC_TASK_KIND + 1, IDC_TASK_KIND + 2, IDC_TASK_KIND + 3,
                       IDC_TASK_KIND + 4, IDC_TASK_KIND + 5, IDC_TASK_WHEN_GROUP, IDC_TASK_MODE_LABEL, IDC_TASK_MODE,
                       IDC_TASK_TIME_LABEL, IDC_TASK_DATE, IDC_TASK_CLOCK_NAME, IDC_TASK_CLOCK, IDC_TASK_WEEKDAY_NAME,
                       IDC_TASK_WEEKDAY})
            Show(id, true);
        // These run after the editing controls are shown, so editingShown() is true and the
        // content, path and interval controls are laid out for the current kind and mode.
        TntRadioGroup1Click();
        TntComboBox1Change();
        Show(IDC_TASK_STORE, true);
        Show(IDC_TASK_CANCEL, true);
        SetDefault(IDC_TASK_STORE);
        // WM_NEXTDLGCTL moves the focus to the ticked kind button and lets the dialog manager
        // update the default button state.
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_TASK_KIND + Kind())), TRUE);
    }

    void SetEditMode(bool edit) {
        editMode = edit;
        win32::SetItemText(dialog, IDC_TASK_STORE, edit ? TaskEditor::kSaveButton : TaskEditor::kAddButton);
    }

    void FillList() {
        filling = true;
        // Redraw stays off while rows are rebuilt, so the list repaints once at the end.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ListView_DeleteAllItems(list);
        for (int i = 0; i < static_cast<int>(editor.rows.size()); ++i) {
            const TaskEditorRow& row = editor.rows[i];
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            // The first column holds only the check box, so the item's own text is empty.
            item.pszText = const_cast<wchar_t*>(L"");
            ListView_InsertItem(list, &item);
            const std::string* cells[] = {&row.kindText, &row.modeText, &row.timeText, &row.content};
            for (int c = colKind; c <= colContent; ++c) {
                // cells starts at colKind, which is why the index is c - 1.
                std::wstring text = CellText(*cells[c - 1]);
                ListView_SetItemText(list, i, c, text.data());
            }
            // This runs under filling, so setting a damaged row's box is not vetoed and nothing is
            // written back to the row.
            ListView_SetCheckState(list, i, row.checked);
        }
        // A stored selection that is out of range is not shown. ListView1Change then reads back -1
        // into editor.selected.
        if (editor.selected >= 0 && editor.selected < static_cast<int>(editor.rows.size())) {
            ListView_SetItemState(list, editor.selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(list, editor.selected, FALSE);
        }
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        filling = false;
        FitTimeColumn();
        ListView1Change();
    }

    // "时间" as wide as its widest text (at least its design width); "内容"
    // takes what is left of the list, its tip showing what it cuts off.
    void FitTimeColumn() {
        int widest = 0;
        for (const TaskEditorRow& row : editor.rows)
            widest = std::max<int>(widest, ListView_GetStringWidth(list, CellText(row.timeText).c_str()));
        // Example: a widest text of 95 gives max(100, 107) = 107, while a widest text of 80 keeps
        // 100.
        const int time = std::max(kTimeColumnWidth, widest + kCellMargin);
        ListView_SetColumnWidth(list, colTime, time);
        RECT r{};
        GetClientRect(list, &r);
        const int others = ListView_GetColumnWidth(list, colCheck) + ListView_GetColumnWidth(list, colKind) +
                           ListView_GetColumnWidth(list, colMode) + time;
        // Example: with a client width of 440 and other columns of 22 + 60 + 73 + 107 = 262, the
        // content column gets 178. It never drops below 80, even if that overflows the list.
        ListView_SetColumnWidth(list, colContent, std::max(kMinContentWidth, static_cast<int>(r.right) - others));
    }

    void ListView1Change() {
        // This is -1 when no row is selected, which disables edit and delete.
        editor.selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
        EnableWindow(Item(IDC_TASK_EDIT), editor.selected >= 0);
        EnableWindow(Item(IDC_TASK_DELETE), editor.selected >= 0);
    }

    void TntBitBtn2Click() {
        // Time left untouched since the reset, now gone by: the next minute again.
        if (TaskEditor::PickersStale(PickerTime(), resetTime, ports.clock.Now())) {
            // ResetPickers sets the weekday from the new time, so the weekday the user chose is
            // saved first and put back after.
            const int weekday = Weekday();
            ResetPickers();
            SetWeekday(weekday);
        }
        win32::SetControlText(dialog, TaskEditor::kAddCaption);
        SetEditMode(false);
        ShowEditing();
    }

    void TntBitBtn4Click() {
        // The memo and path are cleared first so that text from an earlier task does not remain.
        // If BeginEdit returns nothing, the window stays in list mode.
        win32::SetItemText(dialog, IDC_TASK_MEMO, "");
        win32::SetItemText(dialog, IDC_TASK_PATH, "");
        const std::optional<TaskEditor::EditValues> v = editor.BeginEdit();
        if (!v) return;
        // SetKind and SetMode do not lay out the controls while in list mode. ShowEditing does
        // that once the controls are visible.
        SetKind(v->kind);
        SetMode(v->mode);
        if (v->interval) win32::SetItemText(dialog, IDC_TASK_INTERVAL, *v->interval);
        SetPickers(v->time);
        if (v->weekday) SetWeekday(*v->weekday);
        if (v->kind == tkShowText) win32::SetItemText(dialog, IDC_TASK_MEMO, ToMemo(v->memo));
        if (v->kind == tkOpenFile) win32::SetItemText(dialog, IDC_TASK_PATH, v->path);
        SetEditMode(true);
        ShowEditing();
        // The caption is set after ShowEditing, which itself leaves the caption unchanged.
        win32::SetControlText(dialog, TaskEditor::kEditCaption);
    }

    void TntBitBtn1Click() {
        TaskEditorInput in;
        in.kind = Kind();
        in.mode = Mode();
        in.time = PickerTime();
        in.interval = win32::ItemText(dialog, IDC_TASK_INTERVAL);
        in.weekday = Weekday();
        in.memo = FromMemo(win32::ItemText(dialog, IDC_TASK_MEMO));
        in.path = win32::ItemText(dialog, IDC_TASK_PATH);
        // editMode tells Store whether to replace the selected row or add a new one. For an empty
        // text or an empty path, focus goes to the field in question and the window stays in
        // editing mode.
        const TaskEditor::Check check = editor.Store(in, editMode);
        if (check == TaskEditor::Check::EmptyText) {
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_TASK_MEMO)), TRUE);
            return;
        }
        if (check == TaskEditor::Check::EmptyPath) {
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_TASK_PATH)), TRUE);
            return;
        }
        // Any other result resets the editing controls and returns to the rebuilt list.
        SetEditMode(false);
        // The reset: the first kind, "仅此一次", the next whole minute, an empty
        // memo; the path, the interval and the weekday keep what they hold.
        const int weekday = Weekday();
        SetMode(rmOnce);
        TntComboBox1Change();
        SetKind(tkShowText);
        ResetPickers();
        SetWeekday(weekday);
        win32::SetItemText(dialog, IDC_TASK_MEMO, "");
        FillList();
        ShowList();
        SetFocus(list);
    }

    void TntBitBtn5Click() {
        SetEditMode(false);
        ShowList();
        SetFocus(list);
    }

    void TntBitBtn3Click() {
        // The list is rebuilt only when DeleteSelected reports that a row went.
        if (editor.DeleteSelected()) FillList();
    }

    void TntBitBtn6Click() {
        std::string chosen;
        // A chooseFile port, when given, replaces the common open dialog. An empty result,
        // including a cancelled dialog, leaves the path field unchanged.
        if (ports.chooseFile) {
            chosen = ports.chooseFile();
        } else {
            // The buffer starts as all zeros, so the dialog opens with no file name filled in.
            std::vector<wchar_t> file(MAX_PATH * 4, L'\0');
            const std::wstring title = Utf8ToUtf16("打开");
            OPENFILENAMEW ofn{};
            ofn.lStructSize = sizeof ofn;
            ofn.hwndOwner = dialog;
            ofn.lpstrFile = file.data();
            ofn.nMaxFile = static_cast<DWORD>(file.size());
            ofn.lpstrTitle = title.c_str();
            ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
            if (GetOpenFileNameW(&ofn)) chosen = Utf16ToUtf8(file.data());
        }
        if (!chosen.empty()) win32::SetItemText(dialog, IDC_TASK_PATH, chosen);
    }

    // The close box and Esc: the rows are written; a file that cannot be
    // written asks whether to close all the same.
    void CloseByUser() {
        // Once closed is set, later close requests end the dialog without asking the editor again.
        // Otherwise editor.CloseByUser decides whether the window may close.
        if (closed || editor.CloseByUser()) {
            closed = true;
            win32::EndModalDialog(dialog);
        }
    }

    void CloseForExit() {
        // Runs at most once and does not end the dialog itself, because the modal loop has already
        // ended.
        if (closed) return;
        closed = true;
        editor.CloseForExit();
    }

    void Command(int id, int code) {
        switch (id) {
            case IDC_TASK_ADD:
                if (code == BN_CLICKED) Guard([this] { TntBitBtn2Click(); });
                break;
            case IDC_TASK_EDIT:
                if (code == BN_CLICKED) Guard([this] { TntBitBtn4Click(); });
                break;
            case IDC_TASK_DELETE:
                if (code == BN_CLICKED) Guard([this] { TntBitBtn3Click(); });
                break;
            case IDC_TASK_STORE:
                if (code == BN_CLICKED) Guard([this] { TntBitBtn1Click(); });
                break;
            case IDC_TASK_CANCEL:
                if (code == BN_CLICKED) Guard([this] { TntBitBtn5Click(); });
                break;
            case IDC_TASK_BROWSE:
                if (code == BN_CLICKED) Guard([this] { TntBitBtn6Click(); });
                break;
            case IDC_TASK_MODE:
                if (code == CBN_SELCHANGE) Guard([this] { TntComboBox1Change(); });
                break;
            case IDOK: {
                // Enter: the default button of the mode, when it can be used.
                const int def = LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0));
                HWND button = Item(def);
                // Enter runs only a visible, enabled default button. For example, with no row
                // selected the disabled edit button ignores Enter.
                if (button && IsWindowVisible(button) && IsWindowEnabled(button)) Command(def, BN_CLICKED);
                break;
            }
            case IDCANCEL:  // Esc: closes the window as the close box does
                CloseByUser();
                break;
            default:
                // Any kind button that is clicked lays out the content area again.
                if (id >= IDC_TASK_KIND && id < IDC_TASK_KIND + 6 && code == BN_CLICKED)
                    Guard([this] { TntRadioGroup1Click(); });
        }
    }

    LRESULT Notify(const NMHDR* hdr) {
        if (hdr->hwndFrom == list) {
            switch (hdr->code) {
                case LVN_ITEMCHANGING: {
                    // A damaged row keeps its section as it is: its box shows, but does not change.
                    const auto* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
                    // Returning TRUE vetoes the change. Only check box (state image) changes on
                    // damaged rows are vetoed, so selection still works on them.
                    if (!filling && (change->uChanged & LVIF_STATE) &&
                        ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) && change->iItem >= 0 &&
                        change->iItem < static_cast<int>(editor.rows.size()) && editor.rows[change->iItem].damaged)
                        return TRUE;
                    return FALSE;
                }
                case LVN_ITEMCHANGED: {
                    const auto* change = reinterpret_cast<const NMLISTVIEW*>(hdr);
                    // Changes made during FillList are skipped. The row's checked flag is taken
                    // from the list after the change has happened.
                    if (filling || !(change->uChanged & LVIF_STATE)) return 0;
                    if (((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) && change->iItem >= 0 &&
                        change->iItem < static_cast<int>(editor.rows.size()))
                        editor.rows[change->iItem].checked = ListView_GetCheckState(list, change->iItem) != FALSE;
                    if ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) ListView1Change();
                    return 0;
                }
                case NM_DBLCLK:
                    // After the press has chosen the row under the pointer, or none.
                    ListView1Change();
                    // ListView1Change runs first so that editor.selected matches the row under the
                    // pointer. If no row is there, BeginEdit sees -1.
                    Guard([this] { TntBitBtn4Click(); });
                    return 0;
                case LVN_GETINFOTIPW: {
                    // The whole content of the row the pointer is on.
                    auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(const_cast<NMHDR*>(hdr));
                    if (tip->iItem >= 0 && tip->iItem < static_cast<int>(editor.rows.size()) && tip->cchTextMax > 0) {
                        const std::wstring whole = Utf8ToUtf16(editor.rows[tip->iItem].content);
                        // lstrcpynW cuts the text to cchTextMax characters, terminator included.
                        lstrcpynW(tip->pszText, whole.c_str(), tip->cchTextMax);
                    }
                    return 0;
                }
            }
        }
        // The check box column keeps its width.
        if ((hdr->code == HDN_BEGINTRACKW || hdr->code == HDN_DIVIDERDBLCLICKW) &&
            reinterpret_cast<const NMHEADERW*>(hdr)->iItem == colCheck)
            return TRUE;
        if (hdr->code == DTN_DATETIMECHANGE && (hdr->idFrom == IDC_TASK_DATE || hdr->idFrom == IDC_TASK_CLOCK)) {
            const int id = static_cast<int>(hdr->idFrom);
            // Both pickers send this notice. PickerChanged syncs the other picker unless filling
            // is set.
            Guard([this, id] { PickerChanged(id); });
        }
        return 0;
    }
};

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* w = win32::DialogObject<Window>(dialog, msg, lParam);
    switch (msg) {
        case WM_INITDIALOG:
            w->Init(dialog);
            // Init has already moved the focus to the list through ShowList, so the dialog manager
            // must not set it again.
            return FALSE;  // the focus is on the list
        case WM_COMMAND:
            if (w) w->Command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            if (w) {
                // Notify's result goes back through DWLP_MSGRESULT. This is how the
                // LVN_ITEMCHANGING veto and the check column's width lock take effect.
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT, w->Notify(reinterpret_cast<const NMHDR*>(lParam)));
                return TRUE;
            }
            break;
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Only the picture control is owner-drawn here: it gets a button-face background, then
            // the clock art drawn over it.
            if (d->CtlID != IDC_TASK_PICTURE) break;
            FillRect(d->hDC, &d->rcItem, GetSysColorBrush(COLOR_BTNFACE));
            win32::DrawArt(d->hDC, IDR_ART_CLOCK, d->rcItem);
            return TRUE;
        }
        case WM_CLOSE:
            // The close box goes through the same path as Esc.
            if (w) w->CloseByUser();
            return TRUE;
    }
    return FALSE;
}

}  // namespace

void RunTaskEditor(HWND owner, TaskEditorPorts ports) {
    // w lives on this stack frame for the whole modal loop, so the pointer handed to Proc stays
    // valid until RunModalDialog returns.
    Window w(std::move(ports));
    // A loop the program's end ended writes the rows and asks nothing.
    win32::RunModalDialog(L"TForm5", owner, Proc, reinterpret_cast<LPARAM>(&w),
                          {{}, [&w](win32::Closed) { w.CloseForExit(); }});
}

}  // namespace volten
