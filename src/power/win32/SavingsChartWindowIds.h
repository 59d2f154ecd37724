#pragma once
// The control ids of the "节能记录" window's template (SavingsChartWindow.rc).
#define IDC_RECORDS_DAYS 1101
#define IDC_RECORDS_MONTHS 1102
#define IDC_RECORDS_CHART_LABEL 1103
#define IDC_RECORDS_CHART 1104
#define IDC_RECORDS_TABLE_LABEL 1105
#define IDC_RECORDS_TABLE 1106
#define IDC_RECORDS_NOTE 1107
#define IDC_RECORDS_EXPORT 1108
#define IDC_RECORDS_NOTE_LABEL 1109
