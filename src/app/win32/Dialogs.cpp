/*
 * Connects each settings dialog to MainState. Each function takes from MainState the dialog's port
 * and any other values the window needs (locale, current plan, savings records, rate), runs the
 * window with the given owner, and returns the window's integer result where there is one.
 */
#include "app/win32/Dialogs.h"

#include "app/MainState.h"
#include "devices/win32/GeneralSettingsWindow.h"
#include "leave/win32/EnergyPlanWindow.h"
#include "power/win32/SavingsChartWindow.h"
#include "screen/win32/BrightnessWindow.h"
#include "tasks/win32/TaskEditorWindow.h"

namespace volten {

void RunGeneralSettingsDialog(HWND owner, MainState& state) {
    // Errors the settings window reports go to MainState::ShowError, the same sink the main window
    // uses.
    ShowGeneralSettings(owner, state.GeneralSettingsDialog(), state.Locale(),
                        [&state](const std::string& error) { state.ShowError(error); });
}

int RunBrightnessDialog(HWND owner, MainState& state) {
    return RunBrightnessDialog(owner, state.BrightnessDialog());
}

int RunEnergyPlanDialog(HWND owner, MainState& state) {
    return RunEnergyPlanDialog(owner, state.EnergyPlanDialog(), state.CurrentPlan());
}

void RunTaskListDialog(HWND owner, MainState& state) {
    RunTaskEditor(owner, state.TaskEditorDialog());
}

void RunSavingsRecordsWindow(HWND owner, MainState& state) {
    RunSavingsChart(owner, state.SavingsRecords(), state.Account().rate, state.Locale());
}

}  // namespace volten
