#include "app/win32/Dialogs.h"

#include "app/MainState.h"
#include "config/Utf16.h"

namespace volten {
namespace {

// What every placeholder shows.
void NotProvided(HWND owner, const wchar_t* title) {
    MessageBoxW(owner, L"\u5c1a\u672a\u63d0\u4f9b", title, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

void RunGeneralSettingsDialog(HWND owner, MainState&) {
    NotProvided(owner, L"\u5e38\u89c4\u8bbe\u7f6e");
}

int RunBrightnessDialog(HWND owner, MainState& state) {
    NotProvided(owner, L"\u5c4f\u5e55\u7701\u7535\u8bbe\u7f6e");
    return state.Screen().Brightness;
}

int RunEnergyPlanDialog(HWND owner, MainState& state) {
    NotProvided(owner, L"\u8282\u80fd\u65b9\u6848\u8bbe\u7f6e");
    return state.CurrentPlan();
}

void RunTaskListDialog(HWND owner, MainState&) {
    NotProvided(owner, L"\u5b9a \u65f6 \u5668");
}

void RunSavingsRecordsWindow(HWND owner, MainState&) {
    NotProvided(owner, L"\u8282\u80fd\u8bb0\u5f55");
}

}  // namespace volten
