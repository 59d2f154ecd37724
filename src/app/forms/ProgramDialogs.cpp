/*
 * Builds the main window's table of dialogs. Each entry is a lambda that reads its inputs from
 * MainState only when the dialog is opened, so every opening sees the state as it is at that
 * moment.
 */
#include "app/forms/ProgramDialogs.h"

#include "devices/forms/GeneralSettingsForm.h"
#include "leave/forms/EnergyPlanForm.h"
#include "power/forms/SavingsChartForm.h"
#include "screen/forms/BrightnessForm.h"
#include "tasks/forms/TaskEditorForm.h"

namespace volten {

// Every lambda holds state and timers by reference, so both must outlive the returned Dialogs.
// trayPlace is moved into the about entry, and each about box calls it again whenever it aims.
TForm1::Dialogs ProgramDialogs(MainState& state, TimerService& timers, TForm8::TrayPlace trayPlace) {
    TForm1::Dialogs d;
    d.TForm2 = [&state](QWidget* owner) {
        // Errors reported by the settings dialog go to the state's ShowError rather than back to
        // the calling window.
        ShowGeneralSettings(owner, state.GeneralSettingsDialog(), state.Locale(),
                            [&state](const std::string& error) { state.ShowError(error); });
    };
    d.TForm3 = [&state](QWidget* owner) { return RunBrightnessDialog(owner, state.BrightnessDialog()); };
    d.TForm4 = [&state](QWidget* owner) {
        return RunEnergyPlanDialog(owner, state.EnergyPlanDialog(), state.CurrentPlan());
    };
    d.TForm5 = [&state](QWidget* owner) { RunTaskEditor(owner, state.TaskEditorDialog()); };
    d.about = [&timers, trayPlace = std::move(trayPlace)] { RunAboutBox(timers, trayPlace); };
    d.updateCheck = [&state] { state.menuUpdateClick(); };
    d.lblADClick = [&state] { state.lblADClick(); };
    d.records = [&state](QWidget* owner) {
        RunSavingsChart(owner, state.SavingsRecords(), state.Account().rate, state.Locale());
    };
    return d;
}

}  // namespace volten
