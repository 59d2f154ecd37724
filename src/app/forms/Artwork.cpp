/*
 * Paints the main window's backgrounds and the splash picture with QPainter, each function filling
 * the size it is given. Private helpers supply the shared pieces: a row of text, a leaf shape, the
 * tabbed panel frame and the section headings. The dashboard and settings painters use fixed pixel
 * positions that match the labels and hotspots MainForm.cpp places over them. Only SectionHeading
 * and PaintSplash restore the painter's state; the others leave it as they set it.
 */
#include "app/forms/Artwork.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace volten::art {
namespace {

const QColor kGreen(0x3f, 0xa3, 0x4d);
const QColor kLightGreen(0xa8, 0xdc, 0x8a);
const QColor kPaleGreen(0xf3, 0xfa, 0xee);
const QColor kBorder(0x8c, 0xc0, 0x7a);
const QColor kMuted(0x6b, 0x77, 0x6e);

// The 16-pixel box starts one pixel above y and centres the text vertically, so its centre line
// falls at y + 7, the middle of the 14-pixel row; the 400-pixel width only leaves room for the
// text to run right.
void Text(QPainter& p, qreal x, qreal y, const QString& s, int px = 12, const QColor& c = kText, bool bold = false) {
    p.setFont(UiFont(px, bold));
    p.setPen(c);
    // y is the top of a 14-pixel row, as the labels beside the text use.
    p.drawText(QRectF(x, y - 1, 400, 16), Qt::AlignLeft | Qt::AlignVCenter, s);
}

// The shape is built at the origin pointing along +x, with control points up to 0.45 length off
// the axis, and both curves meet at the tip (length, 0). Qt applies the last-added transform
// first, so the path is rotated about its stem by angleDeg (clockwise on screen, since y grows
// downward) and then moved to base.
QPainterPath Leaf(const QPointF& base, qreal length, qreal angleDeg) {
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(length * 0.25, -length * 0.45, length * 0.8, -length * 0.4, length, 0);
    path.cubicTo(length * 0.8, length * 0.4, length * 0.25, length * 0.45, 0, 0);
    QTransform t;
    t.translate(base.x(), base.y());
    t.rotate(angleDeg);
    return t.map(path);
}

// The logo: a green disc with a leaf and a lightning bolt.
void PaintLogo(QPainter& p, const QRectF& r) {
    Draw(p, "volten", r);
}

// Panel frame with two tabs; front is 0 (基本状态) or 1 (省电设置).
void PaintPanelFrame(QPainter& p, const QSize& size, int front) {
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(QPoint(0, 0), size), QColor(0xe4, 0xf1, 0xdc));
    const QRectF body(1.5, 24.5, size.width() - 3, size.height() - 26);
    QLinearGradient bg(0, body.top(), 0, body.bottom());
    bg.setColorAt(0, Qt::white);
    bg.setColorAt(1, kPaleGreen);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(bg);
    p.drawRoundedRect(body, 5, 5);

    // Only the tab whose index equals front is drawn in front; any other value leaves both tabs
    // behind.
    const QRectF tabs[2] = {QRectF(2.5, 2.5, 71, 22), QRectF(79.5, 2.5, 71, 22)};
    const char* names[2] = {kDashboardTab, kSettingsTab};
    for (int i = 0; i < 2; ++i) {
        const bool inFront = i == front;
        QPainterPath tab;
        // The front tab reaches 1.5 pixels down over the body's top border, and the back tab's top
        // is lowered by 2 so it stands shorter.
        const QRectF t = inFront ? tabs[i].adjusted(0, 0, 0, 1.5) : tabs[i].adjusted(0, 2, 0, 0);
        // The path stays open at the bottom: the pen draws only the sides and the rounded top,
        // while the brush still fills the closed shape.
        tab.moveTo(t.left(), t.bottom());
        tab.lineTo(t.left(), t.top() + 5);
        tab.quadTo(t.left(), t.top(), t.left() + 5, t.top());
        tab.lineTo(t.right() - 5, t.top());
        tab.quadTo(t.right(), t.top(), t.right(), t.top() + 5);
        tab.lineTo(t.right(), t.bottom());
        QLinearGradient tg(0, t.top(), 0, t.bottom());
        if (inFront) {
            tg.setColorAt(0, QColor(0x5c, 0xb8, 0x5c));
            tg.setColorAt(1, kDeepGreen);
        } else {
            tg.setColorAt(0, QColor(0xf6, 0xfb, 0xf2));
            tg.setColorAt(1, QColor(0xd3, 0xe8, 0xc8));
        }
        p.setBrush(tg);
        p.setPen(QPen(inFront ? kDeepGreen : kBorder, 1));
        p.drawPath(tab);
        p.setFont(UiFont(12, inFront));
        p.setPen(inFront ? Qt::white : kMuted);
        p.drawText(t, Qt::AlignCenter, QString::fromUtf8(names[i]));
    }
    // The front tab opens into the body.
    p.setPen(QPen(kDeepGreen, 2));
    p.drawLine(QPointF(body.left() + 1, body.top()), QPointF(body.right() - 1, body.top()));
}

void SectionHeading(QPainter& p, qreal y, const QString& title) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawRoundedRect(QRectF(10, y + 2, 4, 12), 1.5, 1.5);
    Text(p, 19, y + 1, title, 12, kDeepGreen, true);
    p.setPen(QPen(QColor(0xcf, 0xe6, 0xc4), 1, Qt::DashLine));
    // The dashed rule starts 6 pixels after the title, measured with the same bold 12-pixel font
    // Text draws it in, and runs to x 220.
    const qreal textEnd = 19 + QFontMetricsF(UiFont(12, true)).horizontalAdvance(title) + 6;
    p.drawLine(QPointF(textEnd, y + 8.5), QPointF(220, y + 8.5));
    p.restore();
}

}  // namespace

void PaintBanner(QPainter& p, const QSize& size) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), size);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x15, 0x6b, 0x34));
    g.setColorAt(0.55, QColor(0x3c, 0xa0, 0x4a));
    g.setColorAt(1, QColor(0x9c, 0xd6, 0x6a));
    p.fillRect(all, g);

    // Soft rings in the background.
    p.setPen(QPen(QColor(255, 255, 255, 28), 10));
    p.setBrush(Qt::NoBrush);
    // Both rings are centred at (200, 10), partly above the banner, so only their lower parts
    // show.
    p.drawEllipse(QPointF(200, 10), 46, 46);
    p.setPen(QPen(QColor(255, 255, 255, 20), 6));
    p.drawEllipse(QPointF(200, 10), 70, 70);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(Leaf(QPointF(150, 70), 70, -30));

    PaintLogo(p, QRectF(12, 10, 50, 50));

    QFont title = UiFont(24, true);
    p.setFont(title);
    // The title is drawn twice: first a translucent black copy one pixel right and down, then the
    // white one over it, which gives a shadow.
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(QPointF(71, 38), QString::fromUtf8("沃腾星"));
    p.setPen(Qt::white);
    p.drawText(QPointF(70, 37), QString::fromUtf8("沃腾星"));
    QFont latin("DejaVu Sans");
    latin.setPixelSize(12);
    latin.setItalic(true);
    latin.setBold(true);
    p.setFont(latin);
    p.setPen(QColor(0xe8, 0xff, 0xd8));
    p.drawText(QPointF(72, 54), "Volten");
    p.setFont(UiFont(11));
    p.drawText(QPointF(124, 54), QString::fromUtf8("智能节能专家"));
    latin.setItalic(false);
    latin.setPixelSize(10);
    p.setFont(latin);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QPointF(190, 24), "V1.0");

    // The plan selector strip: the words stand before their buttons.
    const QRectF strip(4, 74, size.width() - 8, 22);
    p.setPen(QPen(QColor(255, 255, 255, 160), 1));
    p.setBrush(QColor(255, 255, 255, 215));
    // A radius of 11, half the strip's 22-pixel height, makes its ends semicircles.
    p.drawRoundedRect(strip, 11, 11);
    Text(p, 13, 81, QString::fromUtf8("节能方案："), 12, kDeepGreen, true);
    Text(p, 80, 81, QString::fromUtf8("高"), 12, kText);
    Text(p, 111, 81, QString::fromUtf8("中"), 12, kText);
    Text(p, 143, 81, QString::fromUtf8("低"), 12, kText);
    Text(p, 172, 81, QString::fromUtf8("自定义"), 12, kText);
}

void PaintDashboard(QPainter& p, const QSize& size) {
    PaintPanelFrame(p, size, 0);
    // The heading at y 114 is where MainForm.cpp puts the records link (y 113), over the end of
    // its dashed rule.
    SectionHeading(p, 40, QString::fromUtf8("离开节能"));
    SectionHeading(p, 114, QString::fromUtf8("节能统计"));
    SectionHeading(p, 250, QString::fromUtf8("环保贡献"));
}

void PaintBand(QPainter& p, const QSize& size) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xea, 0xf6, 0xe2));
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), 3, 3);
}

void PaintSettingsPanel(QPainter& p, const QSize& size) {
    PaintPanelFrame(p, size, 1);
    // Soft rules between the entries' texts.
    p.setPen(QPen(QColor(0xcf, 0xe6, 0xc4), 1, Qt::DotLine));
    // The rules at half-pixel y values fall between the four entries, whose captions MainForm.cpp
    // places at y 62, 126, 192 and 253 with descriptions 17 pixels lower.
    for (qreal y : {117.5, 183.5, 244.5}) p.drawLine(QPointF(66, y), QPointF(220, y));
    p.setPen(kMuted);
    p.setFont(UiFont(11));
    p.drawText(QRectF(8, 310, 215, 24), Qt::AlignCenter, QString::fromUtf8("点击图标或标题打开设置"));
}

void PaintWindowBackground(QPainter& p, const QSize& size) {
    // MainForm.cpp lays this under everything at 231 x 474, so it shows in the gaps between the
    // banner (to 109), the panels (111 to 452) and the notice bar (from 453).
    p.fillRect(QRect(QPoint(0, 0), size), kLightGreen);
}

void PaintNoticeBar(QPainter& p, const QSize& size) {
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xf7, 0xfb, 0xf3));
    g.setColorAt(1, QColor(0xdf, 0xee, 0xd6));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    p.setPen(kBorder);
    p.drawLine(0, 0, size.width(), 0);
}

void PaintSplash(QPainter& p, const QSize& size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), size);
    QLinearGradient sky(0, 0, 0, r.height());
    sky.setColorAt(0, QColor(0x4f, 0xb5, 0x5a));
    sky.setColorAt(0.62, kDeepGreen);
    sky.setColorAt(1, QColor(0x12, 0x55, 0x29));
    p.fillRect(r, sky);
    // Soft hills along the bottom, under the caption line.
    QPainterPath hills;
    // Every point is a fraction of the size, so the hills, rings, leaves and texts scale with
    // whatever size the caller passes.
    hills.moveTo(0, r.height() * 0.78);
    hills.cubicTo(r.width() * 0.25, r.height() * 0.66, r.width() * 0.45, r.height() * 0.86, r.width() * 0.7,
                  r.height() * 0.76);
    hills.cubicTo(r.width() * 0.85, r.height() * 0.7, r.width() * 0.95, r.height() * 0.74, r.width(),
                  r.height() * 0.72);
    hills.lineTo(r.width(), r.height());
    hills.lineTo(0, r.height());
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0f, 0x4a, 0x24, 170));
    p.drawPath(hills);
    // Faint rings behind the logo.
    const QPointF logoCentre(r.width() * 0.25, r.height() * 0.42);
    // The rings are drawn from the smallest out: i = 3 gives radius 44 at alpha 42, i = 2 radius
    // 60 at alpha 28, and i = 1 radius 76 at alpha 14. The pen is still NoPen from the hills, and
    // the overlapping fills leave the centre brightest.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(255, 255, 255, 14 * i));
        p.drawEllipse(logoCentre, 44.0 + 16 * (3 - i), 44.0 + 16 * (3 - i));
    }
    PaintLogo(p, QRectF(logoCentre.x() - 42, logoCentre.y() - 42, 84, 84));
    // A few leaves drifting to the right.
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPath(Leaf(QPointF(r.width() * 0.86, r.height() * 0.22), 22, -30));
    p.drawPath(Leaf(QPointF(r.width() * 0.93, r.height() * 0.46), 16, 20));
    p.drawPath(Leaf(QPointF(r.width() * 0.44, r.height() * 0.14), 14, -70));
    // The name.
    p.setPen(Qt::white);
    p.setFont(UiFont(34, true));
    p.drawText(QRectF(r.width() * 0.44, r.height() * 0.24, r.width() * 0.56, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("沃腾星"));
    p.setFont(UiFont(15, true));
    p.setPen(QColor(0xdf, 0xf5, 0xd2));
    p.drawText(QRectF(r.width() * 0.445, r.height() * 0.43, r.width() * 0.56, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("V O L T E N"));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(QPointF(r.width() * 0.445, r.height() * 0.54), QPointF(r.width() * 0.9, r.height() * 0.54));
    p.setFont(UiFont(12));
    p.setPen(QColor(0xf3, 0xfa, 0xee));
    p.drawText(QRectF(r.width() * 0.445, r.height() * 0.56, r.width() * 0.56, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("电脑节能助手"));
    p.restore();
}

}  // namespace volten::art
