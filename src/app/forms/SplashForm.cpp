/*
 * Runs a frameless, always-on-top modal window that serves as both the startup splash and the
 * about box. Its artwork is drawn at a 360x240 design size and scaled to the window, and clicks on
 * the picture or its labels go to rules_. rules_ also owns Timer1 and decides when the caption
 * shows. When the timer fires, the window shrinks step by step toward a target near the tray and
 * then closes. RunSplash and RunAboutBox each build one on the stack and return once it has
 * closed.
 */
#include "app/forms/SplashForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "app/forms/Artwork.h"
#include "app/forms/MainForm.h"
#include "ui/Modal.h"

namespace volten {
namespace {

constexpr int kWidth = 360, kHeight = 240;

// The picture, stretched to the window, acting on a left click.
class SplashPicture : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Maps the design size onto the real size: at 720x480 both factors are 2, so the artwork
        // fills the window exactly.
        p.scale(double(width()) / kWidth, double(height()) / kHeight);
        art::PaintSplash(p, QSize(kWidth, kHeight));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QWidget::mouseReleaseEvent(e);
        if (onClick) onClick();
    }
};

ClickLabel* WhiteLabel(QWidget* parent, const QRect& geometry, const char* text) {
    auto* label = new ClickLabel(QString::fromUtf8(text), parent);
    label->setGeometry(geometry);
    label->setFont(art::UiFont(12, true));
    label->setStyleSheet("color: white; background: transparent;");
    label->setAccessibleName(label->text());
    // The labels react to clicks, but assistive tools read them as plain text rather than buttons.
    label->accessibleRole = QAccessible::StaticText;
    return label;
}

}  // namespace

TForm8::TForm8(TimerService& timers, TrayPlace trayPlace)
    : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      rules_(timers, [this] { Timer1Timer(); }),
      trayPlace_(std::move(trayPlace)) {
    setObjectName("TForm8");
    setWindowTitle(QString::fromUtf8(SplashWindow::kTitle));
    setAccessibleName(windowTitle());
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x1e, 0x7a, 0x3c));
    setPalette(pal);
    resize(kWidth, kHeight);

    auto* picture = new SplashPicture(this);
    // Covers the whole dialog; resizeEvent keeps it that way.
    picture->setGeometry(rect());
    picture->setAttribute(Qt::WA_OpaquePaintEvent);
    picture->setAccessibleName(QString::fromUtf8("沃腾星"));
    picture->onClick = [this] { TntImage1Click(); };
    TntImage1 = picture;
    TntLabel1 = WhiteLabel(this, QRect(280, 16, 60, 12), SplashWindow::kVersion);
    TntLabel3 = WhiteLabel(this, QRect(10, 219, 319, 12), SplashWindow::kCaption);
    TntLabel3->setVisible(rules_.CaptionShown());
    TntLabel1->onClick = [this] { TntImage1Click(); };
    TntLabel3->onClick = [this] { TntImage1Click(); };

    Timer1 = &rules_.Timer1();
    FormCreate();
}

TForm8::~TForm8() = default;

void TForm8::FormCreate() {
    Aim();
    QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 1024x768 at the origin when there is no primary screen.
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Centres the window: on a 1920x1080 screen at the origin it lands at (780, 420).
    move(full.x() + (full.width() - kWidth) / 2, full.y() + (full.height() - kHeight) / 2);
}

void TForm8::Aim() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect avail = screen ? screen->availableGeometry() : full;
    const QRect tray = trayPlace_ ? trayPlace_() : QRect();
    // Passes whether the tray position is known, the tray's left edge, the screen's bottom, and
    // the available area's right and bottom edges.
    target = AimSplash(tray.isValid(), tray.left(), full.y() + full.height(), avail.x() + avail.width(),
                       avail.y() + avail.height());
}

void TForm8::MakeAboutBox() {
    rules_.MakeAboutBox();
    TntLabel3->setVisible(rules_.CaptionShown());
}

void TForm8::Timer1Timer() {
    Aim();
    const QRect g = geometry();
    // Each step is set and repainted at once, so the whole shrink plays within this call. The
    // first step with no visible size hides the window and stops, and the window closes either
    // way.
    for (const WindowBounds& b : ShrinkSteps({g.x(), g.y(), g.width(), g.height()}, target)) {
        // A window cannot have a size of zero or less: such a step hides it.
        if (!Visible(b)) {
            hide();
            break;
        }
        setGeometry(b.left, b.top, b.width, b.height);
        repaint();
    }
    close();
}

void TForm8::TntImage1Click() {
    // The rules decide whether a click ends the window.
    if (rules_.Click()) close();
}

void TForm8::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            e->accept();
            TntImage1Click();
            break;
        default:
            // QDialog's own handling is bypassed here, so Escape goes through the rules instead of
            // rejecting the dialog outright.
            e->ignore();
    }
}

void TForm8::closeEvent(QCloseEvent* e) {
    // However it closes (the animation, a click, the end of the program).
    rules_.Closed();
    QDialog::closeEvent(e);
}

void TForm8::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The check is needed because the constructor's resize runs before TntImage1 is set.
    if (TntImage1) TntImage1->setGeometry(rect());
}

void RunSplash(TimerService& timers, TForm8::TrayPlace trayPlace) {
    // The object lives on the stack: RunModal returns after it closes, and the window is destroyed
    // right after.
    TForm8 splash(timers, std::move(trayPlace));
    ui::RunModal(splash);
}

void RunAboutBox(TimerService& timers, TForm8::TrayPlace trayPlace) {
    TForm8 about(timers, std::move(trayPlace));
    // Switches to about mode before showing, so the caption's visibility is already correct on the
    // first paint.
    about.MakeAboutBox();
    ui::RunModal(about);
}

}  // namespace volten
