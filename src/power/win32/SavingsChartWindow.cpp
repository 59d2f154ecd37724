/*
 * Win32 version of the records window, built from the "SavingsChartWindow" dialog template. A
 * Window on RunSavingsChart's stack holds the chart, rate, locale, current bars and the dialog's
 * handles. Its address is the dialog's init parameter, and Proc gets it back through
 * win32::DialogObject. The bars are a control of the VoltenSavingsChart class, whose ChartProc
 * finds the same Window through its parent dialog's DWLP_USER slot, paints from its bars and sets
 * tips as the mouse crosses them. Show is the one place the view changes: it reloads the bars,
 * sets the chart's summary text, resets the tip, repaints and refills the list view.
 */
#include "power/win32/SavingsChartWindow.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
// clang-format on

#include <algorithm>
#include <string>
#include <vector>

#include "config/Utf16.h"
#include "power/win32/SavingsChartWindowIds.h"
#include "ui/win32/DialogText.h"
#include "ui/win32/ModalDialog.h"

namespace volten {
namespace {

constexpr int kClientWidth = 600, kClientHeight = 552;
constexpr int kTipShowForMs = 10000;
constexpr wchar_t kChartClass[] = L"VoltenSavingsChart";

struct Window {
    Window(SavingsChart c, double r, LocaleConventions l) : chart(std::move(c)), rate(r), locale(std::move(l)) {}
    SavingsChart chart;
    double rate;
    LocaleConventions locale;
    bool months = false;
    std::vector<ChartBar> bars;
    HWND dialog = nullptr;
    HWND tips = nullptr;
    // -1 means the mouse is off the bars. Starting at -2 makes the first mouse move always differ,
    // so it sets the tip.
    int tipBar = -2;  // the bar whose tip is set; -2 for none yet

    HWND Item(int id) const { return GetDlgItem(dialog, id); }

    void Show(bool showMonths) {
        months = showMonths;
        CheckRadioButton(dialog, IDC_RECORDS_DAYS, IDC_RECORDS_MONTHS, months ? IDC_RECORDS_MONTHS : IDC_RECORDS_DAYS);
        bars = months ? chart.LastMonths() : chart.LastDays();
        // The summary becomes the chart control's window text, which is what a screen reader reads
        // for this custom control.
        win32::SetItemText(dialog, IDC_RECORDS_CHART, SavingsChart::Summary(months, bars, locale));
        // Reset so the next mouse move sets the tip from the new bars, even over the same bar
        // index.
        tipBar = -2;
        win32::SetTip(tips, Item(IDC_RECORDS_CHART), "");
        InvalidateRect(Item(IDC_RECORDS_CHART), nullptr, TRUE);
        FillTable();
    }

    void FillTable() {
        HWND list = Item(IDC_RECORDS_TABLE);
        // Redraw is off while rows are deleted and inserted, then turned back on and the list
        // invalidated once.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
        const auto rows = chart.TableRows(bars, rate, locale);
        const auto headers = SavingsChart::TableHeaders();
        // Each column as wide as its header or its widest cell.
        std::vector<int> widths(headers.size());
        const auto widen = [&](size_t c, const std::wstring& text) {
            const int w =
                static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
            // Adds 16 px of padding to each measured width.
            widths[c] = std::max(widths[c], w + 16);
        };
        for (size_t c = 0; c < headers.size(); ++c) widen(c, Utf8ToUtf16(headers[c]));
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size() && c < widths.size(); ++c) {
                std::wstring text = Utf8ToUtf16(rows[r][c]);
                widen(c, text);
                LVITEMW item{};
                item.mask = LVIF_TEXT;
                item.iItem = static_cast<int>(r);
                item.iSubItem = static_cast<int>(c);
                item.pszText = text.data();
                // Column 0 inserts row r and the other columns set that row's subitems. Because c
                // == 0 comes first in each row, the row exists before its subitems are set.
                SendMessageW(list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, c == 0 ? 0 : r,
                             reinterpret_cast<LPARAM>(&item));
            }
        // Replaces the fixed width of 80 that AddColumns set.
        for (size_t c = 0; c < widths.size(); ++c) SendMessageW(list, LVM_SETCOLUMNWIDTH, c, widths[c]);
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    }

    void Export() {
        // The buffer starts with the default file name and receives the chosen path, up to
        // MAX_PATH.
        wchar_t file[MAX_PATH] = L"节能记录.csv";
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = dialog;
        // The literal's own terminating null supplies the second null that ends the filter list.
        ofn.lpstrFilter = L"CSV (*.csv)\0*.csv\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = MAX_PATH;
        ofn.lpstrTitle = L"导出节能记录";
        ofn.lpstrDefExt = L"csv";
        // OFN_OVERWRITEPROMPT asks before replacing a file, and OFN_NOCHANGEDIR keeps the
        // process's current directory unchanged.
        ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
        // A cancel, or an error in the file dialog, returns zero and exports nothing.
        if (!GetSaveFileNameW(&ofn)) return;
        const std::string path = Utf16ToUtf8(file);
        if (!chart.ExportCsv(path))
            MessageBoxW(dialog, Utf8ToUtf16("无法写入 " + path).c_str(), L"节能记录", MB_OK | MB_ICONERROR);
    }
};

// The plot inside the chart's client area, as the Qt form lays it out.
RECT Plot(HWND chart) {
    RECT r{};
    GetClientRect(chart, &r);
    // Same margins as the Qt view; right and bottom are exclusive in a RECT.
    return {r.left + 44, r.top + 24, r.right - 8, r.bottom - 20};
}

Window* ChartOwner(HWND chart) {
    // ChartProc checks the result for null before using it.
    return reinterpret_cast<Window*>(GetWindowLongPtrW(GetParent(chart), DWLP_USER));
}

void Fill(HDC dc, const RECT& r, const SavingsChart::Rgb& c) {
    // A brush is created and deleted on each fill, so no brush outlives the call.
    HBRUSH brush = CreateSolidBrush(RGB(c.r, c.g, c.b));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void PaintChart(HWND hwnd, HDC dc, const Window& w) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // The whole client area is filled here, which is why WM_ERASEBKGND does no erasing.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Uses the dialog's font so the chart's text matches the other controls.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(w.dialog, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const RECT plot = Plot(hwnd);
    RECT axis{plot.left, plot.bottom, plot.right, plot.bottom + 1};
    Fill(dc, axis, {0xc0, 0xc0, 0xc0});
    const std::vector<ChartBar>& bars = w.bars;
    if (!bars.empty()) {
        double top = 0;
        for (const ChartBar& b : bars) top = std::max(top, b.Sum());
        if (top <= 0) top = 1;
        const double width = static_cast<double>(plot.right - plot.left) / static_cast<double>(bars.size());
        const double height = plot.bottom - plot.top;
        for (size_t i = 0; i < bars.size(); ++i) {
            double y = plot.bottom;
            // As in the Qt view, each bar covers 15% to 85% of its slot, cut to whole pixels.
            const int x = plot.left + static_cast<int>(i * width + width * 0.15);
            const int x2 = plot.left + static_cast<int>(i * width + width * 0.85);
            for (int c = 0; c < kSavingCauseCount; ++c) {
                const double h = bars[i].kwh[static_cast<size_t>(c)] / top * height;
                if (h <= 0) continue;
                // Both edges round to the nearest pixel from the running y, so stacked segments
                // touch without gaps or overlaps.
                RECT seg{x, static_cast<int>(y - h + 0.5), x2, static_cast<int>(y + 0.5)};
                Fill(dc, seg, SavingsChart::kCauseColors[static_cast<size_t>(c)]);
                y -= h;
            }
        }
        // Every fifth label, and the last, under the axis; the scale's top at the left.
        for (size_t i = 0; i < bars.size(); ++i) {
            // With 12 bars or fewer, as for the months, every label is drawn; only the 30 days
            // skip labels.
            if (i % 5 != 0 && i + 1 != bars.size() && bars.size() > 12) continue;
            const std::wstring label = Utf8ToUtf16(bars[i].label);
            // Each label box reaches 20 px past its slot on both sides, down to the client's
            // bottom, so a wider label still centres under its bar.
            RECT r{plot.left + static_cast<int>(i * width) - 20, plot.bottom + 2,
                   plot.left + static_cast<int>((i + 1) * width) + 20, client.bottom};
            DrawTextW(dc, label.c_str(), -1, &r, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
        const std::wstring scale = Utf8ToUtf16(FormatFloat("0.###", top, w.locale));
        RECT r{0, plot.top - 8, plot.left - 4, plot.top + 8};
        DrawTextW(dc, scale.c_str(), -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The legend.
    int lx = plot.left;
    for (int c = 0; c < kSavingCauseCount; ++c) {
        RECT swatch{lx, 5, lx + 10, 15};
        Fill(dc, swatch, SavingsChart::kCauseColors[static_cast<size_t>(c)]);
        const std::wstring name = Utf8ToUtf16(SavingCauseName(static_cast<SavingCause>(c)));
        SIZE size{};
        // The name's measured width decides where the next legend entry starts.
        GetTextExtentPoint32W(dc, name.c_str(), static_cast<int>(name.size()), &size);
        RECT text{lx + 14, 0, lx + 14 + size.cx, 20};
        DrawTextW(dc, name.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        lx += 14 + size.cx + 10;
    }
    // The focus rectangle shows only while the chart has focus. WM_SETFOCUS and WM_KILLFOCUS
    // repaint so it appears and disappears.
    if (GetFocus() == hwnd) {
        RECT focus = client;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
    // Restores the old font into the DC before painting ends.
    SelectObject(dc, oldFont);
}

// The bars: painted, a keyboard stop, their summary as the window's text.
LRESULT CALLBACK ChartProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = ChartOwner(hwnd);
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            // Without a Window there is nothing to draw, but the paint is still begun and ended so
            // the area is validated.
            if (w) PaintChart(hwnd, dc, *w);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Returning nonzero reports the background as erased; PaintChart fills it instead,
            // which avoids flicker between erase and paint.
            return 1;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case WM_LBUTTONDOWN:
            // A click gives the chart the focus, as Tab does.
            SetFocus(hwnd);
            return 0;
        case WM_MOUSEMOVE:
            if (w) {
                const RECT plot = Plot(hwnd);
                // Coordinates are signed 16-bit values, cast through short so positions left of or
                // above the control stay negative.
                const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
                // The vertical test is done here because SavingsChart::BarAt checks only x;
                // plot.bottom is exclusive.
                const int bar = y < plot.top || y >= plot.bottom
                                    ? -1
                                    : SavingsChart::BarAt(x, plot.left, plot.right - plot.left, w->bars.size());
                // The tip changes only when the bar under the mouse changes, not on every move.
                if (bar != w->tipBar) {
                    w->tipBar = bar;
                    win32::SetTip(w->tips, hwnd,
                                  bar < 0 ? std::string()
                                          : SavingsChart::Tip(w->bars[static_cast<size_t>(bar)], w->rate, w->locale));
                }
            }
            return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterChartClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // If the class is already registered, from an earlier window, there is nothing to do.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kChartClass, &wc)) return;
    // Repaints on any resize, because the plot's layout depends on the client size.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ChartProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kChartClass;
    RegisterClassExW(&wc);
}

void AddColumns(HWND list) {
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    const auto headers = SavingsChart::TableHeaders();
    for (size_t c = 0; c < headers.size(); ++c) {
        std::wstring text = Utf8ToUtf16(headers[c]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        // The date column is left-aligned and the figures are right-aligned.
        column.fmt = c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
        column.cx = 80;
        column.pszText = text.data();
        column.iSubItem = static_cast<int>(c);
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
}

INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* w = win32::DialogObject<Window>(dialog, msg, lParam);
    switch (msg) {
        case WM_INITDIALOG: {
            w->dialog = dialog;
            win32::LayOutDialog(dialog, kClientWidth, kClientHeight);
            // The tooltip control and the columns are created before Show, because Show sets a tip
            // and fills the list.
            w->tips = win32::CreateTips(dialog, 1, kTipShowForMs);
            AddColumns(w->Item(IDC_RECORDS_TABLE));
            win32::SetItemText(dialog, IDC_RECORDS_NOTE, SavingsChart::kEstimateNote);
            // Starts on the 30 days, as the Qt form does.
            w->Show(false);
            SetFocus(w->Item(IDC_RECORDS_DAYS));
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            // Commands that arrive while no Window is known go to the default handling.
            if (!w) break;
            switch (LOWORD(wParam)) {
                case IDC_RECORDS_DAYS:
                case IDC_RECORDS_MONTHS:
                    // Only BN_CLICKED switches views; other notifications from these buttons are
                    // consumed without effect.
                    if (HIWORD(wParam) == BN_CLICKED) w->Show(LOWORD(wParam) == IDC_RECORDS_MONTHS);
                    return TRUE;
                case IDC_RECORDS_EXPORT:
                    if (HIWORD(wParam) == BN_CLICKED) w->Export();
                    return TRUE;
                case IDOK:      // "关闭"
                case IDCANCEL:  // Esc
                    // The close button and Esc both end the dialog the same way.
                    win32::EndModalDialog(dialog);
                    return TRUE;
            }
            break;
        case WM_CLOSE:
            win32::EndModalDialog(dialog);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

void RunSavingsChart(HWND owner, SavingsChart chart, double rate, const LocaleConventions& locale) {
    win32::InitDialogControls();
    // The class is registered before the dialog is created, so the chart's class exists when the
    // dialog's controls are made.
    RegisterChartClass();
    // The Window lives on this stack frame for the whole modal run; Proc and ChartProc use its
    // address.
    Window w{std::move(chart), rate, locale};
    win32::RunModalDialog(L"SavingsChartWindow", owner, Proc, reinterpret_cast<LPARAM>(&w));
}

}  // namespace volten
