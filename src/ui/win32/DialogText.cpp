/*
 * Helpers the Win32 dialogs share: common control setup, a per-dialog font, UTF-8 text in and out
 * of controls and check boxes, pixel layout and tool tips. LayOutDialog fixes the order used at
 * start: PlaceInPixels first, while the template's font still sets the dialog units, then
 * ApplyDialogFont, then SetClientSize. The font is kept as a window property of the dialog, so a
 * later call replaces it. Tips are keyed by each control's HWND, the same way in SetTip and
 * TipText.
 */
#include "ui/win32/DialogText.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "config/Utf16.h"

namespace volten::win32 {
namespace {

constexpr wchar_t kFontProperty[] = L"VoltenDialogFont";

BOOL CALLBACK SetFontOf(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    return TRUE;
}

TTTOOLINFOW ToolOf(HWND tips, HWND control) {
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = GetParent(tips) ? GetParent(tips) : GetAncestor(control, GA_ROOT);
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    // The control's HWND is the tool's id, and TTF_SUBCLASS lets the tip window see the control's
    // mouse messages itself.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    return ti;
}

}  // namespace

void InitDialogControls() {
    // A function-local static runs the registration once, however many dialogs call it.
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES | ICC_UPDOWN_CLASS |
                                                 ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

void ApplyDialogFont(HWND dialog) {
    const bool chinese = LANGIDFROMLCID(GetSystemDefaultLCID()) == 0x0804;
    HDC dc = GetDC(dialog);
    const int points = chinese ? 9 : 8;
    // A negative height asks for character height: 9 points at 96 dpi give -MulDiv(9, 96, 72) =
    // -12 pixels.
    const int height = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(dialog, dc);
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             chinese ? L"\u5b8b\u4f53" : L"Tahoma");
    if (!font) return;
    // The font goes with the dialog: the old one of an earlier call is freed.
    if (auto old = static_cast<HFONT>(GetPropW(dialog, kFontProperty))) DeleteObject(old);
    SetPropW(dialog, kFontProperty, font);
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // WM_SETFONT goes to every descendant control, and FALSE asks for no immediate redraw.
    EnumChildWindows(dialog, SetFontOf, reinterpret_cast<LPARAM>(font));
}

std::string ControlText(HWND control) {
    const int n = GetWindowTextLengthW(control);
    std::vector<wchar_t> buf(static_cast<size_t>(n) + 1);
    // The count GetWindowTextW returns, not n, bounds the string, because the reported length can
    // exceed what is copied.
    const int got = GetWindowTextW(control, buf.data(), n + 1);
    return Utf16ToUtf8(std::wstring_view(buf.data(), static_cast<size_t>(got)));
}

std::string ItemText(HWND dialog, int id) {
    return ControlText(GetDlgItem(dialog, id));
}

void SetControlText(HWND control, const std::string& utf8) {
    SetWindowTextW(control, Utf8ToUtf16(utf8).c_str());
}

void SetItemText(HWND dialog, int id, const std::string& utf8) {
    SetControlText(GetDlgItem(dialog, id), utf8);
}

bool IsTicked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void SetTicked(HWND dialog, int id, bool ticked) {
    CheckDlgButton(dialog, id, ticked ? BST_CHECKED : BST_UNCHECKED);
}

void PlaceInPixels(HWND dialog) {
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    // A dialog whose units map to nothing is left as the template placed it.
    if (units.right <= 0 || units.bottom <= 0) return;
    // 4 horizontal units are 6 pixels, 8 vertical ones 12.
    const auto x = [&](LONG v) { return MulDiv(v, 6, units.right); };
    // Pixels are rescaled to 1.5 per unit: if 4 units measure 8 pixels here, a control at x 80 (40
    // units) moves to MulDiv(80, 6, 8) = 60.
    const auto y = [&](LONG v) { return MulDiv(v, 12, units.bottom); };
    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    for (HWND c : children) {
        RECT r{};
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        // A drop-down list's height is its list's, not the closed box's.
        if (lstrcmpiW(cls, L"ComboBox") == 0)
            SendMessageW(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        else
            GetWindowRect(c, &r);
        // Screen coordinates are turned into dialog client coordinates, the frame the move uses.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        MoveWindow(c, x(r.left), y(r.top), x(r.right) - x(r.left), y(r.bottom) - y(r.top), FALSE);
    }
}

void LayOutDialog(HWND dialog, int width, int height) {
    PlaceInPixels(dialog);
    ApplyDialogFont(dialog);
    SetClientSize(dialog, width, height);
}

void SetClientSize(HWND dialog, int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    // AdjustWindowRectEx grows the rectangle by the frame and caption of the dialog's styles, so
    // the outer size leaves exactly width x height inside.
    SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceInLabelGap(HWND label, HWND box, const wchar_t* lead, const wchar_t* gap, HWND arrows) {
    HWND dialog = GetParent(label);
    RECT lr{};
    GetWindowRect(label, &lr);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&lr), 2);
    HDC dc = GetDC(label);
    // The text is measured in the label's own font, so the gap matches what the label draws.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE leadSize{}, gapSize{};
    GetTextExtentPoint32W(dc, lead, static_cast<int>(wcslen(lead)), &leadSize);
    GetTextExtentPoint32W(dc, gap, static_cast<int>(wcslen(gap)), &gapSize);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    // The box is at least 6 pixels taller than the label and 8 taller than the text, centred on
    // the label: a 20 pixel label with 14 pixel text gives height 26, starting 3 pixels above the
    // label's top.
    const int height = std::max<int>(lr.bottom - lr.top + 6, leadSize.cy + 8);
    const int x = lr.left + leadSize.cx + 2, y = lr.top + (lr.bottom - lr.top - height) / 2;
    // The box is the gap's width less 4 pixels, never under 16.
    MoveWindow(box, x, y, std::max<int>(gapSize.cx - 4, 16), height, FALSE);
    // Attached first, so the arrows' rectangle read next is the one they have next to the box.
    if (arrows) SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(box), 0);
    RECT br{};
    GetWindowRect(arrows ? arrows : box, &br);
    RECT boxRect{};
    GetWindowRect(box, &boxRect);
    UnionRect(&br, &br, &boxRect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&br), 2);
    HRGN shape = CreateRectRgn(0, 0, lr.right - lr.left, lr.bottom - lr.top);
    // The hole is the box and arrows together, in the label's own coordinates, and the label's
    // region leaves it out.
    HRGN hole = CreateRectRgn(br.left - lr.left, br.top - lr.top, br.right - lr.left, br.bottom - lr.top);
    CombineRgn(shape, shape, hole, RGN_DIFF);
    DeleteObject(hole);
    SetWindowRgn(label, shape, FALSE);  // the label owns the region now
}

HWND CreateTips(HWND dialog, int showDelayMs, int showForMs) {
    HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!tips) return nullptr;
    SendMessageW(tips, TTM_SETDELAYTIME, TTDT_INITIAL, showDelayMs);
    SendMessageW(tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, showForMs);
    // Long hints wrap instead of running off the screen.
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 360);
    return tips;
}

void SetTip(HWND tips, HWND control, const std::string& utf8) {
    if (!tips || !control) return;
    TTTOOLINFOW ti = ToolOf(tips, control);
    // The query writes into ti, so the struct is built again before it is sent.
    const bool known = SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)) != FALSE;
    ti = ToolOf(tips, control);
    if (utf8.empty()) {
        // Empty text removes the tool; a control without a tool is left as it is.
        if (known) SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        return;
    }
    std::wstring text = Utf8ToUtf16(utf8);
    ti.lpszText = text.data();
    // A tip already there keeps its tool and changes its text.
    SendMessageW(tips, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

std::string TipText(HWND tips, HWND control) {
    if (!tips || !control) return "";
    TTTOOLINFOW ti = ToolOf(tips, control);
    if (!SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) return "";
    std::vector<wchar_t> buf(1024);
    ti.lpszText = buf.data();
    SendMessageW(tips, TTM_GETTEXTW, buf.size(), reinterpret_cast<LPARAM>(&ti));
    return Utf16ToUtf8(buf.data());
}

}  // namespace volten::win32
