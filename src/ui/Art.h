#pragma once
// The program's pictures: SVG files in art/, built into the resources and
// named by their file name without ".svg" ("volten", "row-energy", "clock").
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace volten::art {

// Whether the picture name exists and reads as SVG.
bool Exists(const char* name);
// Draws the picture name scaled into rect.
void Draw(QPainter& p, const char* name, const QRectF& rect);
// The picture name at size logical pixels, sharp at the given device pixel ratio.
QPixmap Picture(const char* name, const QSize& size, qreal devicePixelRatio = 1);

// The program's icon ("volten"), at the usual tray and window sizes.
QIcon AppIcon();

}  // namespace volten::art
