/*
 * Builds the general settings dialog, TForm2, with Qt widgets over a GeneralSettings object that
 * holds its values and rules. The constructor places every control at a fixed position and loads
 * it from the rules' fields, and only then connects the signals back to the rules' handlers. The
 * two spin box subclasses send typed text through the rules' parsing and clamping.
 * ShowGeneralSettings runs FormCreate, shows the dialog modally and, however it closes, calls
 * TntFormClose so the values are handed back.
 */
#include "devices/forms/GeneralSettingsForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <cmath>

#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/Text.h"

namespace volten {

namespace {

using ui::Q;

// Gives a widget its object name for lookup by name and its accessible name for screen readers,
// and returns it for chained assignment.
template <class W>
W* Named(W* w, const char* name, const QString& accessible) {
    w->setObjectName(name);
    w->setAccessibleName(accessible);
    return w;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);  // names come from the system: shown as they are, never as markup
    l->setGeometry(x, y, w, h);
    // A plain label's accessible name is its own text; a name label gets caption and name further
    // down.
    l->setAccessibleName(text);
    return l;
}

}  // namespace

RatingSpinBox::RatingSpinBox(QWidget* parent) : QSpinBox(parent) {
    // This is the same 1 ... 200 range that ClampRating holds, so the arrows and typed text agree.
    setRange(GeneralSettings::kRatingMin, GeneralSettings::kRatingMax);
    setSingleStep(1);
}

// Any sign-and-digits text is taken (and clamped when read); other keys are refused.
QValidator::State RatingSpinBox::validate(QString& text, int&) const {
    // Only blanks, one sign and digits pass. A blank or a lone sign counts as Acceptable too, and
    // RatingFromText then reads it as 1.
    static const QRegularExpression kDigits(QStringLiteral("^\\s*[+-]?[0-9]*\\s*$"));
    return kDigits.match(text).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

int RatingSpinBox::valueFromText(const QString& text) const {
    return GeneralSettings::RatingFromText(text.toStdString());
}

void RatingSpinBox::fixup(QString& text) const {
    // Text left over on editing is rewritten as its clamped number, so "300" becomes "200".
    text = QString::number(valueFromText(text));
}

PriceSpinBox::PriceSpinBox(const LocaleConventions& locale, QWidget* parent) : QDoubleSpinBox(parent), locale_(locale) {
    setDecimals(4);  // a price stored with more than cents keeps them
    // The range matches ClampRate, and the step of 0.01 moves the price one cent per arrow press.
    setRange(GeneralSettings::kRateMin, GeneralSettings::kRateMax);
    setSingleStep(GeneralSettings::kRateStep);
}

QValidator::State PriceSpinBox::validate(QString& text, int&) const {
    double v = 0;
    // A parsable number is Acceptable. Digits with at most one dot or comma, such as a lone "."
    // while typing, are Intermediate, and anything else is refused.
    if (TryStrToFloat(text.toStdString(), v, locale_)) return QValidator::Acceptable;
    static const QRegularExpression kPartial(QStringLiteral("^\\s*[0-9]*[.,]?[0-9]*\\s*$"));
    return kPartial.match(text).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

double PriceSpinBox::valueFromText(const QString& text) const {
    double v = 0;
    // Text that does not parse keeps the current value instead of jumping to a bound.
    if (!TryStrToFloat(text.toStdString(), v, locale_)) return value();
    return GeneralSettings::ClampRate(v);
}

QString PriceSpinBox::textFromValue(double value) const {
    // The price is shown through RateText: whole cents with two decimals, a finer price with its
    // own decimals.
    return Q(GeneralSettings::RateText(value, locale_));
}

TForm2::TForm2(GeneralSettings& rules, const LocaleConventions& locale,
               std::function<void(const std::string&)> showError, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      rules_(rules),
      showError_(std::move(showError)) {
    setObjectName("TForm2");
    setWindowTitle(QString::fromUtf8("常规设置"));
    if (owner) setFont(owner->font());  // the main window's, chosen by the same locale rule
    setFixedSize(424, 518);

    TntLabel1 = Label(this,
                      QString::fromUtf8("通过设置硬件设备的功率，软件将大概计算出软件最终的省电量。同时，设置禁用一些平"
                                        "时不常用的硬件设备，不仅可以节能省电，而且还能有效的延长它们的使用寿命。"),
                      12, 8, 400, 54);
    TntLabel1->setObjectName("TntLabel1");
    TntLabel1->setWordWrap(true);

    chbAutoRun = Named(new QCheckBox(QString::fromUtf8("开机后自动运行本软件"), this), "chbAutoRun",
                       QString::fromUtf8("开机后自动运行本软件"));
    chbAutoRun->setGeometry(12, 66, 200, 20);
    chbNoSplash = Named(new QCheckBox(QString::fromUtf8("运行时不显示启动窗口"), this), "chbNoSplash",
                        QString::fromUtf8("运行时不显示启动窗口"));
    chbNoSplash->setGeometry(216, 66, 200, 20);

    Label(this, QString::fromUtf8("您当前的电费为："), 12, 94, 110, 22);
    FlatSpinEditFloat1 = Named(new PriceSpinBox(locale, this), "FlatSpinEditFloat1", QString::fromUtf8("电费(元/度)"));
    FlatSpinEditFloat1->setGeometry(122, 94, 80, 22);
    Label(this, QString::fromUtf8("元/度"), 208, 94, 50, 22);

    auto* power = Named(new QGroupBox(QString::fromUtf8("本机设备功率"), this), "TntGroupBox1",
                        QString::fromUtf8("本机设备功率"));
    power->setGeometry(8, 124, 408, 262);
    Label(power, QString::fromUtf8("功率(瓦)"), 330, 18, 70, 18);
    struct Row {
        const char* caption;
        QLabel** name;
        const char* nameName;
        RatingSpinBox** box;
        const char* boxName;
    };
    const Row rows[GeneralSettings::kRatingCount] = {
        {"CPU：", &lblCPU, "lblCPU", &SpinEditCPU, "SpinEditCPU"},
        {"主  板：", &lblMainboard, "lblMainboard", &SpinEditMainBoard, "SpinEditMainBoard"},
        {"显示器：", &lblMonitor, "lblMonitor", &SpinEditMonitor, "SpinEditMonitor"},
        {"显  卡：", &lblDisplay, "lblDisplay", &SpinEditVedioAdapter, "SpinEditVedioAdapter"},
        {"硬  盘：", &lblDiskDrive, "lblDiskDrive", &SpinEditHardDisk, "SpinEditHardDisk"},
        {"声  卡：", &lblCDROMDrive, "lblCDROMDrive", &SpinEditSoundAdapter, "SpinEditSoundAdapter"},
        {"其  它：内存、光驱、网卡、音箱等", nullptr, nullptr, &SpinEditOthers, "SpinEditOthers"},
    };
    const std::string* names[] = {&rules_.lblCPU,     &rules_.lblMainboard, &rules_.lblMonitor,
                                  &rules_.lblDisplay, &rules_.lblDiskDrive, &rules_.lblCDROMDrive};
    for (int i = 0; i < GeneralSettings::kRatingCount; ++i) {
        // Rows stand at y = 40, 66, ... 196; the total label below them sits at 40 + 182 + 6 =
        // 228.
        const int y = 40 + 26 * i;
        const QString caption = QString::fromUtf8(rows[i].caption);
        // Only the name-less last row skips the names array, whose six entries match rows 0 to 5,
        // so that row must stay last.
        if (rows[i].name) {
            Label(power, caption, 10, y, 56, 22);
            QLabel* name = Label(power, Q(*names[i]), 66, y, 258, 22);
            name->setObjectName(rows[i].nameName);
            name->setAccessibleName(caption + Q(*names[i]));
            // The tooltip carries the whole name, which the 258-pixel label may cut off.
            name->setToolTip(ui::PlainTip(*names[i]));
            *rows[i].name = name;
        } else {
            Label(power, caption, 10, y, 314, 22);
        }
        auto* box = Named(new RatingSpinBox(power), rows[i].boxName, caption + QString::fromUtf8("功率(瓦)"));
        box->setGeometry(330, y, 66, 22);
        box->setValue(rules_.ratings[i]);
        *rows[i].box = box;
        // ratingBoxes_ keeps table position i, which the valueChanged connections below pass as
        // the rating index.
        ratingBoxes_[i] = box;
    }
    lblPower = Label(power, Q(rules_.lblPower), 10, 40 + 26 * 7 + 6, 386, 22);
    lblPower->setObjectName("lblPower");
    lblPower->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* devices = Named(new QGroupBox(QString::fromUtf8("禁用设备节能"), this), "TntGroupBox2",
                          QString::fromUtf8("禁用设备节能"));
    devices->setGeometry(8, 392, 408, 84);
    struct Box {
        QCheckBox** box;
        const char* name;
        DeviceKind kind;
        const char* caption;
    };
    // Two rows of three, in the order the boxes stand in the dialog.
    const Box boxes[kDeviceKindCount] = {
        {&chbFloppy, "chbFloppy", Floppy, "禁用软盘驱动器"}, {&chbCDROM, "chbCDROM", CDROM, "禁用光盘驱动器"},
        {&chbModem, "chbModem", Modem, "禁用调制解调器"},    {&chbInfrared, "chbInfrared", Infrared, "禁用红外线设备"},
        {&chbPCMCIA, "chbPCMCIA", PCMCIA, "禁用PCMCIA卡"},   {&chbBluetooth, "chbBluetooth", Bluetooth, "禁用蓝牙设备"},
    };
    for (int i = 0; i < kDeviceKindCount; ++i) {
        const QString caption = QString::fromUtf8(boxes[i].caption);
        auto* box = Named(new QCheckBox(caption, devices), boxes[i].name, caption);
        // Three boxes per row: position 4 (PCMCIA) lands at x = 10 + 132 = 142, y = 22 + 28 = 50.
        box->setGeometry(10 + 132 * (i % 3), 22 + 28 * (i / 3), 128, 22);
        const DeviceKind kind = boxes[i].kind;
        // The scan's arrays are indexed by kind, not by the on-screen position i.
        box->setChecked(rules_.deviceBoxes.ticked[kind]);
        box->setEnabled(rules_.deviceBoxes.enabled[kind]);  // greyed until a device the user may switch is found
        // For a box that can be switched the tip is empty.
        box->setToolTip(ui::PlainTip(GreyedBoxTip(rules_.deviceBoxes.why[kind])));
        connect(box, &QCheckBox::clicked, this,
                [this, kind](bool ticked) { Guard([this, kind, ticked] { rules_.DeviceBoxClick(kind, ticked); }); });
        *boxes[i].box = box;
        // deviceBoxes_ is also indexed by kind.
        deviceBoxes_[kind] = box;
    }

    TntButton1 = Named(new QPushButton(QString::fromUtf8("确定"), this), "TntButton1", QString::fromUtf8("确定"));
    TntButton1->setGeometry(170, 484, 84, 26);
    TntButton1->setDefault(true);

    chbAutoRun->setChecked(rules_.chbAutoRun);
    chbNoSplash->setChecked(rules_.chbNoSplash);
    FlatSpinEditFloat1->setValue(rules_.rate);
    // Connected after the values are in: the rules keep the main window's
    // exact figures until a box really changes.
    connect(chbAutoRun, &QCheckBox::clicked, this,
            [this](bool ticked) { Guard([this, ticked] { rules_.chbAutoRunClick(ticked); }); });
    connect(chbNoSplash, &QCheckBox::clicked, this,
            [this](bool ticked) { Guard([this, ticked] { rules_.chbNoSplashClick(ticked); }); });
    // The price change does not go through Guard; RateChange only clamps and stores.
    connect(FlatSpinEditFloat1, &QDoubleSpinBox::valueChanged, this, [this](double v) { rules_.RateChange(v); });
    for (int i = 0; i < GeneralSettings::kRatingCount; ++i) {
        // The rules recompute the total first, and the label then copies their text.
        connect(ratingBoxes_[i], &QSpinBox::valueChanged, this, [this, i](int v) {
            rules_.SpinEditCPUChange(i, v);
            lblPower->setText(Q(rules_.lblPower));
        });
    }
    connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
}

void TForm2::TntButton1Click() {
    // The window is hidden before the close starts, so the close handlers run with the dialog
    // already off screen.
    hide();
    close();
}

void TForm2::Guard(const std::function<void()>& handler) {
    ui::Guard(handler, showError_);
}

void ShowGeneralSettings(QWidget* owner, GeneralSettingsPorts ports, const LocaleConventions& locale,
                         const std::function<void(const std::string&)>& showError) {
    // rules is declared before form, so form, which holds a reference to it, is destroyed first.
    GeneralSettings rules(ports);
    try {
        // If FormCreate throws, the error is shown and the dialog still opens with whatever fields
        // were filled.
        rules.FormCreate();
    } catch (const std::exception& e) {
        if (showError) showError(e.what());
    }
    // The close callback runs TntFormClose on every way out, so the price and ratings are always
    // written back.
    TForm2 form(rules, locale, showError, owner);
    // Whether "确定", the close box or the program's end closed it.
    ui::RunModal(form, {{}, [&](ui::Closed) { rules.TntFormClose(); }});
}

}  // namespace volten
