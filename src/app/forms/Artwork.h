#pragma once
// The main window's backgrounds, painted to the window's size: the banner,
// the two panels with their tabs, the notice bar and the splash picture. The
// pictures they show (the logo, the icons) are files (ui/Art.h).
#include <QIcon>
#include <QPainter>

#include "app/DashboardCaptions.h"
#include "ui/Art.h"
#include "ui/Font.h"

namespace volten::art {

// The artwork's greens and its text colour, which the main window's labels share.
inline const QColor kDeepGreen(0x1e, 0x7a, 0x3c);
inline const QColor kText(0x33, 0x3d, 0x36);

// The windows' fonts: the one rule of ui/Font.h.
using ui::ChineseFamilies;
using ui::UiFont;

// Banner (231 x 109): logo and the words of the plan selector.
void PaintBanner(QPainter& p, const QSize& size);
// The words around the dashboard's figures and on the tabs: app/DashboardCaptions.h.

// Dashboard background (231 x 341), 基本状态 tab in front, with its section headings.
void PaintDashboard(QPainter& p, const QSize& size);
// The band behind a row of the dashboard, filling size.
void PaintBand(QPainter& p, const QSize& size);
// Settings panel background (231 x 341), 省电设置 tab in front.
void PaintSettingsPanel(QPainter& p, const QSize& size);
// The strip under the panels, and the notice bar (231 x 21).
void PaintWindowBackground(QPainter& p, const QSize& size);
void PaintNoticeBar(QPainter& p, const QSize& size);

// The splash and about box picture (360 x 240): the logo and the name on green.
void PaintSplash(QPainter& p, const QSize& size);

}  // namespace volten::art
