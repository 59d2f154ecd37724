/*
 * Loads the program's SVG pictures from the Qt resources and draws them onto a painter, into a
 * pixmap or as an icon. Renderer keeps one parsed renderer per name for the program's life, and
 * Exists, Draw and Picture all go through it. Picture draws through Draw into a pixmap sized in
 * device pixels. ArtIconEngine turns Picture into an icon with one cached pixmap per asked size,
 * and AppIcon hands such an engine to a QIcon.
 */
#include "ui/Art.h"

#include <QApplication>
#include <QIconEngine>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace volten::art {
namespace {

// Each file is parsed once, on its first use.
QSvgRenderer& Renderer(const char* name) {
    static std::map<std::string, std::unique_ptr<QSvgRenderer>> renderers;
    // operator[] inserts an empty slot on a name's first lookup; a file that fails to parse keeps
    // its renderer too, so it is not read again, and isValid tells whether it parsed.
    auto& r = renderers[name];
    // The name becomes a resource path: "clock" is read from ":/art/clock.svg".
    if (!r) r = std::make_unique<QSvgRenderer>(QStringLiteral(":/art/%1.svg").arg(QString::fromUtf8(name)));
    return *r;
}

}  // namespace

bool Exists(const char* name) {
    return Renderer(name).isValid();
}

void Draw(QPainter& p, const char* name, const QRectF& rect) {
    // Saved and restored so that the antialiasing hint does not stay set on the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    Renderer(name).render(&p, rect);
    p.restore();
}

QPixmap Picture(const char* name, const QSize& size, qreal devicePixelRatio) {
    // Rounded up to whole device pixels: 16 logical pixels at ratio 1.25 give 20, and 15 give
    // ceil(18.75) = 19.
    QPixmap pm(QSize(std::ceil(size.width() * devicePixelRatio), std::ceil(size.height() * devicePixelRatio)));
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        // The rect is in device pixels because the ratio is only set afterwards, so the picture
        // fills the whole pixmap.
        Draw(p, name, QRectF(QPointF(0, 0), pm.size()));
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

namespace {

// A picture as an icon, drawn at each size the first time that size is asked
// for: the tray asks for one size, and a window never opened for none.
class ArtIconEngine : public QIconEngine {
public:
    ArtIconEngine(const char* name, QList<QSize> sizes) : name_(name), sizes_(std::move(sizes)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty()) return {};
        const auto key = std::make_pair(size.width(), size.height());
        auto found = drawn_.find(key);
        // The size asked for is already in device pixels, so Picture is called at ratio 1.
        if (found == drawn_.end()) found = drawn_.emplace(key, Picture(name_, size)).first;
        if (mode == QIcon::Normal || mode == QIcon::Active || !qApp) return found->second;
        // A disabled or selected icon looks as the style makes any other look.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, found->second, &option);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // A 32x32 rect on a ratio 2 device asks for a 64x64 pixmap, which drawPixmap scales back
        // into the rect.
        painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }
    QIconEngine* clone() const override { return new ArtIconEngine(*this); }
    QString key() const override { return QStringLiteral("volten-art"); }

private:
    const char* name_;
    QList<QSize> sizes_;
    std::map<std::pair<int, int>, QPixmap> drawn_;
};

}  // namespace

QIcon AppIcon() {
    QList<QSize> sizes;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) sizes.append(QSize(size, size));
    return QIcon(new ArtIconEngine("volten", std::move(sizes)));
}

}  // namespace volten::art
