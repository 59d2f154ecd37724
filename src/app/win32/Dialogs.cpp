#include "app/win32/Dialogs.h"

#include "app/MainState.h"
#include "devices/win32/GeneralSettingsWindow.h"
#include "leave/win32/EnergyPlanWindow.h"
#include "screen/win32/BrightnessWindow.h"
#include "tasks/win32/TaskEditorWindow.h"

namespace volten {

void RunGeneralSettingsDialog(HWND owner, MainState& state) {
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

void RunSavingsRecordsWindow(HWND owner, MainState&) {
    MessageBoxW(owner, L"\u5c1a\u672a\u63d0\u4f9b", L"\u8282\u80fd\u8bb0\u5f55", MB_OK | MB_ICONINFORMATION);
}

}  // namespace volten
