#pragma once
// The main window's label texts, made from the view's figures with the
// program's number conventions: the one place where those figures become text.
#include <algorithm>
#include <string>

#include "config/Locale.h"
#include "core/MainView.h"
#include "hardware/ShutdownModes.h"

namespace volten {

struct MainViewText {
    std::string lblCloseMonitor, lblCloseWindows, lblColseSystemMode;
    std::string lblWatt, lblMoney, lblPower, lblOptimizePower, lblProlongLifePercent, lblOil, lblCO2;
    std::string lblAD;
    // What holds the PC awake, in the notice line's place while anything does:
    // the first reason, and how many there are when more than one.
    std::string lblAwake;

    static MainViewText Of(const MainView& v, const LocaleConventions& loc) {
        const auto figure = [&loc](double value) { return FormatFloat("#,##0.0000", value, loc); };
        MainViewText t;
        t.lblCloseMonitor = std::to_string(v.closeMonitorMinutes);
        t.lblCloseWindows = std::to_string(v.closeWindowsMinutes);
        const ShutdownMode* mode = FindShutdownMode(v.shutdownMode);
        t.lblColseSystemMode = mode ? mode->word : "";
        t.lblWatt = figure(v.savedKwh);
        t.lblMoney = figure(v.savedMoney);
        t.lblPower = std::to_string(v.totalWatts);
        t.lblOptimizePower = std::to_string(v.optimizedWatts);
        // Until the first computation, the designed caption.
        t.lblProlongLifePercent = v.prolongLifeComputed ? FormatFixed(v.prolongLifePercent, 2, loc) : "24";
        t.lblOil = figure(v.savedOil);
        t.lblCO2 = figure(v.savedCO2);
        t.lblAD = v.notice;
        if (!v.awakeReasons.empty()) {
            const size_t lines = 1 + std::count(v.awakeReasons.begin(), v.awakeReasons.end(), '\n');
            const std::string first = v.awakeReasons.substr(0, v.awakeReasons.find('\n'));
            t.lblAwake = lines > 1 ? "暂不节能（" + std::to_string(lines) + "项）：" + first : "暂不节能：" + first;
        }
        return t;
    }
};

}  // namespace volten
