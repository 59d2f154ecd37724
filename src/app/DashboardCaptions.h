#pragma once
// The words the main window shows around its figures and on its tabs, shared
// by the Qt and the Win32 window (the figures' accessible names carry them).
namespace volten::art {

// The words shown on each dashboard row, before and after its figure.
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

}  // namespace volten::art
