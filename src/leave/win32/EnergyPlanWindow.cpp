/*
 * The Win32 energy plan dialog, over EnergyPlanDialog as its rules. Proc routes the dialog's
 * messages to a Window that lives on RunEnergyPlanDialog's stack. Init fills and places the
 * controls, hooks the rules' changed to Refresh and runs the rules' FormCreate. Command passes
 * each user change to the rules, whose changed call makes Refresh write their values back; the
 * refreshing flag stops those writes from echoing to the rules. Every close goes through Store,
 * and the modal loop's end stores silently when nothing was stored.
 */
#include "leave/win32/EnergyPlanWindow.h"

#include <commctrl.h>
#include <commdlg.h>

#include <exception>
#include <string>
#include <vector>

#include "config/Utf16.h"
#include "leave/win32/EnergyPlanWindowIds.h"
#include "ui/win32/DialogPrompts.h"
#include "ui/win32/DialogText.h"
#include "ui/win32/ModalDialog.h"

namespace volten {
namespace {

constexpr int kClientWidth = 482, kClientHeight = 470;
// Milliseconds a tip stays up.
constexpr int kHintDisplayMs = 60000;

const char* const kPlanItems[] = {"高 -- 高效节能方案", "中 -- 中等节能方案", "低 -- 较低节能方案",
                                  "自 -- 用户自定义方案"};

const char* const kModeHints[] = {
    "待机是一种省电模式，系统将机器的硬盘、显示器等外部设备停止工作，而CPU、内存仍然工作，等待用户随时唤醒。",
    "休眠是一种十分省电又省设备的模式，它将内存中的数据保存于硬盘中，并使计算机停止工作，当再次使用时只需按开关机键，"
    "机器将会快速恢复到您的执行休眠时的状态。因此休眠不会造成用户数据丢失。",
    "如果当前用户没有尚未保存的数据，则软件正常关闭计算机；若用户有未保存的数据，关机操作将中止执行，因此安全关机一般也"
    "不会造成数据丢失。",
    "无论用户当前有无未保存的数据，软件都会强制关机，因此有可能会造成数据丢失。",
};

// A spin box's text as a whole number; 0 when it is not one.
int TypedValue(HWND dialog, int id) {
    const std::string text = win32::ItemText(dialog, id);
    // Worked example: "" gives 0, and any text longer than nine characters gives kSpinMax unread;
    // nine digits at most keep value within an int.
    if (text.empty() || text.size() > 9) return text.empty() ? 0 : EnergyPlanDialog::kSpinMax;
    int value = 0;
    for (char c : text) {
        // Any non-digit, a sign included, makes the whole text 0: "1a" gives 0, "12" gives 1, then
        // 12.
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Window {
    Window(EnergyPlanPorts ports)
        : prompts(ports.prompts), rules(ports.leave, ports.settings, ports.devices, ports.power) {}

    win32::DialogPrompts prompts;
    EnergyPlanDialog rules;
    HWND dialog = nullptr;
    HWND tips = nullptr;
    int confirmedPlan = -1;
    // True while the dialog writes its own controls, so their EN_CHANGE is not taken for typing.
    bool refreshing = false;

    void Refresh() {
        refreshing = true;
        // A text the rules read as their value stays as the user typed it.
        if (TypedValue(dialog, IDC_PLAN_LEAVE_TIME) != rules.SpinEdit1)
            SetDlgItemInt(dialog, IDC_PLAN_LEAVE_TIME, static_cast<UINT>(rules.SpinEdit1), FALSE);
        if (TypedValue(dialog, IDC_PLAN_CLOSE_TIME) != rules.SpinEdit2)
            SetDlgItemInt(dialog, IDC_PLAN_CLOSE_TIME, static_cast<UINT>(rules.SpinEdit2), FALSE);
        for (int i = 0; i < kPlanDialogBoxCount; ++i) {
            win32::SetTicked(dialog, IDC_PLAN_BOX + i, rules.boxes[i]);
            HWND box = GetDlgItem(dialog, IDC_PLAN_BOX + i);
            EnableWindow(box, rules.boxEnabled[i]);
            // Each box's tip comes from the rules and may change with them.
            win32::SetTip(tips, box, rules.boxTip[i]);
        }
        EnableWindow(GetDlgItem(dialog, IDC_PLAN_MODE + 0), rules.rbStandbyEnabled);
        EnableWindow(GetDlgItem(dialog, IDC_PLAN_MODE + 1), rules.rbSleepEnabled);
        // All four are set, so none is ticked when checkedMode is outside 0 to 3.
        for (int m = 0; m < 4; ++m) win32::SetTicked(dialog, IDC_PLAN_MODE + m, rules.checkedMode == m);
        SendDlgItemMessageW(dialog, IDC_PLAN_LIST, CB_SETCURSEL, static_cast<WPARAM>(rules.TntComboBox1), 0);
        // The edit is only rewritten when it differs from the rules' text, so text it already
        // shows is not written over while the user types.
        if (win32::ItemText(dialog, IDC_PLAN_EXCLUDE) != rules.TntEdit1)
            win32::SetItemText(dialog, IDC_PLAN_EXCLUDE, rules.TntEdit1);
        refreshing = false;
    }

    // The store; false when the settings file refused it (report: the error shown).
    bool Store(bool report) {
        try {
            // btnOKClick answers the confirmed plan or throws; on a throw confirmedPlan keeps its
            // last value.
            confirmedPlan = rules.btnOKClick();
            return true;
        } catch (const std::exception& e) {
            if (report) prompts.ErrorBox(e.what());
            return false;
        }
    }

    // "确定", Esc and the close box: store, and close when it was stored.
    void CloseByUser() {
        // A refused store leaves the dialog open with what the user chose.
        if (Store(true)) win32::EndModalDialog(dialog);
    }

    // The spin box sits in the gap the full-width spaces leave in its label.
    void PlaceInGap(int labelId, int editId, int spinId) {
        // The first character and the five full-width spaces are measured to find the gap the edit
        // and its spin control fill.
        win32::PlaceInLabelGap(GetDlgItem(dialog, labelId), GetDlgItem(dialog, editId), L"\u82e5",
                               L"\u3000\u3000\u3000\u3000\u3000", GetDlgItem(dialog, spinId));
    }

    void Init(HWND d) {
        dialog = d;
        prompts.SetDialog(dialog);
        win32::LayOutDialog(dialog, kClientWidth, kClientHeight);
        tips = win32::CreateTips(dialog, 1, kHintDisplayMs);
        for (const char* item : kPlanItems)
            SendDlgItemMessageW(dialog, IDC_PLAN_LIST, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(Utf8ToUtf16(item).c_str()));
        // Typing is limited to three characters.
        for (int id : {IDC_PLAN_LEAVE_TIME, IDC_PLAN_CLOSE_TIME}) SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, 3, 0);
        for (int id : {IDC_PLAN_LEAVE_SPIN, IDC_PLAN_CLOSE_SPIN})
            SendDlgItemMessageW(dialog, id, UDM_SETRANGE32, EnergyPlanDialog::kSpinMin, EnergyPlanDialog::kSpinMax);
        PlaceInGap(IDC_PLAN_LEAVE_LABEL, IDC_PLAN_LEAVE_TIME, IDC_PLAN_LEAVE_SPIN);
        PlaceInGap(IDC_PLAN_CLOSE_LABEL, IDC_PLAN_CLOSE_TIME, IDC_PLAN_CLOSE_SPIN);
        for (int m = 0; m < 4; ++m) win32::SetTip(tips, GetDlgItem(dialog, IDC_PLAN_MODE + m), kModeHints[m]);
        // Hooked before FormCreate, so a change it reports already refreshes; the Refresh after it
        // fills the controls in any case.
        rules.changed = [this] { Refresh(); };
        rules.FormCreate();
        Refresh();
    }

    void Command(int id, int code) {
        if (id == IDC_PLAN_LIST && code == CBN_SELCHANGE) {
            const auto plan = static_cast<int>(SendDlgItemMessageW(dialog, IDC_PLAN_LIST, CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL answers a negative value when nothing is selected, which is skipped.
            if (plan >= 0) rules.TntComboBox1Change(plan);
        } else if ((id == IDC_PLAN_LEAVE_TIME || id == IDC_PLAN_CLOSE_TIME) && code == EN_CHANGE) {
            if (refreshing) return;
            // Every text counts as it is typed, also one that is no number yet.
            const int value = TypedValue(dialog, id);
            if (id == IDC_PLAN_LEAVE_TIME)
                rules.SetSpinEdit1(value);
            else
                rules.SetSpinEdit2(value);
        } else if ((id == IDC_PLAN_LEAVE_TIME || id == IDC_PLAN_CLOSE_TIME) && code == EN_KILLFOCUS) {
            // Left: the box shows the value it stands for (0 for an empty one).
            const int value = id == IDC_PLAN_LEAVE_TIME ? rules.SpinEdit1 : rules.SpinEdit2;
            if (win32::ItemText(dialog, id) != std::to_string(value)) {
                refreshing = true;
                // Example: an empty box with SpinEdit1 at 0 becomes "0", and "05" becomes "5";
                // refreshing keeps this write from reaching the rules.
                SetDlgItemInt(dialog, id, static_cast<UINT>(value), FALSE);
                refreshing = false;
            }
        } else if (id >= IDC_PLAN_BOX && id < IDC_PLAN_BOX + kPlanDialogBoxCount && code == BN_CLICKED) {
            // The box's state after the click is what the rules get.
            rules.SetBox(static_cast<PlanDialogBox>(id - IDC_PLAN_BOX), win32::IsTicked(dialog, id));
        } else if (id >= IDC_PLAN_MODE && id < IDC_PLAN_MODE + 4 && code == BN_CLICKED) {
            // Only the button that ends up ticked is reported as the chosen mode.
            if (win32::IsTicked(dialog, id)) rules.CheckMode(id - IDC_PLAN_MODE);
        } else if (id == IDC_PLAN_EXCLUDE && code == EN_CHANGE) {
            if (!refreshing) rules.SetTntEdit1(win32::ItemText(dialog, IDC_PLAN_EXCLUDE));
        } else if (id == IDC_PLAN_BROWSE && code == BN_CLICKED) {
            TntButton1Click();
        } else if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) {
            // Esc is no cancel (the dialog has none): it stores and closes as "确定" does.
            CloseByUser();
        }
    }

    void TntButton1Click() {
        // Room for long paths; nMaxFile counts wide characters.
        std::vector<wchar_t> file(MAX_PATH * 4, L'\0');
        // The filter list is pairs ended by an empty string: the string's own terminator adds the
        // final null after the explicit one.
        const std::wstring filter = Utf8ToUtf16("可执行文件(*.exe)") + L'\0' + L"*.exe" + L'\0';
        const std::wstring title = Utf8ToUtf16("打开");
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = dialog;
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(file.size());
        ofn.lpstrTitle = title.c_str();
        ofn.lpstrDefExt = L"exe";
        ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
                    OFN_NOCHANGEDIR;
        // Cancel or failure answers zero, and nothing is appended.
        if (!GetOpenFileNameW(&ofn)) return;
        // The file name without its folder.
        rules.AppendProgram(Utf16ToUtf8(file.data() + ofn.nFileOffset));
    }
};

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* w = win32::DialogObject<Window>(dialog, msg, lParam);
    switch (msg) {
        case WM_INITDIALOG:
            w->Init(dialog);
            return TRUE;  // the focus to the first control: the plan list
        case WM_COMMAND:
            if (w) w->Command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_CLOSE:  // the close box and the window menu: like "确定"
            if (w) w->CloseByUser();
            return TRUE;
        case WM_DESTROY:
            // The rules no longer call Refresh on a window that is being destroyed.
            if (w) w->rules.changed = nullptr;
            break;
    }
    // Unhandled messages answer FALSE so the default dialog handling acts on them.
    return FALSE;
}

}  // namespace

int RunEnergyPlanDialog(HWND owner, EnergyPlanPorts ports, int currentPlan) {
    // Outlives the modal loop, so the close handler and the return read it safely after the window
    // is gone.
    Window w(ports);
    // A loop the program's end ended stores what the user chose after it, and
    // nobody is left to read an error.
    win32::RunModalDialog(L"TForm4", owner, Proc, reinterpret_cast<LPARAM>(&w), {{}, [&w](win32::Closed) {
                                                                                     if (w.confirmedPlan < 0)
                                                                                         w.Store(false);
                                                                                 }});
    // currentPlan when no store succeeded.
    return w.confirmedPlan >= 0 ? w.confirmedPlan : currentPlan;
}

}  // namespace volten
