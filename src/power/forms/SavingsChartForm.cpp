/*
 * Qt form of the records window. Two checkable buttons choose days or months, SavingsChartView
 * paints the bars, a QTableWidget lists the same figures, and an export button writes the CSV.
 * ShowMonths is the one path that changes the view: it rebuilds bars_ from the chart, hands the
 * view pointers to bars_, rate_ and locale_, sets the chart's accessible description and refills
 * the table. The view owns none of that data and reads the form's members through those pointers
 * each time it paints or shows a tip.
 */
#include "power/forms/SavingsChartForm.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/Modal.h"
#include "ui/Text.h"

namespace volten {

namespace {

QColor CauseColor(int cause) {
    const SavingsChart::Rgb c = SavingsChart::kCauseColors[static_cast<size_t>(cause)];
    return QColor(c.r, c.g, c.b);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// The bars, drawn; a keyboard stop whose name and description say what it
// shows (the table beside it holds the figures).
class SavingsChartView : public QWidget {
public:
    explicit SavingsChartView(QWidget* parent) : QWidget(parent) {
        setMinimumSize(520, 220);
        // StrongFocus makes the chart a tab stop, so keyboard and screen-reader users reach its
        // name and description.
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QString::fromUtf8("节能记录图"));
    }
    void SetBars(const std::vector<ChartBar>* bars, double rate, const LocaleConventions* locale) {
        // The pointers must stay valid as long as the view can paint. The form passes its own
        // members, which live as long as the view does.
        bars_ = bars;
        rate_ = rate;
        locale_ = locale;
        update();
    }
    // The bar under x, or -1.
    int BarAt(const QPoint& p) const {
        // Plot().contains rejects points above or below the plot, which SavingsChart::BarAt does
        // not check because it looks only at x.
        if (!bars_ || !Plot().contains(p)) return -1;
        return SavingsChart::BarAt(p.x(), Plot().left(), Plot().width(), bars_->size());
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(e);
            const int i = BarAt(help->pos());
            if (i >= 0)
                QToolTip::showText(help->globalPos(), Q(SavingsChart::Tip((*bars_)[i], rate_, *locale_)), this);
            else
                QToolTip::hideText();
            // Tooltip events are always accepted here, so a point between or outside the bars
            // hides any tip instead of passing the event on.
            return true;
        }
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QRect plot = Plot();
        p.setPen(QColor(0xc0, 0xc0, 0xc0));
        p.drawLine(plot.bottomLeft(), plot.bottomRight());
        // The axis is drawn even with no bars. The form always sets locale_ together with bars_,
        // so it is set past this check.
        if (!bars_ || bars_->empty()) return;
        double top = 0;
        for (const ChartBar& b : *bars_) top = std::max(top, b.Sum());
        // When every bar is zero, top becomes 1, so heights come out as 0 instead of dividing by
        // zero.
        if (top <= 0) top = 1;
        const double w = plot.width() / static_cast<double>(bars_->size());
        p.setPen(Qt::NoPen);
        for (size_t i = 0; i < bars_->size(); ++i) {
            double y = plot.bottom();
            // Each bar is 70% of its slot, starting 15% in, so it is centred with a gap on both
            // sides.
            const double x = plot.left() + i * w + w * 0.15;
            for (int c = 0; c < kSavingCauseCount; ++c) {
                // Segments stack upward in cause order. Each height is the segment's share of the
                // tallest bar's sum, so the tallest bar fills the plot height.
                const double h = (*bars_)[i].kwh[c] / top * plot.height();
                if (h <= 0) continue;
                p.setBrush(CauseColor(c));
                p.drawRect(QRectF(x, y - h, w * 0.7, h));
                y -= h;
            }
        }
        // Every fifth label, and the last, under the axis; the scale's top at the left.
        p.setPen(palette().color(QPalette::WindowText));
        for (size_t i = 0; i < bars_->size(); ++i) {
            // With 12 bars or fewer, as for the months, every label is drawn; only the 30 days
            // skip labels, drawing bars 0, 5, …, 25 and 29.
            if (i % 5 != 0 && i + 1 != bars_->size() && bars_->size() > 12) continue;
            p.drawText(QRectF(plot.left() + i * w - 20, plot.bottom() + 2, w + 40, 16), Qt::AlignHCenter,
                       Q((*bars_)[i].label));
        }
        // The scale shows the tallest bar's sum with up to three decimals.
        p.drawText(QRect(0, plot.top() - 8, plot.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   Q(FormatFloat("0.###", top, *locale_)));
        // The legend.
        int lx = plot.left();
        for (int c = 0; c < kSavingCauseCount; ++c) {
            p.fillRect(QRect(lx, 4, 10, 10), CauseColor(c));
            const QString name = QString::fromUtf8(SavingCauseName(static_cast<SavingCause>(c)));
            p.drawText(QRect(lx + 14, 0, 90, 18), Qt::AlignLeft | Qt::AlignVCenter, name);
            // The next legend entry starts after the swatch, the name's measured width and a gap.
            lx += 18 + fontMetrics().horizontalAdvance(name) + 10;
        }
    }

private:
    // The margins leave 44 px at the left for the scale, 24 px at the top for the legend and 20 px
    // at the bottom for the labels. The Win32 window uses the same margins.
    QRect Plot() const { return rect().adjusted(44, 24, -8, -20); }

    const std::vector<ChartBar>* bars_ = nullptr;
    double rate_ = 0;
    const LocaleConventions* locale_ = nullptr;
};

SavingsChartForm::SavingsChartForm(SavingsChart figures, double rate, LocaleConventions locale, QWidget* parent)
    : QDialog(parent), chart_(std::move(figures)), rate_(rate), locale_(std::move(locale)) {
    setWindowTitle(QString::fromUtf8(SavingsChart::kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* views = new QHBoxLayout;
    btnDays = new QPushButton(QString::fromUtf8("最近30天(&D)"), this);
    btnMonths = new QPushButton(QString::fromUtf8("最近12个月(&M)"), this);
    // QButtonGroup is exclusive by default, so the two checkable buttons act as a pair: checking
    // one unchecks the other.
    auto* group = new QButtonGroup(this);
    for (QPushButton* b : {btnDays, btnMonths}) {
        b->setCheckable(true);
        group->addButton(b);
        views->addWidget(b);
    }
    views->addStretch();
    layout->addLayout(views);
    // chart and view_ point to the same widget. chart is the public QWidget handle, and view_ is
    // the typed pointer ShowMonths needs for SetBars.
    chart = view_ = new SavingsChartView(this);
    // The chart and the table both have stretch 1, so they share any extra height.
    layout->addWidget(chart, 1);
    table = new QTableWidget(this);
    table->setAccessibleName(QString::fromUtf8("节能记录表"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setMinimumHeight(180);
    layout->addWidget(table, 1);
    lblNote = new QLabel(QString::fromUtf8(SavingsChart::kEstimateNote), this);
    lblNote->setWordWrap(true);
    layout->addWidget(lblNote);
    auto* buttons = new QHBoxLayout;
    btnExport = new QPushButton(QString::fromUtf8("导出CSV(&E)..."), this);
    btnClose = new QPushButton(QString::fromUtf8("关闭(&C)"), this);
    // Close is the default button, so Enter closes the window.
    btnClose->setDefault(true);
    buttons->addWidget(btnExport);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(btnDays, &QPushButton::clicked, this, [this] { ShowMonths(false); });
    connect(btnMonths, &QPushButton::clicked, this, [this] { ShowMonths(true); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("导出节能记录"),
                                                          QString::fromUtf8("节能记录.csv"), "CSV (*.csv)");
        // An empty path means the file dialog was cancelled. Only a failed write shows the tip,
        // which names the path.
        if (!path.isEmpty() && !ExportCsv(path))
            QToolTip::showText(btnExport->mapToGlobal(QPoint(0, 0)), QString::fromUtf8("无法写入 ") + path, btnExport);
    });
    // Starts on the 30 days, which also fills the table before the window is shown.
    ShowMonths(false);
    resize(600, 560);
}

void SavingsChartForm::ShowMonths(bool months) {
    (months ? btnMonths : btnDays)->setChecked(true);
    bars_ = months ? chart_.LastMonths() : chart_.LastDays();
    // bars_ keeps its address when it is reassigned, so the pointer the view holds stays valid;
    // SetBars is still called so the view repaints.
    view_->SetBars(&bars_, rate_, &locale_);
    chart->setAccessibleDescription(QString::fromUtf8(SavingsChart::Description(months)));
    Fill();
}

void SavingsChartForm::Fill() {
    QStringList headers;
    for (const std::string& h : SavingsChart::TableHeaders()) headers << Q(h);
    const auto rows = chart_.TableRows(bars_, rate_, locale_);
    // clear() drops the headers as well as the items, so the headers are set again. The table then
    // has one row per bar plus the totals row.
    table->clear();
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            table->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(Q(rows[r][c])));
    table->resizeColumnsToContents();
}

bool SavingsChartForm::ExportCsv(const QString& path) const {
    return chart_.ExportCsv(path.toStdString());
}

QString SavingsChartForm::TipAt(const QPoint& chartPoint) const {
    const int i = view_->BarAt(chartPoint);
    // Gives the same text as the view's tooltip, for a point in the chart widget's own
    // coordinates.
    return i < 0 ? QString() : Q(SavingsChart::Tip(bars_[static_cast<size_t>(i)], rate_, locale_));
}

void RunSavingsChart(QWidget* owner, SavingsChart chart, double rate, const LocaleConventions& locale) {
    // The form lives on this stack frame and is destroyed when this function returns.
    SavingsChartForm form(std::move(chart), rate, locale, owner);
    ui::RunModal(form);
}

}  // namespace volten
