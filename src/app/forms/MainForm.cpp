#include "app/forms/MainForm.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <iterator>

#include "app/MainViewText.h"
#include "app/TrayRules.h"
#include "app/forms/Artwork.h"
#include "ui/Font.h"
#include "ui/Guard.h"
#include "ui/QuitWatch.h"
#include "ui/Text.h"

namespace volten {
namespace {

using ui::Q;

const QColor kFigure(0xc2, 0x3b, 0x16);
const QColor kTimeFigure(0x1f, 0x5f, 0xbf);
const QColor kModeFigure(0x00, 0x80, 0x00);
const QColor& kCaption = art::kText;
const QColor& kEntryGreen = art::kDeepGreen;
const QColor kFocusFrame(0x1f, 0x5f, 0xbf);

// Figures: bold underlined 14-pixel text.
QFont FigureFont(int px = 14) {
    QFont f = art::UiFont(px, true);
    f.setUnderline(true);
    return f;
}

QFont TahomaFigureFont() {
    QFont f;
    f.setFamilies({"Tahoma", "DejaVu Sans"});
    f.setPixelSize(12);
    f.setBold(true);
    f.setUnderline(true);
    return f;
}

QLabel* MakeLabel(QWidget* parent, int x, int y, int w, int h, const QFont& font, const QColor& color,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setGeometry(x, y, w, h);
    return l;
}

// The words of a dashboard row: y is the top of the row's 14-pixel line, the
// text on its centre line.
QLabel* MakeCaption(QWidget* parent, int x, int y, const QString& text, int pixels) {
    QLabel* l = MakeLabel(parent, x, y - 1, 0, 16, art::UiFont(pixels), kCaption);
    l->setText(text);
    l->resize(l->sizeHint().width(), l->height());
    return l;
}

// A hotspot the mouse and the keyboard reach, with its name and role for assistive tools.
ClickLabel* MakeHotspot(QWidget* parent, int x, int y, int w, int h, const QString& name,
                        QAccessible::Role role = QAccessible::Button) {
    auto* l = new ClickLabel(parent);
    l->setGeometry(x, y, w, h);
    l->setCursor(Qt::PointingHandCursor);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setFocusPolicy(Qt::StrongFocus);
    l->setAccessibleName(name);
    l->accessibleRole = role;
    return l;
}

bool IsActivationKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
}

// A plan button acts on Enter as well as on Space, as the entries do.
class PlanButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->accept();
            if (!e->isAutoRepeat()) click();
            return;
        }
        QRadioButton::keyPressEvent(e);
    }
};

// What assistive tools see of a ClickLabel: its role, its name (its text when
// it has no name of its own) and a press action that does what a click does.
class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(ClickLabel* label) : QAccessibleWidget(label, label->accessibleRole) {}
    QAccessible::Role role() const override { return Label()->accessibleRole; }
    QString text(QAccessible::Text t) const override {
        const QString s = QAccessibleWidget::text(t);
        return t == QAccessible::Name && s.isEmpty() ? Label()->text() : s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A label that only tells something has nothing to press.
        if (widget()->isEnabled() && Label()->onClick) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        // Queued, as a push button's press is: the dialog a press opens runs its
        // own loop, and the assistive tool's call must not wait for it to close.
        if (widget()->isEnabled())
            QMetaObject::invokeMethod(
                widget(), [label = Label()] { label->Activate(); }, Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && widget()->focusPolicy() != Qt::NoFocus) return {"Return", "Space"};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    ClickLabel* Label() const { return static_cast<ClickLabel*>(widget()); }
};

QAccessibleInterface* ClickLabelInterface(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<ClickLabel*>(object)) return new ClickLabelAccessible(label);
    // The main window is a plain widget, which would read as a mere area of
    // another window: it reads as a window, named by its caption.
    if (auto* form = dynamic_cast<TForm1*>(object)) return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

void InstallClickLabelInterface() {
    static const bool installed = [] {
        QAccessible::installFactory(ClickLabelInterface);
        return true;
    }();
    (void)installed;
}

// A figure's accessible name: the words painted before and after it on its row.
QString FigureName(const art::FigureCaption& caption, const QString& figure, const QString& more = {}) {
    QString before = Q(caption.before);
    before.remove(QChar(0x2014));  // the painted dash leading to the figure
    return before + ' ' + figure + ' ' + Q(caption.after) + more;
}

// Hints appear at once and stay for a minute.
class HintStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class HintTime : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(o);
        if (e->type() != QEvent::ToolTip || !w || w->toolTip().isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), w->toolTip(), w, {}, 60000);
        return true;
    }
};

// How a figure looks: the leave times, the final mode, the statistics.
enum class FigureStyle { kTime, kMode, kStatistic };

// The dashboard's rows, each once: its words, icon, figure and place. y is the
// top of the row's 14-pixel text line; the icon stands a pixel above it, the
// band three. A row sharing a line with the one before has no icon.
struct DashboardRow {
    art::FigureCaption caption;
    const char* icon;  // the row's picture, or none
    bool band;         // a band behind the row
    QLabel* TForm1::*figure;
    FigureStyle style;
    Qt::Alignment align;
    int y, captionX;
    QRect figureRect;
    int unitX, unitPixels;
};
constexpr Qt::Alignment kCentre = Qt::AlignCenter, kLeft = Qt::AlignLeft | Qt::AlignVCenter,
                        kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr DashboardRow kDashboardRows[] = {
    {art::kLeaveTimeCaption, nullptr, false, &TForm1::lblCloseMonitor, FigureStyle::kTime, kCentre, 70, 18,
     QRect(46, 70, 28, 14), 76, 12},
    {art::kFinalTimeCaption, nullptr, false, &TForm1::lblCloseWindows, FigureStyle::kTime, kCentre, 89, 18,
     QRect(47, 88, 26, 14), 75, 11},
    {art::kFinalModeCaption, nullptr, false, &TForm1::lblColseSystemMode, FigureStyle::kMode, kLeft, 90, 0,
     QRect(170, 90, 26, 14), 198, 12},
    {art::kEnergyCaption, "row-energy", true, &TForm1::lblWatt, FigureStyle::kStatistic, kCentre, 142, 32,
     QRect(100, 140, 88, 18), 192, 12},
    {art::kMoneyCaption, "row-money", true, &TForm1::lblMoney, FigureStyle::kStatistic, kCentre, 169, 32,
     QRect(99, 167, 88, 18), 191, 12},
    {art::kPowerCaption, "row-power", false, &TForm1::lblPower, FigureStyle::kStatistic, kLeft, 196, 32,
     QRect(88, 194, 30, 18), 119, 12},
    {art::kOptimizedCaption, nullptr, false, &TForm1::lblOptimizePower, FigureStyle::kStatistic, kLeft, 196, 138,
     QRect(178, 194, 30, 18), 209, 12},
    {art::kLifeCaption, "row-life", false, &TForm1::lblProlongLifePercent, FigureStyle::kStatistic, kRight, 221, 32,
     QRect(189, 219, 20, 18), 211, 12},
    {art::kOilCaption, "row-oil", true, &TForm1::lblOil, FigureStyle::kStatistic, kCentre, 280, 32,
     QRect(106, 278, 72, 18), 182, 12},
    {art::kCO2Caption, "row-co2", true, &TForm1::lblCO2, FigureStyle::kStatistic, kCentre, 311, 32,
     QRect(117, 309, 64, 18), 185, 12},
};

// Auto-size in width only: the label keeps its row's height, so its text stays
// on the row's centre line.
void FitWidth(QLabel* l) {
    l->resize(l->sizeHint().width(), l->height());
}

}  // namespace

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    InstallClickLabelInterface();
}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    InstallClickLabelInterface();
}

void ClickLabel::Activate() {
    if (onClick) onClick();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Activate();
}

void ClickLabel::keyPressEvent(QKeyEvent* e) {
    if (!IsActivationKey(e) || focusPolicy() == Qt::NoFocus) return QLabel::keyPressEvent(e);
    e->accept();
    if (!e->isAutoRepeat()) Activate();
}

void ClickLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kFocusFrame, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
}

ArtPanel::ArtPanel(QWidget* parent, std::function<void(QPainter&, const QSize&)> paint, bool opaque)
    : QWidget(parent), paint_(std::move(paint)) {
    setAttribute(opaque ? Qt::WA_OpaquePaintEvent : Qt::WA_TranslucentBackground);
}

void ArtPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint_(p, size());
}

QFont FormFontFor(const QLocale& locale) {
    return ui::WindowFont(locale, ui::ChineseLocales::PrcAndTaiwan);
}

TForm1::TForm1(MainState& state, TrayIcon& tray, Dialogs dialogs)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      tray_(tray),
      dialogs_(std::move(dialogs)) {
    InstallClickLabelInterface();
    setObjectName("TForm1");
    setWindowTitle(Q(MainState::kCaption));
    setFixedSize(231, 474);
    setAttribute(Qt::WA_QuitOnClose, false);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }

    state_.OnViewChanged([this] { Refresh(); });
    // Every ending of the program comes as the application's quit (the exit
    // item, SIGTERM/SIGINT/SIGHUP, the session manager's end of the session):
    // then the window closes for good, whatever else is open.
    new ui::QuitWatch([this] { closingForGood_ = true; }, this);
    tray_.SetHandlers({
        .menuAboutClick =
            [this] {
                Guard([this] {
                    if (dialogs_.about) dialogs_.about();
                });
            },
        .N6Click = [this] { Guard([this] { N6Click(); }); },
        .menuUpdateClick =
            [this] {
                Guard([this] {
                    if (dialogs_.updateCheck) dialogs_.updateCheck();
                });
            },
        .N5Click = [this] { Guard([this] { N5Click(); }); },
        .N2Click = [this] { Guard([this] { N2Click(); }); },
        .pauseHour = [this] { Guard([this] { state_.Pause(MainState::PauseLength::kOneHour); }); },
        .pauseTomorrow = [this] { Guard([this] { state_.Pause(MainState::PauseLength::kUntilTomorrow); }); },
        .pauseUntilResumed = [this] { Guard([this] { state_.Pause(MainState::PauseLength::kUntilResumed); }); },
        .resume = [this] { Guard([this] { state_.Resume(); }); },
        .showWindow = [this] { ShowAndRaise(); },
        .balloonClick = [this] { BalloonClick(); },
    });
    Refresh();
}

TForm1::~TForm1() {
    state_.OnViewChanged(nullptr);
}

void TForm1::BuildControls() {
    if (built_) return;
    built_ = true;
    setWindowIcon(art::AppIcon());
    auto* back = new ArtPanel(this, art::PaintWindowBackground);
    back->setGeometry(0, 0, 231, 474);
    BuildBanner();
    BuildDashboard();
    BuildSettingsPanel();
    BuildNoticeBar();
    // Tab goes from the plan buttons to the tab of the panel out of sight, the
    // entries (icon, then caption) and the notice line; a hidden panel's
    // controls are left out.
    QWidget* chain[] = {rbBest,     rbMiddle,   rbLess,     rbUseDefined, TntLabel5,  TntLabel6,
                        TntLabel16, TntLabel7,  TntLabel17, TntLabel8,    TntLabel18, TntLabel9,
                        TntLabel19, TntLabel10, lblRecords, lblAD,        lblAwake};
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
    auto* hintTime = new HintTime(this);
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->toolTip().isEmpty()) w->installEventFilter(hintTime);
    Refresh();
}

void TForm1::setVisible(bool visible) {
    if (visible) BuildControls();
    QWidget::setVisible(visible);
    state_.WindowShown(visible);
}

void TForm1::BuildBanner() {
    TntImage6 = new ArtPanel(this, art::PaintBanner);
    TntImage6->setGeometry(0, 0, 231, 109);
    auto* group = new QButtonGroup(this);
    const struct {
        QRadioButton** button;
        int x;
        const char* hint;
    } buttons[] = {{&rbBest, 94, "高效节能方案"},
                   {&rbMiddle, 124, "中效节能方案"},
                   {&rbLess, 156, "低效节能方案"},
                   {&rbUseDefined, 210, "用户自定义节能方案"}};
    int index = 0;
    for (const auto& b : buttons) {
        auto* rb = new PlanButton(TntImage6);
        rb->setGeometry(b.x, 82, 13, 13);
        rb->setToolTip(Q(b.hint));
        rb->setAccessibleName(Q(b.hint));
        rb->setCursor(Qt::PointingHandCursor);
        rb->setStyleSheet(
            "QRadioButton::indicator { width: 11px; height: 11px; border-radius: 6px;"
            " border: 1px solid #3c8a44; background: white; }"
            "QRadioButton::indicator:hover { border-color: #1e7a3c; background: #eaf7e4; }"
            "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
            " fx:0.5, fy:0.5, stop:0 #1e7a3c, stop:0.45 #2f9a45, stop:0.55 white, stop:1 white); }"
            "QRadioButton::indicator:focus { width: 9px; height: 9px; border: 2px solid #1f5fbf; }");
        group->addButton(rb, index);
        *b.button = rb;
        const int i = index++;
        connect(rb, &QRadioButton::clicked, this, [this, i] { Guard([this, i] { state_.ClickPlan(i); }); });
    }
}

void TForm1::BuildDashboard() {
    Panel1 = new ArtPanel(this, art::PaintDashboard);
    Panel1->setGeometry(0, 111, 231, 341);
    Panel1->setAccessibleName(Q(art::kDashboardTab));
    const QFont tahoma = TahomaFigureFont();
    // Figures: the row's 14 pixels plus room for the underline, on the row's centre line.
    const QFont figure = FigureFont();
    const QFont mode = art::UiFont(12, true);
    const QFont* fonts[] = {&tahoma, &mode, &figure};
    const QColor colors[] = {kTimeFigure, kModeFigure, kFigure};
    const qreal ratio = devicePixelRatioF();
    for (const DashboardRow& r : kDashboardRows) {
        if (r.band) (new ArtPanel(Panel1, art::PaintBand, false))->setGeometry(8, r.y - 3, 215, 20);
        if (r.icon) {
            auto* icon = MakeLabel(Panel1, 12, r.y - 1, 16, 16, font(), kCaption);
            icon->setPixmap(art::Picture(r.icon, QSize(16, 16), ratio));
        }
        if (*r.caption.before) MakeCaption(Panel1, r.captionX, r.y, Q(r.caption.before), 12);
        MakeCaption(Panel1, r.unitX, r.y, Q(r.caption.after), r.unitPixels);
        const QRect& g = r.figureRect;
        const int style = static_cast<int>(r.style);
        this->*r.figure = MakeLabel(Panel1, g.x(), g.y(), g.width(), g.height(), *fonts[style], colors[style], r.align);
    }
    // The life figure grows to the left, up to the unit.
    prolongRight_ = lblProlongLifePercent->x() + QFontMetrics(figure).horizontalAdvance("24");
    TntLabel5 = MakeHotspot(Panel1, 79, 2, 72, 23, Q(art::kSettingsTab), QAccessible::PageTab);
    TntLabel5->setToolTip(Q(art::kSettingsTab));
    TntLabel5->onClick = [this] { Guard([this] { TntLabel5Click(); }); };
    // At the end of the savings heading, over its dashed line.
    lblRecords = MakeHotspot(Panel1, 166, 113, 56, 18, Q("节能记录"), QAccessible::Link);
    lblRecords->setText(Q("节能记录"));
    lblRecords->setAlignment(Qt::AlignCenter);
    QFont recordsFont = art::UiFont(12);
    recordsFont.setUnderline(true);
    lblRecords->setFont(recordsFont);
    lblRecords->setAttribute(Qt::WA_TranslucentBackground, false);
    lblRecords->setAttribute(Qt::WA_NoSystemBackground, false);
    lblRecords->setAutoFillBackground(true);
    QPalette recordsPal = lblRecords->palette();
    recordsPal.setColor(QPalette::Window, Qt::white);
    recordsPal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xff));
    lblRecords->setPalette(recordsPal);
    lblRecords->setToolTip(Q("最近30天和12个月节约的电能"));
    lblRecords->onClick = [this] {
        Guard([this] {
            if (dialogs_.records) dialogs_.records(this);
        });
    };
}

void TForm1::BuildSettingsPanel() {
    Panel2 = new ArtPanel(this, art::PaintSettingsPanel);
    Panel2->setGeometry(240, 111, 231, 341);
    Panel2->setAccessibleName(Q(art::kSettingsTab));
    TntLabel6 = MakeHotspot(Panel2, 2, 2, 72, 22, Q(art::kDashboardTab), QAccessible::PageTab);
    TntLabel6->setToolTip(Q(art::kDashboardTab));
    TntLabel6->onClick = [this] { Guard([this] { TntLabel6Click(); }); };

    QFont entryFont = art::UiFont(12, true);
    entryFont.setUnderline(true);
    const struct {
        ClickLabel** entry;
        int x, y;
        const char* caption;
        QLabel** description;
        const char* text;
        ClickLabel** icon;
        QRect iconRect;
        const char* picture;  // shown in the middle of iconRect
        void (TForm1::*click)();
    } entries[] = {
        {&TntLabel7, 90, 62, "常规设置", &TntLabel11, "设置设备功率及费率，节能设备等。", &TntLabel16,
         QRect(14, 38, 45, 43), "entry-general", &TForm1::TntLabel7Click},
        {&TntLabel8, 89, 126, "屏幕省电设置", &TntLabel12, "通过调节屏幕亮度，达到省电的目的。", &TntLabel17,
         QRect(13, 101, 45, 43), "entry-screen", &TForm1::TntLabel8Click},
        {&TntLabel9, 91, 192, "节能方案设置", &TntLabel13, "设置节能方案。", &TntLabel18, QRect(13, 167, 45, 43),
         "entry-plan", &TForm1::TntLabel9Click},
        {&TntLabel10, 91, 253, "定 时 器", &TntLabel14, "设置软件定时执行任务，如定时关机等。", &TntLabel19,
         QRect(12, 231, 48, 43), "entry-timer", &TForm1::TntLabel10Click},
    };
    // The entries' pictures are square tiles, 4 pixels smaller than their box's shorter side.
    const qreal ratio = devicePixelRatioF();
    for (const auto& e : entries) {
        auto* caption = MakeHotspot(Panel2, e.x, e.y, 120, 16, Q(e.caption));
        caption->setFont(entryFont);
        QPalette pal = caption->palette();
        pal.setColor(QPalette::WindowText, kEntryGreen);
        caption->setPalette(pal);
        caption->setText(Q(e.caption));
        caption->adjustSize();
        auto click = e.click;
        caption->onClick = [this, click] { Guard([this, click] { (this->*click)(); }); };
        *e.entry = caption;

        auto* icon =
            MakeHotspot(Panel2, e.iconRect.x(), e.iconRect.y(), e.iconRect.width(), e.iconRect.height(), Q(e.caption));
        icon->setToolTip(Q(e.caption));
        const int side = std::min(e.iconRect.width(), e.iconRect.height()) - 4;
        icon->setPixmap(art::Picture(e.picture, QSize(side, side), ratio));
        icon->setAlignment(Qt::AlignCenter);
        icon->onClick = caption->onClick;
        *e.icon = icon;

        auto* d = MakeLabel(Panel2, 66, e.y + 17, 156, 28, art::UiFont(11), QColor(0x6b, 0x77, 0x6e),
                            Qt::AlignLeft | Qt::AlignTop);
        d->setWordWrap(true);
        d->setText(Q(e.text));
        *e.description = d;
    }
}

void TForm1::BuildNoticeBar() {
    PanelAD = new ArtPanel(this, art::PaintNoticeBar);
    PanelAD->setGeometry(0, 453, 231, 21);
    MakeLabel(PanelAD, 5, 3, 14, 14, art::UiFont(12, true), QColor(0x00, 0x99, 0x33))->setText(Q("※"));
    lblAD = MakeHotspot(PanelAD, 21, 3, 201, 14, Q("公告"), QAccessible::Link);
    // A notice's text is shown as it is, never as markup.
    lblAD->setTextFormat(Qt::PlainText);
    QFont f = art::UiFont(12);
    f.setUnderline(true);
    lblAD->setFont(f);
    QPalette pal = lblAD->palette();
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xff));
    lblAD->setPalette(pal);
    lblAD->onClick = [this] {
        Guard([this] {
            if (dialogs_.lblADClick) dialogs_.lblADClick();
        });
    };
    lblAwake = MakeHotspot(PanelAD, 21, 3, 201, 14, Q("暂不节能的原因"), QAccessible::StaticText);
    lblAwake->setTextFormat(Qt::PlainText);
    lblAwake->setCursor(Qt::ArrowCursor);
    lblAwake->setFont(art::UiFont(12));
    QPalette awakePal = lblAwake->palette();
    awakePal.setColor(QPalette::WindowText, QColor(0xc0, 0x50, 0x00));
    lblAwake->setPalette(awakePal);
    lblAwake->hide();
}

void TForm1::FormCreate() {
    QApplication::setApplicationName(Q(MainState::kTitle));
    setWindowTitle(Q(MainState::kCaption));
    QApplication::setStyle(new HintStyle);
    setFont(FormFontFor(QLocale::system()));
    // The program adds the icon before the rest of the start (unless NoTray).
    Guard([this] {
        state_.FormCreate([this] {
            if (!tray_.Added()) tray_.Add();
        });
    });
}

void TForm1::Refresh() {
    const MainView& v = state_.View();
    // The tray's tip says what holds the PC awake; its menu offers to end a pause.
    tray_.ShowState(TrayTip(v), v.paused, v.awakeReasons);
    if (built_) ShowView(v);
}

void TForm1::ShowView(const MainView& v) {
    const MainViewText t = MainViewText::Of(v, state_.Locale());
    lblCloseMonitor->setText(Q(t.lblCloseMonitor));
    lblCloseWindows->setText(Q(t.lblCloseWindows));
    lblColseSystemMode->setText(Q(t.lblColseSystemMode));
    FitWidth(lblColseSystemMode);
    lblWatt->setText(Q(t.lblWatt));
    lblMoney->setText(Q(t.lblMoney));
    lblPower->setText(Q(t.lblPower));
    FitWidth(lblPower);
    lblOptimizePower->setText(Q(t.lblOptimizePower));
    FitWidth(lblOptimizePower);
    lblProlongLifePercent->setText(Q(t.lblProlongLifePercent));
    FitWidth(lblProlongLifePercent);
    lblProlongLifePercent->move(prolongRight_ - lblProlongLifePercent->width(), lblProlongLifePercent->y());
    lblOil->setText(Q(t.lblOil));
    lblCO2->setText(Q(t.lblCO2));
    // The figures' names carry the words around them; the final time's row reads as one.
    for (const DashboardRow& r : kDashboardRows)
        (this->*r.figure)->setAccessibleName(FigureName(r.caption, (this->*r.figure)->text()));
    const QString finalRow = FigureName(art::kFinalTimeCaption, lblCloseWindows->text(),
                                        lblColseSystemMode->text() + Q(art::kFinalModeCaption.after));
    lblCloseWindows->setAccessibleName(finalRow);
    lblColseSystemMode->setAccessibleName(finalRow);
    // Cut to what the line shows; the address it opens is the hint, shown as text.
    lblAD->setText(lblAD->fontMetrics().elidedText(Q(t.lblAD), Qt::ElideRight, lblAD->width()));
    lblAD->setToolTip(
        v.noticeAddress.empty()
            ? QString()
            : QStringLiteral("<p style='white-space:pre'>%1</p>").arg(Q(v.noticeAddress).toHtmlEscaped()));
    // Assistive tools read the whole notice and its address.
    lblAD->setAccessibleDescription(v.noticeAddress.empty() ? Q(t.lblAD) : Q(t.lblAD) + ' ' + Q(v.noticeAddress));

    // While something holds the PC awake, the line says so instead of the
    // notice; a keyboard focus on the one goes to the other.
    const bool awake = !t.lblAwake.empty();
    lblAwake->setText(lblAwake->fontMetrics().elidedText(Q(t.lblAwake), Qt::ElideRight, lblAwake->width()));
    lblAwake->setToolTip(
        awake ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(Q(v.awakeReasons).toHtmlEscaped()) : QString());
    lblAwake->setAccessibleDescription(Q(v.awakeReasons).replace('\n', QString::fromUtf8("；")));
    ClickLabel* shownLine = awake ? lblAwake : lblAD;
    ClickLabel* hiddenLine = awake ? lblAD : lblAwake;
    if (!hiddenLine->isHidden() || shownLine->isHidden()) {
        const bool hadFocus = hiddenLine->hasFocus();
        shownLine->show();
        hiddenLine->hide();
        if (hadFocus) shownLine->setFocus(Qt::OtherFocusReason);
    }

    QRadioButton* buttons[] = {rbBest, rbMiddle, rbLess, rbUseDefined};
    for (int i = 0; i < 4; ++i) {
        QRadioButton* rb = buttons[i];
        if (rb->isChecked() == (i == v.checkedPlan)) continue;
        rb->group()->setExclusive(false);
        rb->setChecked(i == v.checkedPlan);
        rb->group()->setExclusive(true);
    }

    // The settings panel sits over the dashboard or outside the client area.
    if (v.settingsPanelInFront)
        Panel2->move(Panel1->pos());
    else
        Panel2->move(frameGeometry().width() + 10, Panel1->y());
    Panel2->raise();
    // The panel out of sight is hidden as well, so that neither Tab nor
    // assistive tools reach it; a focus inside it goes to the other's tab.
    ArtPanel* front = v.settingsPanelInFront ? Panel2 : Panel1;
    ArtPanel* back = v.settingsPanelInFront ? Panel1 : Panel2;
    front->show();
    if (!back->isHidden() && back->isAncestorOf(focusWidget()))
        (v.settingsPanelInFront ? TntLabel6 : TntLabel5)->setFocus(Qt::OtherFocusReason);
    back->hide();
}

void TForm1::Guard(const std::function<void()>& handler) {
    ui::Guard(handler, [this](const std::string& error) { state_.ShowError(error); });
}

void TForm1::TntLabel5Click() {
    state_.ShowSettingsPanel();
}
void TForm1::TntLabel6Click() {
    state_.ShowDashboard();
}

void TForm1::OpenDialog(const std::function<void(QWidget*)>& dialog, const std::function<void()>& after) {
    if (dialog) dialog(this);
    after();  // the state's verb reports what changed; the window repaints from there
}

void TForm1::TntLabel7Click() {
    OpenDialog(dialogs_.TForm2, [this] { state_.AfterGeneralSettingsDialog(); });
}

void TForm1::TntLabel8Click() {
    // The stored level becomes the window's at once: the brightness credit follows it.
    if (dialogs_.TForm3) state_.AfterBrightnessDialog(dialogs_.TForm3(this));
}

void TForm1::TntLabel9Click() {
    // Only a plan the dialog confirmed is applied: without the dialog nothing changes.
    if (dialogs_.TForm4) state_.AfterEnergyPlanDialog(dialogs_.TForm4(this));
}

void TForm1::TntLabel10Click() {
    OpenDialog(dialogs_.TForm5, [this] { state_.AfterTaskEditor(); });
}

void TForm1::ShowAndRaise() {
    show();
    raise();
    activateWindow();
}

void TForm1::N5Click() {
    ShowAndRaise();
}

void TForm1::BalloonClick() {
    state_.ShowDashboard();
    ShowAndRaise();
}

void TForm1::N2Click() {
    if (!state_.ConfirmQuit()) return;
    FormClose();
    closingForGood_ = true;
    close();
    if (onQuit) onQuit();
}

void TForm1::N6Click() {
    state_.OpenHelp();
}

void TForm1::FormClose() {
    if (!state_.TrayHidden()) tray_.Remove();
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (closingForGood_) {
        e->accept();
        return;
    }
    e->ignore();
    hide();
}

}  // namespace volten
