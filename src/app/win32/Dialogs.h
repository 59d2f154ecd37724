#pragma once
// The settings dialogs the main window and the tray open, one function each.
// Each runs modally with the main window as owner and returns when it has
// closed; each hands its window the ports of its MainState verb, and the
// main window returns through the After… verb.
#include <windows.h>

namespace volten {

class MainState;

// 常规设置 (TForm2): the ratings, the price, the devices.
void RunGeneralSettingsDialog(HWND owner, MainState& state);
// 屏幕省电设置 (TForm3): answers the brightness level it stored.
int RunBrightnessDialog(HWND owner, MainState& state);
// 节能方案设置 (TForm4): answers the plan it confirmed.
int RunEnergyPlanDialog(HWND owner, MainState& state);
// 定 时 器 (TForm5): the task list; the main window reads the tasks again after it.
void RunTaskListDialog(HWND owner, MainState& state);
// 节能记录: the history of the savings.
void RunSavingsRecordsWindow(HWND owner, MainState& state);

}  // namespace volten
