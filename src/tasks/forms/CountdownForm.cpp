#include "tasks/forms/CountdownForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "ui/Modal.h"
#include "ui/Text.h"

namespace volten {

namespace {
using ui::Q;
}  // namespace

TForm9::TForm9(TimerService& timers, IdleTime& idle, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      logic_(std::make_unique<Countdown>(timers, idle)) {
    setObjectName("TForm9");
    setModal(true);

    TntGroupBox1 = new QGroupBox(this);
    TntGroupBox1->setObjectName("TntGroupBox1");
    TntGroupBox1->setGeometry(8, 6, 376, 78);
    TntPanel1 = new QLabel(TntGroupBox1);
    TntPanel1->setObjectName("TntPanel1");
    TntPanel1->setAlignment(Qt::AlignCenter);
    // What will happen names a file: its text is shown as it is, never as markup.
    TntPanel1->setTextFormat(Qt::PlainText);
    TntPanel1->setWordWrap(true);
    auto* box = new QVBoxLayout(TntGroupBox1);
    box->addWidget(TntPanel1);

    TntLabel2 = new QLabel(this);
    TntLabel2->setObjectName("TntLabel2");
    TntLabel2->setGeometry(12, 90, 368, 18);
    TntLabel2->setTextFormat(Qt::PlainText);

    TntProgressBar1 = new QProgressBar(this);
    TntProgressBar1->setObjectName("TntProgressBar1");
    TntProgressBar1->setGeometry(12, 112, 368, 16);
    TntProgressBar1->setRange(0, Countdown::kSteps);
    TntProgressBar1->setTextVisible(false);
    // A screen reader reads the bar's value under this name.
    TntProgressBar1->setAccessibleName(QString::fromUtf8("剩余时间"));

    // Below y = 140, so a window cut to an outer height of 170 hides them.
    TntBitBtn2 = new QPushButton(QString::fromUtf8("立即执行"), this);
    TntBitBtn2->setObjectName("TntBitBtn2");
    TntBitBtn2->setGeometry(196, 143, 90, 27);
    TntBitBtn1 = new QPushButton(QString::fromUtf8("取  消"), this);
    TntBitBtn1->setObjectName("TntBitBtn1");
    TntBitBtn1->setGeometry(294, 143, 90, 27);
    // The cancel button comes first in the tab order and holds the focus.
    QWidget::setTabOrder(TntBitBtn1, TntBitBtn2);
    TntBitBtn1->setDefault(true);
    TntBitBtn1->setFocus();

    connect(TntBitBtn1, &QPushButton::clicked, this, [this] { logic_->TntBitBtn1Click(); });
    connect(TntBitBtn2, &QPushButton::clicked, this, [this] { logic_->TntBitBtn2Click(); });
    logic_->changed = [this] { Refresh(); };

    setFixedSize(kClientWidth, kClientHeight);
    Refresh();
    // FormCreate: to the foreground at once.
    BringToFront();
}

TForm9::~TForm9() {
    logic_->changed = nullptr;
}

void TForm9::Fill(const CountdownRequest& request) {
    logic_->Fill(request);
    if (request.outerHeight > 0) {
        const int frame = std::max(kNominalFrameHeight, frameGeometry().height() - geometry().height());
        setFixedSize(kClientWidth, std::max(1, request.outerHeight - frame));
    }
}

void TForm9::Refresh() {
    const Countdown& c = *logic_;
    setWindowTitle(Q(c.Caption));
    TntGroupBox1->setTitle(Q(c.TntGroupBox1));
    TntPanel1->setText(Q(c.TntPanel1));
    TntLabel2->setText(Q(c.TntLabel2));
    TntProgressBar1->setValue(c.TntProgressBar1);
    if (c.Closed() && isVisible()) done(QDialog::Accepted);
}

void TForm9::BringToFront() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    if (!isVisible()) return;
    raise();
    activateWindow();
    if (QWindow* w = windowHandle()) w->requestActivate();
}

void TForm9::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    BringToFront();
    TntBitBtn1->setFocus();
    // A window manager may map the window a moment later: ask once more then.
    QTimer::singleShot(0, this, [this] { BringToFront(); });
}

void TForm9::closeEvent(QCloseEvent* e) {
    e->accept();
    if (e->spontaneous()) {
        // The user's close box (the window manager's request) goes ahead like
        // "立即执行"; the code stays as the caller set it.
        logic_->CloseBox();
    } else {
        // The program closes it: it is quitting (QApplication closes every
        // window then). Nobody agreed to the action: cancelled.
        logic_->TntBitBtn1Click();
    }
    if (isVisible()) done(QDialog::Accepted);
}

int QtCountdownPrompt::RunCountdown(const CountdownRequest& request) {
    TForm9 form(timers_, idle_);
    form.Fill(request);
    open_.push_back({request.owner, &form});
    // The window may have been ended before it was shown.
    if (!form.Logic().Closed()) ui::RunModal(form);
    open_.erase(std::remove_if(open_.begin(), open_.end(), [&form](const Open& o) { return o.form == &form; }),
                open_.end());
    // The loop can also end without the window having answered: the program
    // quits (every event loop is told to exit, and an exec after that returns
    // at once). That is no consent either.
    if (!form.Logic().Closed()) return CountdownPrompt::kCancelled;
    return form.Logic().ActionCode;
}

void QtCountdownPrompt::CancelCountdowns(const void* owner) {
    // A copy: cancelling ends the window, whose RunCountdown then updates the list.
    const std::vector<Open> open = open_;
    for (const Open& o : open)
        if (o.owner == owner) o.form->Logic().TntBitBtn1Click();
}

}  // namespace volten
