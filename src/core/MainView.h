#pragma once
// What the main window shows, as figures: the leave times, the shutdown mode,
// the saved energy and what it is worth, the power ratings, the notice line, the
// checked plan button and which panel is in front. The rules write it; the
// window turns it into text and paints it.
#include <functional>
#include <string>

namespace volten {

struct MainView {
    // Minutes before the monitor goes off and before the PC is shut down.
    int closeMonitorMinutes = 5;
    int closeWindowsMinutes = 15;
    // The shutdown mode whose word is shown (0 stand-by, 1 hibernate, 2 and 3 power off).
    int shutdownMode = 0;
    // Saved since the first start: energy (kWh), money, oil and CO2 it stands for.
    double savedKwh = 0;
    double savedMoney = 0;
    double savedOil = 0;
    double savedCO2 = 0;
    // The total power rating and the optimized power (W).
    int totalWatts = 150;
    int optimizedWatts = 132;
    // The life extension in percent; before the first computation the window
    // shows the designed caption.
    double prolongLifePercent = 24;
    bool prolongLifeComputed = false;
    // The notice line: its text, and the address a click on it opens.
    std::string notice = "欢迎使用沃腾星";
    std::string noticeAddress;

    // What holds the PC awake, a line per reason ("沃腾星：已暂停节能，至 15:30");
    // empty: nothing does.
    std::string awakeReasons;
    // A pause the user chose is on: the tray menu offers to end it.
    bool paused = false;

    // Energy plan radio buttons rbBest ... rbUseDefined: 0 ... 3; -1 none.
    int checkedPlan = 0;
    // The settings panel (Panel2) over the dashboard (Panel1).
    bool settingsPanelInFront = false;

    // Called after a change, so a window can repaint.
    std::function<void()> changed;

    // Reports a change: at once, or when the outermost open Batch closes, so
    // that one event that changes many fields repaints the window once.
    void Changed() {
        if (batchDepth_ > 0)
            pending_ = true;
        else if (changed)
            changed();
    }

    // Holds the reports of changes back while it lives; one report follows at
    // its end if anything changed.
    class Batch {
    public:
        explicit Batch(MainView& view) : view_(view) { ++view_.batchDepth_; }
        ~Batch() {
            if (--view_.batchDepth_ > 0 || !view_.pending_) return;
            view_.pending_ = false;
            if (view_.changed) view_.changed();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        MainView& view_;
    };

private:
    int batchDepth_ = 0;
    bool pending_ = false;
};

}  // namespace volten
