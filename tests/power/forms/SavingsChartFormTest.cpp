// The "节能记录" window on Qt's offscreen platform, over a fixture journal.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <clocale>
#include <cstdlib>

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
    const std::int64_t today = DaysFromCivil(2026, 12, 13);
    test::WriteFile(dir.File("Savings.journal"), FormatJournalLine({today, SavingCause::kMonitor, 1.5}) + "\n" +
                                                     FormatJournalLine({today - 40, SavingCause::kSleep, 2}) + "\n");
    SavingsJournal journal(dir.File("Savings.journal"));
    journal.Open(today);
    SavingsChartForm form(SavingsChart(journal.Days(), today), 0.6, LocaleConventions::ZhCn());
    form.show();

    // Thirty days and the totals; today's row last before them.
    ASSERT_EQ(form.table->rowCount(), 31);
    EXPECT_EQ(form.table->item(29, 0)->text(), "12-13");
    EXPECT_EQ(form.table->item(29, 1)->text(), "1.5000");
    EXPECT_EQ(form.table->item(29, 7)->text(), "0.90") << "the money at the rate";
    EXPECT_EQ(form.table->item(30, 4)->text(), "2.0000") << "the totals hold every day";
    EXPECT_EQ(form.table->accessibleName(), QString::fromUtf8("节能记录表"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form.table)->role(), QAccessible::Table);

    // The tip of the last bar, found where it is drawn.
    const QString tip = form.TipAt(QPoint(form.chart->width() - 12, form.chart->height() - 30));
    EXPECT_EQ(tip, QString::fromUtf8("12-13：1.5000 千瓦时，约 0.90 元"));

    // Twelve months, by keyboard.
    form.btnMonths->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.btnMonths, Qt::Key_Space);
    ASSERT_EQ(form.table->rowCount(), 13);
    EXPECT_EQ(form.table->item(11, 0)->text(), "2026-12");
    EXPECT_EQ(form.table->item(10, 4)->text(), "2.0000");

    ASSERT_TRUE(form.ExportCsv(QString::fromStdString(dir.File("out.csv"))));
    const std::string csv = test::ReadFile(dir.File("out.csv"));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(csv.substr(3), SavingsChart(journal.Days(), today).Csv());
    // Points, whatever the process's locale (CTest runs this once more under a decimal-comma one).
    EXPECT_NE(csv.find("2026-12-13,1.500000,0.000000,0.000000,0.000000,0.000000,1.500000\r\n"), std::string::npos)
        << csv;
    EXPECT_EQ(FormatJournalLine({today, SavingCause::kMonitor, 1.5}).substr(0, 30), "2026-12-13 monitor 1.500000000");
    EXPECT_FALSE(form.ExportCsv(QString::fromStdString(dir.File("missing/out.csv"))));
}

}  // namespace
}  // namespace volten
