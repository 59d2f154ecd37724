// The Windows program's entry: one copy per session, the splash, the main
// window hidden with its tray icon, the message loop; the saved-energy total
// is stored when the program or the session ends.
#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>
// The program's Prompts::MessageBox, not the Windows macro.
#undef MessageBox

#include "app/MainState.h"
#include "app/SingleCopy.h"
#include "app/SingleInstance.h"
#include "app/win32/Dialogs.h"
#include "app/win32/Resource.h"
#include "app/win32/Win32MainForm.h"
#include "app/win32/Win32Prompts.h"
#include "app/win32/Win32Splash.h"
#include "app/win32/Win32Timers.h"
#include "app/win32/Win32TrayIcon.h"
#include "app/win32/WorkingSetTrim.h"
#include "core/MemoryTrim.h"
#include "config/DataDir.h"
#include "config/IniFile.h"
#include "core/Clock.h"
#include "hardware/win32/Win32Platform.h"
#include "power/OptionsSettings.h"
#include "tasks/win32/CountdownWindow.h"
#include "tasks/win32/ReminderWindow.h"
#include "ui/win32/ArtPicture.h"
#include "ui/win32/ModalWindow.h"

namespace {
// Posted to the main window when a window of the program has gone.
constexpr UINT kTrimMessage = WM_APP + 1;
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    volten::Win32Prompts prompts(volten::MainState::kTitle);

    volten::SingleInstance instance(volten::InstanceLockFor());
    if (!volten::TakeSingleCopy(instance, prompts)) return 0;

    const std::string dataDir = volten::DataDir();
    // This copy holds the lock, so no other writer runs: temporary files beside
    // the settings and the task file are what writes cut off earlier left.
    volten::RemoveStaleWriteTemporaries(dataDir + "/" + volten::kSettingsFileName);
    volten::RemoveStaleWriteTemporaries(dataDir + "/" + volten::kTaskFileName);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    volten::win32::GdiplusSession gdiplus;

    volten::SystemClock clock;
    volten::Win32TimerService timers;
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_VOLTEN), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    volten::Win32TrayIcon tray(icon);
    // The platform backends are chosen first: the splash looks for the
    // notification area, and the countdown's input watch reads the same idle
    // time as the leave state.
    const auto platformOwner = volten::MakeWin32Platform(prompts, volten::MainState::kTitle);
    volten::Platform platform = platformOwner->Get();
    const volten::Win32Splash::TrayPlace trayPlace = [&tray, &trayArea = *platform.trayArea]() -> std::optional<RECT> {
        if (const auto icon = tray.Place()) return icon;
        const auto area = trayArea.NotificationArea();
        if (!area) return std::nullopt;
        return RECT{area->left, area->top, area->left + area->width, area->top + area->height};
    };
    // The splash runs before the icon is added: it aims at the notification area.
    if (!volten::LoadNoSplash(volten::IniFile(dataDir + "/" + volten::kSettingsFileName)))
        volten::RunSplash(timers, trayPlace);

    volten::Win32CountdownPrompt countdown(timers, *platform.idle);
    volten::Win32ReminderPrompt reminder;
    volten::MainPorts ports{clock, timers, prompts, tray, countdown, platform};
    ports.reminder = &reminder;
    volten::MainState state(ports, dataDir);
    timers.SetErrorHandler([&state](const std::exception& e) { state.ShowError(e.what()); });

    volten::Win32MainForm::Dialogs dialogs;
    dialogs.TForm2 = [&state](HWND owner) { volten::RunGeneralSettingsDialog(owner, state); };
    dialogs.TForm3 = [&state](HWND owner) { return volten::RunBrightnessDialog(owner, state); };
    dialogs.TForm4 = [&state](HWND owner) { return volten::RunEnergyPlanDialog(owner, state); };
    dialogs.TForm5 = [&state](HWND owner) { volten::RunTaskListDialog(owner, state); };
    dialogs.records = [&state](HWND owner) { volten::RunSavingsRecordsWindow(owner, state); };
    dialogs.about = [&timers, &trayPlace](HWND owner) { volten::RunAboutBox(owner, timers, trayPlace); };
    volten::Win32MainForm form(state, tray, std::move(dialogs));
    bool sessionEnded = false;
    form.onQuit = [] { PostQuitMessage(0); };
    // The system may end the process as soon as this returns: no countdown
    // goes ahead, the total is stored and the icon goes now.
    form.onSessionEnd = [&] {
        sessionEnded = true;
        countdown.CancelAll();
        state.StoreSavingsOnExit();
        form.FormClose();
        PostQuitMessage(0);
    };
    // Freed memory goes back after each window of the program closes, not on a timer.
    volten::TrimAfterWindows trim(form.Handle(), kTrimMessage);
    form.onHidden = [&trim] { trim.Post(); };
    form.onAppMessage = [&trim](UINT msg) {
        if (msg != kTrimMessage) return false;
        trim.Trimmed();
        volten::TrimMemory();
        return true;
    };
    form.FormCreate();
    // Task checks wait for wall-clock moments; timers count running time.
    platform.clockWatch->Watch([&state] { state.ClockChanged(); });

    // What the start-up used goes back once the loop runs.
    trim.Post();
    MSG msg;
    int rc = 0;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            rc = got == 0 ? static_cast<int>(msg.wParam) : 1;
            break;
        }
        if (IsDialogMessageW(form.Handle(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    countdown.CancelAll();
    if (!sessionEnded) state.StoreSavingsOnExit();
    form.FormClose();
    instance.Release();
    return rc;
}
