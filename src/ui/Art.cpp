#include "ui/Art.h"

#include <QString>
#include <QSvgRenderer>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace volten::art {
namespace {

// Each file is parsed once, on its first use.
QSvgRenderer& Renderer(const char* name) {
    static std::map<std::string, std::unique_ptr<QSvgRenderer>> renderers;
    auto& r = renderers[name];
    if (!r) r = std::make_unique<QSvgRenderer>(QStringLiteral(":/art/%1.svg").arg(QString::fromUtf8(name)));
    return *r;
}

}  // namespace

bool Exists(const char* name) {
    return Renderer(name).isValid();
}

void Draw(QPainter& p, const char* name, const QRectF& rect) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    Renderer(name).render(&p, rect);
    p.restore();
}

QPixmap Picture(const char* name, const QSize& size, qreal devicePixelRatio) {
    QPixmap pm(QSize(std::ceil(size.width() * devicePixelRatio), std::ceil(size.height() * devicePixelRatio)));
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        Draw(p, name, QRectF(QPointF(0, 0), pm.size()));
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) icon.addPixmap(Picture("volten", QSize(size, size)));
    return icon;
}

}  // namespace volten::art
