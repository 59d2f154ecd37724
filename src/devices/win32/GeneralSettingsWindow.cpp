/*
 * Runs the general settings dialog as a Win32 modal dialog whose controls feed GeneralSettings.
 * ShowGeneralSettings builds the rules, runs FormCreate and hands a Window to RunModalDialog. Proc
 * finds that Window for each message and routes setup, commands, price-arrow notifications and
 * closing to it. Window copies the rules' values into the controls once in Init, then pushes each
 * edit or click back into the rules and rewrites dependent text such as the total label. The
 * filling flag is the shared state that keeps the program's own text writes from being read back
 * as user edits.
 */
#include "devices/win32/GeneralSettingsWindow.h"

#include <commctrl.h>

#include <exception>

#include "devices/win32/GeneralSettingsWindowIds.h"
#include "ui/win32/DialogText.h"
#include "ui/win32/ModalDialog.h"

namespace volten {
namespace {

constexpr int kClientWidth = 424, kClientHeight = 518;
constexpr int kTipShowForMs = 5000;

// Holds only references, so it must not outlive the rules, locale and showError it was built from;
// ShowGeneralSettings keeps all of them alive across the modal run.
struct Window {
    GeneralSettings& rules;
    const LocaleConventions& locale;
    const std::function<void(const std::string&)>& showError;
    HWND dialog = nullptr;
    HWND tips = nullptr;
    // True only inside SetText, while an edit's EN_CHANGE comes from the program rather than the
    // user.
    bool filling = false;

    // Only std::exception is caught; the dialog stays open afterwards, and without a showError the
    // message is dropped.
    void Guard(const std::function<void()>& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            if (showError) showError(e.what());
        }
    }

    // Setting an edit's text raises EN_CHANGE at once, and the flag makes Command skip it, so
    // rewriting a box does not call RatingChanged or RateChange again.
    void SetText(int id, const std::string& text) {
        filling = true;
        win32::SetItemText(dialog, id, text);
        filling = false;
    }

    void Init(HWND d) {
        dialog = d;
        win32::LayOutDialog(dialog, kClientWidth, kClientHeight);
        tips = win32::CreateTips(dialog, 500, kTipShowForMs);
        win32::SetTicked(dialog, IDC_GENERAL_AUTORUN, rules.chbAutoRun);
        win32::SetTicked(dialog, IDC_GENERAL_NOSPLASH, rules.chbNoSplash);
        SetText(IDC_GENERAL_PRICE, GeneralSettings::RateText(rules.rate, locale));
        // The arrows step the price by hand (UDN_DELTAPOS); the range only sets their direction.
        SendDlgItemMessageW(dialog, IDC_GENERAL_PRICE_SPIN, UDM_SETRANGE32, 0, 1000);
        const std::string* names[] = {&rules.lblCPU,     &rules.lblMainboard, &rules.lblMonitor,
                                      &rules.lblDisplay, &rules.lblDiskDrive, &rules.lblCDROMDrive};
        // The bound of 6 must match the six entries of names.
        for (int i = 0; i < 6; ++i) {
            win32::SetItemText(dialog, IDC_GENERAL_NAME + i, *names[i]);
            // A name too long for its line shows whole in its tip.
            win32::SetTip(tips, GetDlgItem(dialog, IDC_GENERAL_NAME + i), *names[i]);
        }
        for (int i = 0; i < GeneralSettings::kRatingCount; ++i) {
            // At most three characters, so a box holds numbers up to 999; the rules decide what a
            // typed value becomes.
            SendDlgItemMessageW(dialog, IDC_GENERAL_RATING + i, EM_LIMITTEXT, 3, 0);
            SendDlgItemMessageW(dialog, IDC_GENERAL_RATING_SPIN + i, UDM_SETRANGE32, GeneralSettings::kRatingMin,
                                GeneralSettings::kRatingMax);
            // Written through SetText so the EN_CHANGE it raises does not reach SpinEditCPUChange
            // during setup.
            SetText(IDC_GENERAL_RATING + i, std::to_string(rules.ratings[i]));
        }
        win32::SetItemText(dialog, IDC_GENERAL_TOTAL, rules.lblPower);
        for (int kind = 0; kind < kDeviceKindCount; ++kind) {
            HWND box = GetDlgItem(dialog, IDC_GENERAL_DEVICE + kind);
            win32::SetTicked(dialog, IDC_GENERAL_DEVICE + kind, rules.deviceBoxes.ticked[kind]);
            // Greyed until a device the user may switch is found; the tip says why.
            EnableWindow(box, rules.deviceBoxes.enabled[kind]);
            win32::SetTip(tips, box, GreyedBoxTip(rules.deviceBoxes.why[kind]));
        }
    }

    void RatingChanged(int index) {
        const int id = IDC_GENERAL_RATING + index;
        // The typed text reaches the rules on every keystroke, and the total label is refreshed
        // from rules.lblPower after each change.
        rules.SpinEditCPUChange(index, GeneralSettings::RatingFromText(win32::ItemText(dialog, id)));
        win32::SetItemText(dialog, IDC_GENERAL_TOTAL, rules.lblPower);
    }

    void PriceStep(int delta) {
        // iDelta is the signed step the arrows propose, positive for up given the 0 ... 1000
        // range; for example, a negative one asks RateChange for the rate lowered by that many
        // kRateSteps, and the box then shows whatever rate the rules kept.
        rules.RateChange(rules.rate + delta * GeneralSettings::kRateStep);
        SetText(IDC_GENERAL_PRICE, GeneralSettings::RateText(rules.rate, locale));
    }

    void Command(int id, int code) {
        // Ids map back to a row or a kind by subtracting the range's base, so the template's ids
        // must run consecutively from each base.
        if (id >= IDC_GENERAL_RATING && id < IDC_GENERAL_RATING + GeneralSettings::kRatingCount) {
            if (code == EN_CHANGE && !filling) RatingChanged(id - IDC_GENERAL_RATING);
            // Left: the box shows the value it stands for, within 1 ... 200.
            if (code == EN_KILLFOCUS) SetText(id, std::to_string(rules.ratings[id - IDC_GENERAL_RATING]));
        } else if (id == IDC_GENERAL_PRICE) {
            double value = 0;
            // Text that does not parse under the locale's conventions is ignored: the rate keeps
            // its last value until focus leaves and the box is rewritten from it.
            if (code == EN_CHANGE && !filling && TryStrToFloat(win32::ItemText(dialog, id), value, locale))
                rules.RateChange(value);
            if (code == EN_KILLFOCUS) SetText(id, GeneralSettings::RateText(rules.rate, locale));
        } else if (id >= IDC_GENERAL_DEVICE && id < IDC_GENERAL_DEVICE + kDeviceKindCount && code == BN_CLICKED) {
            const auto kind = static_cast<DeviceKind>(id - IDC_GENERAL_DEVICE);
            // The tick is read before Guard runs the handler, which takes it by reference.
            const bool ticked = win32::IsTicked(dialog, id);
            Guard([&] { rules.DeviceBoxClick(kind, ticked); });
        } else if (id == IDC_GENERAL_AUTORUN && code == BN_CLICKED) {
            const bool ticked = win32::IsTicked(dialog, id);
            Guard([&] { rules.chbAutoRunClick(ticked); });
        } else if (id == IDC_GENERAL_NOSPLASH && code == BN_CLICKED) {
            const bool ticked = win32::IsTicked(dialog, id);
            Guard([&] { rules.chbNoSplashClick(ticked); });
        } else if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) {
            // "确定" and Esc: the store follows however it closes; there is no cancel.
            win32::EndModalDialog(dialog);
        }
    }
};

// Every case but WM_INITDIALOG checks w before use; WM_INITDIALOG calls Init straight away.
INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* w = win32::DialogObject<Window>(dialog, msg, lParam);
    switch (msg) {
        case WM_INITDIALOG:
            w->Init(dialog);
            return TRUE;
        case WM_COMMAND:
            if (w) w->Command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY: {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            if (w && hdr->idFrom == IDC_GENERAL_PRICE_SPIN && hdr->code == UDN_DELTAPOS) {
                w->PriceStep(reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);  // the arrows' own position stays put
                return TRUE;
            }
            break;
        }
        // The close box ends the dialog through the same EndModalDialog call as 确定 and Esc.
        case WM_CLOSE:
            win32::EndModalDialog(dialog);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

void ShowGeneralSettings(HWND owner, GeneralSettingsPorts ports, const LocaleConventions& locale,
                         const std::function<void(const std::string&)>& showError) {
    // Built fresh on each opening, so the dialog shows what FormCreate read then; after a
    // FormCreate error the dialog still opens with whatever rules holds.
    GeneralSettings rules(ports);
    try {
        rules.FormCreate();
    } catch (const std::exception& e) {
        if (showError) showError(e.what());
    }
    // Aggregate initialisation fills the three references in order; dialog, tips and filling keep
    // their defaults until Init.
    Window w{rules, locale, showError};
    // Whether "确定", Esc, the close box or the program's end closed it.
    win32::RunModalDialog(L"TForm2", owner, Proc, reinterpret_cast<LPARAM>(&w),
                          {{}, [&](win32::Closed) { rules.TntFormClose(); }});
}

}  // namespace volten
