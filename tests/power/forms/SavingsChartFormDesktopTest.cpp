// The "节能记录" window on a real X server (Xvfb): the bars are painted in
// their causes' colours where the tip finds them, and Esc closes the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "power/forms/SavingsChartForm.h"
#include "support/DesktopSession.h"
#include "support/TempDir.h"

namespace volten {
namespace {

TEST(SavingsChartFormDesktop, TheBarsArePaintedWhereTheirTipsAreAndEscCloses) {
    test::Xvfb x("1024x768x24");
    ::setenv("DISPLAY", x.DisplayName().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "savings_chart_form_desktop_tests";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    test::TempDir dir;
    const std::int64_t today = DaysFromCivil(2026, 12, 13);
    test::WriteFile(dir.File("Savings.journal"), FormatJournalLine({today, SavingCause::kMonitor, 1.5}) + "\n");
    SavingsJournal journal(dir.File("Savings.journal"));
    journal.Open(today);
    SavingsChartForm form(SavingsChart(journal.Days(), today), 0.6, LocaleConventions::ZhCn());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Today's bar, all of it saved by the monitor, in the monitor's green.
    const QPoint atToday(form.chart->width() - 12, form.chart->height() - 30);
    EXPECT_EQ(form.TipAt(atToday), QString::fromUtf8("12-13：1.5000 千瓦时，约 0.90 元"));
    const QImage picture = form.chart->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(atToday)), QColor(0x2e, 0x8b, 0x57));
    // Yesterday saved nothing: no bar there.
    const QPoint atYesterday(atToday.x() - form.chart->width() / 31, atToday.y());
    EXPECT_EQ(QColor(picture.pixel(atYesterday)), QColor(Qt::white));

    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace volten
