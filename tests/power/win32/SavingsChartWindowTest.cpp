// The "节能记录" window as a Win32 dialog under Wine: opened over a real
// journal file in a temporary folder, read as a screen reader and a user
// read it, its CSV exported through the common Save dialog, closed each way
// it closes.
#include <gtest/gtest.h>

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <functional>
#include <string>
#include <vector>

#include "config/Locale.h"
#include "config/Utf16.h"
#include "power/SavingsChartCases.h"
#include "power/win32/SavingsChartWindow.h"
#include "power/win32/SavingsChartWindowIds.h"
#include "support/DialogDriver.h"
#include "support/TempDir.h"

namespace volten {
namespace {

using test::DialogDriver;

// Writes the shared fixture journal into a fresh temporary folder and opens it for the cases'
// today, so every test sees the same days and months.
struct Fixture {
    test::TempDir dir;
    // journal is declared after dir, so the folder exists before the file path is taken from it.
    SavingsJournal journal{dir.File(SavingsJournal::kFileName)};
    Fixture() {
        test::WriteFile(journal.Path(), test::SavingsFixtureJournal());
        journal.Open(test::SavingsToday());
    }
    // The driver is built from the steps before the window runs. Each step receives the dialog
    // that is open at its turn, which is how the export test's second step gets the Save dialog.
    // Once RunSavingsChart has returned, Done() checks that the steps were used up.
    void Run(std::vector<DialogDriver::Step> steps) {
        DialogDriver driver(std::move(steps));
        RunSavingsChart(nullptr, SavingsChart(journal.Days(), test::SavingsToday()), test::kSavingsRate,
                        LocaleConventions::ZhCn());
        EXPECT_TRUE(driver.Done());
    }
};

HWND Table(HWND d) {
    return GetDlgItem(d, IDC_RECORDS_TABLE);
}

// Reads one list-view cell by row and subitem into a 128-character UTF-16 buffer and returns it as
// UTF-8, so it compares with the cases' texts; longer texts come back cut.
std::string Cell(HWND d, int row, int column) {
    wchar_t text[128] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(Table(d), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return Utf16ToUtf8(text);
}

int Rows(HWND d) {
    return static_cast<int>(SendMessageW(Table(d), LVM_GETITEMCOUNT, 0, 0));
}

// The row count is asserted first so that no cell past the end is read; cells of the other view
// are skipped.
void CheckCells(HWND d, bool months) {
    ASSERT_EQ(Rows(d), months ? test::kSavingsMonthRows : test::kSavingsDayRows);
    for (const test::SavingsCell& c : test::kSavingsCells) {
        if (c.months != months) continue;
        EXPECT_EQ(Cell(d, c.row, c.column), c.text) << c.why;
    }
}

// The tool tip window the dialog made (a top-level window of this thread).
HWND TipsOf(HWND dialog) {
    struct Find {
        HWND owner, found;
    } find{dialog, nullptr};
    // Walks this thread's top-level windows. The callback returns FALSE to stop at the first tool
    // tip owned by the dialog, and found stays null when there is none.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Find*>(p);
            wchar_t cls[32] = {};
            GetClassNameW(w, cls, 32);
            // The owner check keeps a tool tip of another window on the thread from being taken.
            if (std::wstring(cls) != TOOLTIPS_CLASSW || GetWindow(w, GW_OWNER) != f->owner) return TRUE;
            f->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// The tool is named by the control's parent and the control's handle under TTF_IDISHWND, so only a
// tool registered with that handle as its id is found; wParam gives the buffer's 256 characters.
std::string ToolText(HWND tips, HWND control) {
    wchar_t text[256] = {};
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = GetParent(control);
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.uFlags = TTF_IDISHWND;
    ti.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    return Utf16ToUtf8(text);
}

// The first step checks the day view and presses Space on the months button; the second runs with
// the months shown and closes with Esc.
TEST(SavingsChartWindow, ShowsDaysAndMonthsAsAReportListWithTheTotals) {
    Fixture f;
    f.Run({[](HWND d) {
               wchar_t title[64] = {};
               GetWindowTextW(d, title, 64);
               EXPECT_EQ(std::wstring(title), L"节能记录");
               CheckCells(d, false);
               // The column headers name the causes in their units.
               wchar_t header[64] = {};
               LVCOLUMNW column{};
               column.mask = LVCF_TEXT;
               column.pszText = header;
               column.cchTextMax = 64;
               // Column 1's header names the monitor cause and its unit.
               SendMessageW(Table(d), LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
               EXPECT_EQ(Utf16ToUtf8(header), "关闭显示器（千瓦时）");
               // The chart control's own text carries the view and its total, 1.5000 kWh over
               // thirty days against 3.5000 over twelve months, so the chart has words as well as
               // bars.
               EXPECT_EQ(test::Text(d, IDC_RECORDS_CHART), "最近30天每天的节能量，按原因分段：共 1.5000 千瓦时");
               EXPECT_EQ(test::Text(d, IDC_RECORDS_NOTE), SavingsChart::kEstimateNote);
               // Twelve months, by keyboard.
               test::Focus(d, IDC_RECORDS_MONTHS);
               test::Key(VK_SPACE);
           },
           [](HWND d) {
               CheckCells(d, true);
               EXPECT_EQ(test::Text(d, IDC_RECORDS_CHART), "最近12个月每月的节能量，按原因分段：共 3.5000 千瓦时");
               EXPECT_EQ(IsDlgButtonChecked(d, IDC_RECORDS_MONTHS), BST_CHECKED);
               test::Key(VK_ESCAPE);
           }});
}

// Focus starts on the days button and Enter means IDOK. Tab runs through the six stops in the
// listed order, each stop must carry a name, and the chart and table have labels of their own.
TEST(SavingsChartWindow, EveryControlIsAKeyboardStopWithAName) {
    Fixture f;
    f.Run({[](HWND d) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_RECORDS_DAYS)) << "the focus starts on the first view";
        EXPECT_EQ(LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0)), IDOK);
        // The arrow keys move between the two views; Tab goes on to the rest.
        const std::vector<int> order = test::TabOrder(d, IDC_RECORDS_DAYS);
        EXPECT_EQ(order, (std::vector<int>{IDC_RECORDS_DAYS, IDC_RECORDS_CHART, IDC_RECORDS_TABLE, IDC_RECORDS_NOTE,
                                           IDC_RECORDS_EXPORT, IDOK}));
        for (int id : order) test::ExpectNamed(d, id);
        EXPECT_EQ(test::Text(d, IDC_RECORDS_CHART_LABEL), "节能记录图：");
        EXPECT_EQ(test::Text(d, IDC_RECORDS_TABLE_LABEL), "节能记录表：");
        test::CloseBox(d);
    }});
}

// Today's bar, painted in the monitor's colour where its tip says so.
TEST(SavingsChartWindow, PaintsTheBarsInTheCausesColoursWithTheirTips) {
    Fixture f;
    f.Run({[](HWND d) {
        HWND chart = GetDlgItem(d, IDC_RECORDS_CHART);
        RECT r{};
        GetClientRect(chart, &r);
        const POINT at{r.right - 12, r.bottom - 30};
        // The chart is redrawn at once so that pixels read from its DC show the painted bars. The
        // sample point, 12 pixels in from the right and 30 up from the bottom, lies inside today's
        // bar, and the middle of the chart is a day without savings.
        RedrawWindow(chart, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = GetDC(chart);
        const COLORREF bar = GetPixel(dc, at.x, at.y);
        const COLORREF between = GetPixel(dc, r.right / 2, r.bottom - 30);
        ReleaseDC(chart, dc);
        const SavingsChart::Rgb monitor = SavingsChart::kCauseColors[static_cast<size_t>(SavingCause::kMonitor)];
        EXPECT_EQ(bar, RGB(monitor.r, monitor.g, monitor.b));
        EXPECT_EQ(between, RGB(255, 255, 255)) << "a day without savings has no bar";

        // The mouse move is sent straight to the chart. The tip then holds the last bar's text,
        // and a move to (2, 2), outside every bar, empties it.
        SendMessageW(chart, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        HWND tips = TipsOf(d);
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(ToolText(tips, chart), test::kSavingsLastBarTip);
        SendMessageW(chart, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(ToolText(tips, chart), "") << "no tip outside the bars";
        test::Click(d, IDOK);
    }});
}

// Every way it closes, the program's end included (the end is passed on to
// the loops below).
TEST(SavingsChartWindow, ClosesEveryWay) {
    // Each way runs on a fresh fixture; programEnds says whether test::TakeQuit must report a quit
    // after the window is gone.
    struct Way {
        const char* name;
        std::function<void(HWND)> close;
        bool programEnds;
    };
    const Way ways[] = {
        {"Esc", [](HWND) { test::Key(VK_ESCAPE); }, false},
        {"close box", [](HWND d) { test::CloseBox(d); }, false},
        {"关闭", [](HWND d) { test::Click(d, IDOK); }, false},
        {"program end", [](HWND) { PostQuitMessage(0); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Fixture f;
        f.Run({way.close});
        // After every way no dialog is left active.
        EXPECT_EQ(DialogDriver::ActiveDialog(), nullptr);
        EXPECT_EQ(test::TakeQuit(), way.programEnds);
    }
}

// Three steps: click Export on the records window; fill the Save dialog's focused name field with
// the full path and press OK; back on the records window, read the file. records is captured by
// reference so the later steps can tell the Save dialog from it.
TEST(SavingsChartWindow, ExportsEveryDayAsCsvThroughTheSaveDialog) {
    Fixture f;
    const std::string out = f.dir.File("导出.csv");
    HWND records = nullptr;
    f.Run({[&](HWND d) {
               records = d;
               test::Click(d, IDC_RECORDS_EXPORT);
           },
           [&](HWND save) {
               ASSERT_NE(save, records) << "the Save dialog is open";
               // The file name field has the focus, with the suggested name.
               EXPECT_EQ(test::Text(save, GetDlgCtrlID(GetFocus())), "节能记录.csv");
               // The path goes in as a wide string, Chinese file name included.
               SetWindowTextW(GetFocus(), WidePath(out).c_str());
               test::Click(save, IDOK);
           },
           [&](HWND d) {
               ASSERT_EQ(d, records);
               test::Key(VK_ESCAPE);
               const std::string csv = test::ReadFile(out);
               ASSERT_GE(csv.size(), 3u) << "nothing written";
               // The file starts with the UTF-8 byte order mark, followed by exactly the chart's
               // CSV for the same journal and day.
               EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
               EXPECT_EQ(csv.substr(3), SavingsChart(f.journal.Days(), test::SavingsToday()).Csv());
               EXPECT_NE(csv.find(test::kSavingsCsvToday), std::string::npos) << csv;
           }});
}

}  // namespace
}  // namespace volten
