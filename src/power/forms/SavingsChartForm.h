#pragma once
// The "节能记录" window: the last 30 days or the last 12 months of the savings
// journal as bars stacked by cause (a bar's tip says its kWh and the money at
// the present rate), the same figures as a table that screen readers read,
// the totals per cause, and the export of every day as CSV.
#include <QDialog>
#include <QString>
#include <vector>

#include "config/Locale.h"
#include "power/SavingsChart.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace volten {

class SavingsChartView;

class SavingsChartForm : public QDialog {
public:
    SavingsChartForm(SavingsChart figures, double rate, LocaleConventions locale, QWidget* parent = nullptr);

    // The bars of the last 12 months instead of the last 30 days, or back.
    void ShowMonths(bool months);
    // Writes every day as CSV (UTF-8 with its byte order mark, which
    // spreadsheets take as the sign of UTF-8); false when it cannot.
    bool ExportCsv(const QString& path) const;
    // The tip of the bar under a point of the chart; empty between bars.
    QString TipAt(const QPoint& chartPoint) const;

    QPushButton* btnDays;
    QPushButton* btnMonths;
    QWidget* chart;  // the bars
    QTableWidget* table;
    QLabel* lblNote;
    QPushButton* btnExport;
    QPushButton* btnClose;

private:
    void Fill();

    SavingsChartView* view_;
    SavingsChart chart_;
    double rate_;
    LocaleConventions locale_;
    std::vector<ChartBar> bars_;
};

// The entry on the dashboard: a fresh window over owner, shown modally.
void RunSavingsChart(QWidget* owner, SavingsChart chart, double rate, const LocaleConventions& locale);

}  // namespace volten
