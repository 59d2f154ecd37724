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
    const volten::IniFile settingsFile(dataDir + "/" + volten::kSettingsFileName);

    // The platform backends (the buses, the X extensions, udev, the sound
    // server), then the rules and the window over them. They are built after
    // the icon is up, once the event loop runs; only the splash, which aims at
    // the notification area, has the backends chosen before it.
    std::unique_ptr<volten::LinuxPlatform> linuxPlatform;
    volten::Platform platform;
    const auto choosePlatform = [&] {
        if (linuxPlatform) return;
        linuxPlatform = std::make_unique<volten::LinuxPlatform>(prompts, volten::MainState::kTitle);
        platform = linuxPlatform->Get();
    };
    const auto trayPlace = [&tray, &platform] { return tray.Place(*platform.trayArea); };
    if (!end.Asked() && !volten::LoadNoSplash(settingsFile)) {
        choosePlatform();
        volten::RunSplash(timers, trayPlace);
    }
    if (!volten::LoadNoTray(settingsFile)) tray.Add();

    // Built by create(), in this order, and ended in the reverse one.
    std::unique_ptr<volten::QtCountdownPrompt> countdown;
    std::unique_ptr<volten::QtReminderPrompt> reminder;
    std::unique_ptr<volten::MainState> state;
    std::unique_ptr<volten::TForm1> form;
    // The window's creation: the settings' reading and writing, the booking of
    // a shutdown, the device scan and the tasks.
    const auto create = [&] {
        choosePlatform();
        // The countdown's input watch reads the same idle time as the leave state.
        countdown = std::make_unique<volten::QtCountdownPrompt>(timers, *platform.idle);
        reminder = std::make_unique<volten::QtReminderPrompt>();
        volten::MainPorts ports{clock, timers, prompts, tray, *countdown, platform};
        ports.reminder = reminder.get();
        state = std::make_unique<volten::MainState>(ports, dataDir);
        form = std::make_unique<volten::TForm1>(*state, tray, volten::ProgramDialogs(*state, timers, trayPlace));
        form->onQuit = [] { QApplication::quit(); };
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                         [&state](QSessionManager&) { state->StoreSavingsOnExit(); });
        form->FormCreate();
        // Task checks wait for wall-clock moments; timers count running time.
        platform.clockWatch->Watch([&state] { state->ClockChanged(); });
    };
    int rc = 0;
    if (end.Asked()) {
        // Ended before the loop ran: the start is made all the same, so that its
        // bookings are stored below.
        create();
    } else {
        end.MainLoopRuns();
        // The icon is up: the rest of the start runs once the loop does, before
        // anything the loop brings later (an end asked for among it, a click
        // on the icon).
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
    state->StoreSavingsOnExit();
    form->FormClose();
    instance.Release();
    return rc;
}
