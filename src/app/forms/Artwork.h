#pragma once
// The main window's backgrounds, painted to the window's size: the banner,
// the two panels with their tabs, the notice bar and the splash picture. The
// pictures they show (the logo, the icons) are files (ui/Art.h).
#include <QIcon>
#include <QPainter>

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
// The words shown on each dashboard row, before and after its figure (the
// figures' labels carry them in their accessible names as well).
struct FigureCaption {
    const char* before;
    const char* after;
};
inline constexpr FigureCaption kLeaveTimeCaption{"空闲", "分钟后关闭显示器进行节能"};
inline constexpr FigureCaption kFinalTimeCaption{"空闲", "分钟后进入计算机"};
inline constexpr FigureCaption kFinalModeCaption{"", "节能"};  // after the final time's row text
inline constexpr FigureCaption kEnergyCaption{"节约电能", "度"};
inline constexpr FigureCaption kMoneyCaption{"节省电费", "元"};
inline constexpr FigureCaption kPowerCaption{"节能前", "W"};
inline constexpr FigureCaption kOptimizedCaption{"节能后", "W"};
inline constexpr FigureCaption kLifeCaption{"预计延长计算机寿命——", "%"};
inline constexpr FigureCaption kOilCaption{"节省石油", "加仑"};
inline constexpr FigureCaption kCO2Caption{"减少碳排放", "公斤"};
// The two tabs of the panels.
inline constexpr const char* kDashboardTab = "基本状态";
inline constexpr const char* kSettingsTab = "省电设置";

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
