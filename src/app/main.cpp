// The program entry: one copy per session, the main window hidden with its tray
// icon, the event loop; the saved-energy total is stored when the program or
// the session ends.
#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "app/MainState.h"
#include "app/SingleCopy.h"
#include "app/SingleInstance.h"
#include "app/forms/MainForm.h"
#include "app/forms/ProgramDialogs.h"
#include "app/forms/SplashForm.h"
#include "app/forms/TrayIcon.h"
#include "app/qt/HeapTrim.h"
#include "app/qt/ProgramEnd.h"
#include "app/qt/QtPrompts.h"
#include "app/qt/QtTimers.h"
#include "config/DataDir.h"
#include "config/IniFile.h"
#include "core/Clock.h"
#include "hardware/linux/LinuxPlatform.h"
#include "power/OptionsSettings.h"
#include "tasks/forms/CountdownForm.h"
#include "tasks/forms/ReminderForm.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The title names the tray icon's window and menu, which come before the main window's creation.
    QApplication::setApplicationName(QString::fromUtf8(volten::MainState::kTitle));
    volten::ProgramEnd end(app);
    volten::QtPrompts prompts;

    volten::SingleInstance instance(volten::InstanceLockFor());
    if (!volten::TakeSingleCopy(instance, prompts)) return 0;
    if (instance.AskFd() >= 0) {
        // Later copies ask who holds the name; their asks are closed at once.
        auto* asks = new QSocketNotifier(instance.AskFd(), QSocketNotifier::Read, &app);
        QObject::connect(asks, &QSocketNotifier::activated, &app, [&instance] { instance.AnswerAsks(); });
    }

    const std::string dataDir = volten::DataDir();
    // This copy holds the lock, so no other writer runs: temporary files beside
    // the settings and the task file are what writes cut off earlier left.
    volten::RemoveStaleWriteTemporaries(dataDir + "/" + volten::kSettingsFileName);
    volten::RemoveStaleWriteTemporaries(dataDir + "/" + volten::kTaskFileName);

    volten::SystemClock clock;
    volten::QtTimerService timers;
    // Every once-a-second timer (one per armed task among them) shares one wakeup.
    timers.ShareTicks(1000);
    volten::TrayIcon tray;
    // Freed heap goes back to the system after each window closes, not on a timer.
    app.installEventFilter(new volten::TrimAfterWindows(&app));
    // The platform backends are chosen first: the splash looks for the
    // notification area, and the countdown's input watch reads the same idle
    // time as the leave state.
    volten::LinuxPlatform linuxPlatform(prompts, volten::MainState::kTitle);
    volten::Platform platform = linuxPlatform.Get();
    // The splash runs before the icon is added: it aims at the notification area.
    const auto trayPlace = [&tray, &trayArea = *platform.trayArea] { return tray.Place(trayArea); };
    const volten::IniFile settingsFile(dataDir + "/" + volten::kSettingsFileName);
    if (!end.Asked() && !volten::LoadNoSplash(settingsFile)) volten::RunSplash(timers, trayPlace);
    // The icon comes first: the window's creation, with the settings' reading and
    // writing, the device scan and the tasks, runs once the event loop does.
    if (!volten::LoadNoTray(settingsFile)) tray.Add();
    volten::QtCountdownPrompt countdown(timers, *platform.idle);
    volten::QtReminderPrompt reminder;
    volten::MainPorts ports{clock, timers, prompts, tray, countdown, platform};
    ports.reminder = &reminder;
    volten::MainState state(ports, dataDir);
    volten::TForm1 form(state, tray, volten::ProgramDialogs(state, timers, trayPlace));
    form.onQuit = [] { QApplication::quit(); };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&state](QSessionManager&) { state.StoreSavingsOnExit(); });
    // The window's creation: the settings' reading and writing, the booking of
    // a shutdown, the device scan and the tasks.
    const auto create = [&form, &state, &platform] {
        form.FormCreate();
        // Task checks wait for wall-clock moments; timers count running time.
        platform.clockWatch->Watch([&state] { state.ClockChanged(); });
    };
    int rc = 0;
    if (end.Asked()) {
        // Ended before the loop ran: the start is made all the same, so that its
        // bookings are stored below.
        create();
    } else {
        end.MainLoopRuns();
        // The icon is up: the rest of the start runs once the loop does, before
        // anything the loop brings later (an end asked for among it).
        QMetaObject::invokeMethod(
            &app,
            [&create] {
                create();
                // What the start-up freed goes back.
                volten::TrimMemory();
            },
            Qt::QueuedConnection);
        rc = QApplication::exec();
    }
    state.StoreSavingsOnExit();
    form.FormClose();
    instance.Release();
    return rc;
}
