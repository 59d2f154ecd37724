#pragma once
// What the main window shows: the captions of its live labels, the checked plan
// button and which panel is in front. The rules write it; the window paints it.
#include <functional>
#include <string>

namespace volten {

struct MainView {
    // Dashboard labels, with their captions as designed.
    std::string lblCloseMonitor = "5";
    std::string lblCloseWindows = "15";
    std::string lblColseSystemMode = "待机";
    std::string lblWatt = "0.0000";
    std::string lblMoney = "0.0000";
    std::string lblPower = "150";
    std::string lblOptimizePower = "132";
    std::string lblProlongLifePercent = "24";
    std::string lblOil = "0.0000";
    std::string lblCO2 = "0.0000";
    std::string lblAD = "欢迎使用沃腾星";

    // Energy plan radio buttons rbBest ... rbUseDefined: 0 ... 3; -1 none.
    int checkedPlan = 0;
    // The settings panel (Panel2) over the dashboard (Panel1).
    bool settingsPanelInFront = false;

    // Called after any change, so a window can repaint.
    std::function<void()> changed;
    void Changed() const {
        if (changed) changed();
    }
};

}  // namespace volten
