#pragma once
// The "节能记录" window as a Win32 dialog: a thin form over SavingsChart. The
// last 30 days or 12 months as bars stacked by cause (painted with GDI; a
// bar's tip gives kWh and money), the same figures in a report list with the
// totals per cause, and the export of every day as CSV through the common
// Save dialog. "关闭", Esc and the close box close it.
#include <windows.h>

#include "config/Locale.h"
#include "power/SavingsChart.h"

namespace volten {

// The "节能记录" entry on the dashboard: the window over owner, modal.
void RunSavingsChart(HWND owner, SavingsChart chart, double rate, const LocaleConventions& locale);

}  // namespace volten
