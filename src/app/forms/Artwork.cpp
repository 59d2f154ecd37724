#include "app/forms/Artwork.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace volten::art {
namespace {

const QColor kDeepGreen(0x1e, 0x7a, 0x3c);
const QColor kGreen(0x3f, 0xa3, 0x4d);
const QColor kLightGreen(0xa8, 0xdc, 0x8a);
const QColor kPaleGreen(0xf3, 0xfa, 0xee);
const QColor kBorder(0x8c, 0xc0, 0x7a);
const QColor kText(0x33, 0x3d, 0x36);
const QColor kMuted(0x6b, 0x77, 0x6e);
const QColor kAmber(0xf5, 0xb3, 0x1b);

void Text(QPainter& p, qreal x, qreal y, const QString& s, int px = 12, const QColor& c = kText, bool bold = false) {
    p.setFont(UiFont(px, bold));
    p.setPen(c);
    // y is the top of a 14-pixel row, as the labels beside the text use.
    p.drawText(QRectF(x, y - 1, 400, 16), Qt::AlignLeft | Qt::AlignVCenter, s);
}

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

QPainterPath Bolt(const QRectF& r) {
    QPainterPath path;
    const auto P = [&](qreal fx, qreal fy) { return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()); };
    path.moveTo(P(0.62, 0.0));
    path.lineTo(P(0.18, 0.56));
    path.lineTo(P(0.46, 0.56));
    path.lineTo(P(0.36, 1.0));
    path.lineTo(P(0.84, 0.40));
    path.lineTo(P(0.55, 0.40));
    path.closeSubpath();
    return path;
}

// The logo: a green disc with a leaf and a lightning bolt.
void PaintLogo(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(r.center() - QPointF(r.width() * 0.2, r.height() * 0.25), r.width() * 0.75);
    g.setColorAt(0, QColor(0x8b, 0xe0, 0x6a));
    g.setColorAt(1, QColor(0x17, 0x7a, 0x35));
    p.setPen(QPen(QColor(255, 255, 255, 230), std::max(1.0, r.width() / 24)));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    const qreal s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(Leaf(QPointF(r.left() + s * 0.2, r.top() + s * 0.78), s * 0.62, -42));
    p.setBrush(kAmber);
    p.setPen(QPen(QColor(0x9a, 0x5b, 0x00), std::max(0.6, s / 64)));
    p.drawPath(Bolt(QRectF(r.left() + s * 0.42, r.top() + s * 0.22, s * 0.32, s * 0.5)));
    p.restore();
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

    const QRectF tabs[2] = {QRectF(2.5, 2.5, 71, 22), QRectF(79.5, 2.5, 71, 22)};
    const char* names[2] = {kDashboardTab, kSettingsTab};
    for (int i = 0; i < 2; ++i) {
        const bool inFront = i == front;
        QPainterPath tab;
        const QRectF t = inFront ? tabs[i].adjusted(0, 0, 0, 1.5) : tabs[i].adjusted(0, 2, 0, 0);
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
    const qreal textEnd = 19 + QFontMetricsF(UiFont(12, true)).horizontalAdvance(title) + 6;
    p.drawLine(QPointF(textEnd, y + 8.5), QPointF(220, y + 8.5));
    p.restore();
}

// Row background band behind a figure.
void Band(QPainter& p, const QRectF& r) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xea, 0xf6, 0xe2));
    p.drawRoundedRect(r, 3, 3);
    p.restore();
}

// Small row icons of the dashboard, 16 x 16 at (x, y).
void RowIcon(QPainter& p, int kind, qreal x, qreal y) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(x, y, 16, 16);
    p.setPen(Qt::NoPen);
    switch (kind) {
        case 0: {  // energy: bolt in a disc
            p.setBrush(QColor(0xff, 0xe6, 0x9a));
            p.drawEllipse(r);
            p.setBrush(kAmber);
            p.setPen(QPen(QColor(0xb0, 0x6a, 0x00), 0.8));
            p.drawPath(Bolt(r.adjusted(3, 2, -3, -2)));
            break;
        }
        case 1: {  // money: coin
            p.setBrush(QColor(0xf2, 0xc1, 0x2e));
            p.setPen(QPen(QColor(0xb5, 0x84, 0x00), 1));
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
            p.setPen(QPen(QColor(0x8a, 0x5a, 0x00), 1.4));
            p.drawLine(QPointF(x + 5, y + 4), QPointF(x + 8, y + 8));
            p.drawLine(QPointF(x + 11, y + 4), QPointF(x + 8, y + 8));
            p.drawLine(QPointF(x + 8, y + 8), QPointF(x + 8, y + 13));
            p.drawLine(QPointF(x + 5, y + 9), QPointF(x + 11, y + 9));
            break;
        }
        case 2: {  // power: plug
            p.setBrush(QColor(0x4f, 0x8f, 0xd8));
            p.drawRoundedRect(QRectF(x + 3, y + 5, 10, 7), 2, 2);
            p.drawRect(QRectF(x + 5, y + 1, 2, 4));
            p.drawRect(QRectF(x + 9, y + 1, 2, 4));
            p.drawRect(QRectF(x + 7, y + 12, 2, 4));
            break;
        }
        case 3: {  // life: heart
            QPainterPath h;
            h.moveTo(x + 8, y + 14);
            h.cubicTo(x - 2, y + 7, x + 3, y - 1, x + 8, y + 4);
            h.cubicTo(x + 13, y - 1, x + 18, y + 7, x + 8, y + 14);
            p.setBrush(QColor(0xe5, 0x4b, 0x4b));
            p.drawPath(h);
            break;
        }
        case 4: {  // oil: drop
            QPainterPath d;
            d.moveTo(x + 8, y + 1);
            d.cubicTo(x + 12, y + 7, x + 14, y + 9, x + 14, y + 11);
            d.cubicTo(x + 14, y + 18, x + 2, y + 18, x + 2, y + 11);
            d.cubicTo(x + 2, y + 9, x + 4, y + 7, x + 8, y + 1);
            p.setBrush(QColor(0x3b, 0x3f, 0x46));
            p.drawPath(d);
            p.setBrush(QColor(255, 255, 255, 120));
            p.drawEllipse(QRectF(x + 5, y + 10, 3, 4));
            break;
        }
        default: {  // CO2: leaf
            p.setBrush(kGreen);
            p.drawPath(Leaf(QPointF(x + 1, y + 15), 18, -45));
            p.setPen(QPen(QColor(255, 255, 255, 200), 1));
            p.drawLine(QPointF(x + 3, y + 13), QPointF(x + 11, y + 5));
            break;
        }
    }
    p.restore();
}

}  // namespace

QStringList ChineseFamilies() {
    return {QString::fromUtf8("宋体"), "Noto Sans CJK SC", "Noto Sans CJK", "WenQuanYi Micro Hei",
            "Droid Sans Fallback"};
}

QFont UiFont(int pixelSize, bool bold) {
    QFont f;
    f.setFamilies(ChineseFamilies());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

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
    p.drawEllipse(QPointF(200, 10), 46, 46);
    p.setPen(QPen(QColor(255, 255, 255, 20), 6));
    p.drawEllipse(QPointF(200, 10), 70, 70);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawPath(Leaf(QPointF(150, 70), 70, -30));

    PaintLogo(p, QRectF(12, 10, 50, 50));

    QFont title = UiFont(24, true);
    p.setFont(title);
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
    p.drawRoundedRect(strip, 11, 11);
    Text(p, 13, 81, QString::fromUtf8("节能方案："), 12, kDeepGreen, true);
    Text(p, 80, 81, QString::fromUtf8("高"), 12, kText);
    Text(p, 111, 81, QString::fromUtf8("中"), 12, kText);
    Text(p, 143, 81, QString::fromUtf8("低"), 12, kText);
    Text(p, 172, 81, QString::fromUtf8("自定义"), 12, kText);
}

void PaintDashboard(QPainter& p, const QSize& size) {
    PaintPanelFrame(p, size, 0);
    const auto S = [](const char* s) { return QString::fromUtf8(s); };

    SectionHeading(p, 40, S("离开节能"));
    Text(p, 18, 70, S(kLeaveTimeCaption.before));
    Text(p, 76, 70, S(kLeaveTimeCaption.after));
    Text(p, 18, 89, S(kFinalTimeCaption.before));
    Text(p, 75, 89, S(kFinalTimeCaption.after), 11);
    Text(p, 198, 90, S(kFinalModeCaption.after));

    SectionHeading(p, 114, S("节能统计"));
    Band(p, QRectF(8, 139, 215, 20));
    RowIcon(p, 0, 12, 141);
    Text(p, 32, 142, S(kEnergyCaption.before));
    Text(p, 192, 142, S(kEnergyCaption.after));
    Band(p, QRectF(8, 166, 215, 20));
    RowIcon(p, 1, 12, 168);
    Text(p, 32, 169, S(kMoneyCaption.before));
    Text(p, 191, 169, S(kMoneyCaption.after));
    RowIcon(p, 2, 12, 195);
    Text(p, 32, 196, S(kPowerCaption.before));
    Text(p, 119, 196, S(kPowerCaption.after));
    Text(p, 138, 196, S(kOptimizedCaption.before));
    Text(p, 209, 196, S(kOptimizedCaption.after));
    RowIcon(p, 3, 12, 220);
    Text(p, 32, 221, S(kLifeCaption.before));
    Text(p, 211, 221, S(kLifeCaption.after));

    SectionHeading(p, 250, S("环保贡献"));
    Band(p, QRectF(8, 277, 215, 20));
    RowIcon(p, 4, 12, 279);
    Text(p, 32, 280, S(kOilCaption.before));
    Text(p, 182, 280, S(kOilCaption.after));
    Band(p, QRectF(8, 308, 215, 20));
    RowIcon(p, 5, 12, 310);
    Text(p, 32, 311, S(kCO2Caption.before));
    Text(p, 185, 311, S(kCO2Caption.after));
}

void PaintSettingsPanel(QPainter& p, const QSize& size) {
    PaintPanelFrame(p, size, 1);
    const QRectF icons[4] = {QRectF(14, 38, 45, 43), QRectF(13, 101, 45, 43), QRectF(13, 167, 45, 43),
                             QRectF(12, 231, 48, 43)};
    for (int i = 0; i < 4; ++i) PaintEntryIcon(p, i, icons[i]);
    // Soft rules between the entries' texts.
    p.setPen(QPen(QColor(0xcf, 0xe6, 0xc4), 1, Qt::DotLine));
    for (qreal y : {117.5, 183.5, 244.5}) p.drawLine(QPointF(66, y), QPointF(220, y));
    p.setPen(kMuted);
    p.setFont(UiFont(11));
    p.drawText(QRectF(8, 310, 215, 24), Qt::AlignCenter, QString::fromUtf8("点击图标或标题打开设置"));
}

void PaintWindowBackground(QPainter& p, const QSize& size) {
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

void PaintEntryIcon(QPainter& p, int entry, const QRectF& box) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(box.width(), box.height()) - 4;
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // Round tile behind each icon.
    QLinearGradient tile(r.topLeft(), r.bottomLeft());
    const QColor tops[4] = {QColor(0x7c, 0xb3, 0xf0), QColor(0xff, 0xc8, 0x5a), QColor(0x7f, 0xd0, 0x6a),
                            QColor(0xf3, 0x8d, 0x7a)};
    const QColor bottoms[4] = {QColor(0x2f, 0x6f, 0xc4), QColor(0xe8, 0x8b, 0x0c), QColor(0x2c, 0x8c, 0x3a),
                               QColor(0xc9, 0x45, 0x3a)};
    tile.setColorAt(0, tops[entry]);
    tile.setColorAt(1, bottoms[entry]);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(r, s * 0.22, s * 0.22);
    p.setBrush(QColor(255, 255, 255, 45));
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.45), s * 0.22, s * 0.22);

    const QPointF c = r.center();
    const QColor white(255, 255, 255);
    switch (entry) {
        case 0: {  // gear
            QPainterPath gear;
            const int teeth = 8;
            const qreal ro = s * 0.34, ri = s * 0.26;
            for (int i = 0; i < teeth * 2; ++i) {
                const qreal a0 = (i * M_PI) / teeth;
                const qreal a1 = ((i + 1) * M_PI) / teeth;
                const qreal rr = (i % 2 == 0) ? ro : ri;
                const QPointF q0(c.x() + rr * std::cos(a0), c.y() + rr * std::sin(a0));
                const QPointF q1(c.x() + rr * std::cos(a1), c.y() + rr * std::sin(a1));
                if (i == 0)
                    gear.moveTo(q0);
                else
                    gear.lineTo(q0);
                gear.lineTo(q1);
            }
            gear.closeSubpath();
            QPainterPath hole;
            hole.addEllipse(c, s * 0.11, s * 0.11);
            p.setBrush(white);
            p.drawPath(gear.subtracted(hole));
            break;
        }
        case 1: {  // monitor with a sun
            const QRectF scr(c.x() - s * 0.32, c.y() - s * 0.26, s * 0.64, s * 0.42);
            p.setBrush(white);
            p.drawRoundedRect(scr, 2, 2);
            p.drawRect(QRectF(c.x() - s * 0.05, scr.bottom(), s * 0.1, s * 0.1));
            p.drawRoundedRect(QRectF(c.x() - s * 0.18, scr.bottom() + s * 0.09, s * 0.36, s * 0.06), 1, 1);
            p.setBrush(QColor(0xe8, 0x8b, 0x0c));
            const QPointF sc = scr.center();
            p.drawEllipse(sc, s * 0.08, s * 0.08);
            p.setPen(QPen(QColor(0xe8, 0x8b, 0x0c), 1.4, Qt::SolidLine, Qt::RoundCap));
            for (int i = 0; i < 8; ++i) {
                const qreal a = i * M_PI / 4;
                p.drawLine(QPointF(sc.x() + s * 0.11 * std::cos(a), sc.y() + s * 0.11 * std::sin(a)),
                           QPointF(sc.x() + s * 0.15 * std::cos(a), sc.y() + s * 0.15 * std::sin(a)));
            }
            break;
        }
        case 2: {  // battery with a leaf
            const QRectF bat(c.x() - s * 0.3, c.y() - s * 0.17, s * 0.54, s * 0.34);
            p.setPen(QPen(white, 2.2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(bat, 2.5, 2.5);
            p.setPen(Qt::NoPen);
            p.setBrush(white);
            p.drawRect(QRectF(bat.right() + 1, c.y() - s * 0.07, s * 0.06, s * 0.14));
            p.drawPath(Leaf(QPointF(bat.left() + s * 0.1, bat.bottom() - s * 0.07), s * 0.38, -25));
            break;
        }
        default: {  // alarm clock
            p.setBrush(white);
            p.drawEllipse(c + QPointF(-s * 0.22, -s * 0.25), s * 0.09, s * 0.09);
            p.drawEllipse(c + QPointF(s * 0.22, -s * 0.25), s * 0.09, s * 0.09);
            p.drawEllipse(c + QPointF(0, s * 0.03), s * 0.3, s * 0.3);
            p.setBrush(bottoms[3]);
            p.drawEllipse(c + QPointF(0, s * 0.03), s * 0.24, s * 0.24);
            p.setBrush(white);
            p.drawEllipse(c + QPointF(0, s * 0.03), s * 0.2, s * 0.2);
            p.setPen(QPen(bottoms[3], 2, Qt::SolidLine, Qt::RoundCap));
            const QPointF m = c + QPointF(0, s * 0.03);
            p.drawLine(m, m + QPointF(0, -s * 0.14));
            p.drawLine(m, m + QPointF(s * 0.1, s * 0.04));
            break;
        }
    }
    p.restore();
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

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        PaintLogo(p, QRectF(0, 0, size, size));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace volten::art
