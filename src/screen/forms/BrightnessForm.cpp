/*
 * Builds the Qt brightness dialog from fixed-size controls whose user changes go to a
 * BrightnessDialog owned by the form. The rules call Refresh through changed to copy their
 * position, tool tip and note back into the controls. The constructor sets changed before
 * FormCreate, so the rules' first values reach the widgets. ShowModal stores the final level
 * through FormClose when the dialog ends.
 */
#include "screen/forms/BrightnessForm.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolTip>

#include "screen/Brightness.h"
#include "ui/Font.h"
#include "ui/Modal.h"
#include "ui/Text.h"

namespace volten {

namespace {

using ui::Q;

}  // namespace

QFont BrightnessFormFont(const QLocale& locale) {
    return ui::WindowFont(locale);
}

TForm3::TForm3(BrightnessDialogPorts ports, QWidget* parent)
    : QDialog(parent), rules_(std::make_unique<BrightnessDialog>(ports)) {
    setObjectName("TForm3");
    setWindowTitle(Q("屏幕省电设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(BrightnessFormFont(QLocale::system()));
    // A fixed client size that matches the absolute geometry the controls below are placed at.
    setFixedSize(330, 176);

    TntLabel1 = new QLabel(Q("合理的设置屏幕亮度，不仅可以节约电能，延长显示器寿命，而且还可以保护眼睛的视力。"), this);
    TntLabel1->setWordWrap(true);
    TntLabel1->setGeometry(14, 10, 302, 40);
    TntLabel1->setAccessibleName(TntLabel1->text());

    TntGroupBox1 = new QGroupBox(Q("屏幕亮度："), this);
    TntGroupBox1->setGeometry(12, 56, 306, 66);
    TntGroupBox1->setAccessibleName(TntGroupBox1->title());

    TntTrackBar1 = new QSlider(Qt::Horizontal, TntGroupBox1);
    TntTrackBar1->setGeometry(10, 26, 200, 26);
    TntTrackBar1->setRange(kMinBrightness, kMaxBrightness);
    TntTrackBar1->setPageStep(5);
    TntTrackBar1->setTickInterval(5);
    TntTrackBar1->setTickPosition(QSlider::NoTicks);
    TntTrackBar1->setAccessibleName(Q("屏幕亮度"));
    // The rules clamp the value and, on a real change, apply it and call back into Refresh.
    connect(TntTrackBar1, &QSlider::valueChanged, this, [this](int position) { rules_->SetTntTrackBar1(position); });

    TntBitBtn12 = new QPushButton(Q("默认"), TntGroupBox1);
    TntBitBtn12->setGeometry(222, 24, 72, 28);
    TntBitBtn12->setAccessibleName(TntBitBtn12->text());
    connect(TntBitBtn12, &QPushButton::clicked, this, [this] { rules_->TntBitBtn12Click(); });

    TntButton1 = new QPushButton(Q("确定"), this);
    TntButton1->setGeometry(238, 136, 80, 28);
    TntButton1->setDefault(true);
    TntButton1->setAccessibleName(TntButton1->text());
    connect(TntButton1, &QPushButton::clicked, this, [this] { close(); });  // the store follows in ShowModal

    lblCannotDim = new QLabel(this);
    lblCannotDim->setGeometry(14, 136, 216, 28);
    lblCannotDim->setWordWrap(true);
    lblCannotDim->setFocusPolicy(Qt::TabFocus);  // read by keyboard and screen reader users too
    lblCannotDim->hide();

    if (parent) {
        // Centred over the parent's geometry, or else over the primary screen when there is one.
        move(parent->geometry().center() - rect().center());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
    rules_->changed = [this] { Refresh(); };
    rules_->FormCreate();
    // Refreshes once more because FormCreate sets CannotDim without calling changed, and calls
    // nothing when the position stays the same.
    Refresh();
}

TForm3::~TForm3() {
    // Cleared so the rules call no Refresh on a form whose widgets are going away.
    rules_->changed = nullptr;
}

void TForm3::Refresh() {
    const QSignalBlocker quiet(TntTrackBar1);  // the rules moved it: nothing to pass back
    TntTrackBar1->setValue(Rules().TntTrackBar1);
    const QString tip = QString::fromStdString(Rules().TntTrackBar1Hint);
    TntTrackBar1->setToolTip(tip);
    const QString note = Q(Rules().CannotDim);
    lblCannotDim->setText(note);
    lblCannotDim->setAccessibleName(note);
    lblCannotDim->setVisible(!note.isEmpty());
    // While the slider is dragged, the new tip is shown at the cursor at once instead of waiting
    // for a hover.
    if (TntTrackBar1->isSliderDown() && !tip.isEmpty()) QToolTip::showText(QCursor::pos(), tip, TntTrackBar1);
}

int TForm3::ShowModal() {
    int stored = 0;
    // However it ended: the close box, "确定", Escape, or the program's end.
    ui::RunModal(*this, {{}, [&](ui::Closed) { stored = rules_->FormClose(); }});
    return stored;
}

int RunBrightnessDialog(QWidget* owner, BrightnessDialogPorts ports) {
    // The form lives on the stack for this call and is destroyed when ShowModal returns.
    return TForm3(ports, owner).ShowModal();
}

}  // namespace volten
