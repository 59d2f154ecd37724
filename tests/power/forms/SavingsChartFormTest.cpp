// The "节能记录" window on Qt's offscreen platform, over a fixture journal.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <clocale>
#include <cstdlib>

#include "power/SavingsChartCases.h"
#include "power/forms/SavingsChartForm.h"
#include "support/OffscreenApp.h"
#include "support/TempDir.h"

namespace volten {
namespace {

TEST(SavingsChartForm, ShowsDaysOrMonthsAsATableReadByScreenReadersAndExportsCsv) {
    test::OffscreenApp();
    if (const char* want = std::getenv("VOLTEN_TEST_LOCALE"))
        ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), want) << want << " is not generated";
    test::TempDir dir;
    const std::int64_t today = test::SavingsToday();
    test::WriteFile(dir.File("Savings.journal"), test::SavingsFixtureJournal());
    SavingsJournal journal(dir.File("Savings.journal"));
    journal.Open(today);
    SavingsChartForm form(SavingsChart(journal.Days(), today), test::kSavingsRate, LocaleConventions::ZhCn());
    form.show();
    EXPECT_EQ(form.table->accessibleName(), QString::fromUtf8("节能记录表"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.table)->role(), QAccessible::Table);

    // Thirty days and the totals, then twelve months by keyboard.
    for (bool months : {false, true}) {
        if (months) {
            form.btnMonths->setFocus(Qt::TabFocusReason);
            QTest::keyClick(form.btnMonths, Qt::Key_Space);
        }
        ASSERT_EQ(form.table->rowCount(), months ? test::kSavingsMonthRows : test::kSavingsDayRows);
        for (const test::SavingsCell& c : test::kSavingsCells) {
            if (c.months != months) continue;
            EXPECT_EQ(form.table->item(c.row, c.column)->text(), QString::fromUtf8(c.text)) << c.why;
        }
        if (!months) {
            // The tip of the last bar, found where it is drawn.
            const QString tip = form.TipAt(QPoint(form.chart->width() - 12, form.chart->height() - 30));
            EXPECT_EQ(tip, QString::fromUtf8(test::kSavingsLastBarTip));
        }
    }

    ASSERT_TRUE(form.ExportCsv(QString::fromStdString(dir.File("out.csv"))));
    const std::string csv = test::ReadFile(dir.File("out.csv"));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(csv.substr(3), SavingsChart(journal.Days(), today).Csv());
    // Points, whatever the process's locale (CTest runs this once more under a decimal-comma one).
    EXPECT_NE(csv.find(test::kSavingsCsvToday), std::string::npos) << csv;
    EXPECT_EQ(FormatJournalLine({today, SavingCause::kMonitor, 1.5}).substr(0, 30), "2026-12-13 monitor 1.500000000");
    EXPECT_FALSE(form.ExportCsv(QString::fromStdString(dir.File("missing/out.csv"))));
}

}  // namespace
}  // namespace volten
