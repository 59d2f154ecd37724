// The program entry: one copy per session, the main window hidden with its tray
// icon, the event loop; the saved-energy total is stored when the program or
// the session ends.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <functional>

#include "app/MainState.h"
#include "app/SingleInstance.h"
#include "app/forms/MainForm.h"
#include "app/forms/SplashForm.h"
#include "app/forms/TrayIcon.h"
#include "app/qt/HeapTrim.h"
#include "app/qt/QtPrompts.h"
#include "app/qt/QtTimers.h"
#include "config/DataDir.h"
#include "config/IniFile.h"
#include "core/Clock.h"
#include "devices/forms/GeneralSettingsForm.h"
#include "hardware/linux/LinuxPlatform.h"
#include "leave/forms/EnergyPlanForm.h"
#include "power/OptionsSettings.h"
#include "screen/forms/BrightnessForm.h"
#include "tasks/forms/CountdownForm.h"
#include "tasks/forms/ReminderForm.h"
#include "tasks/forms/TaskEditorForm.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// SIGTERM (logout, shutdown, kill), SIGINT and SIGHUP end the program through a
// pipe read by whichever event loop runs: the main one, or that of a window the
// start-up opened (an error box). Installed before anything can open a window.
void InstallTerminationHandlers(QApplication& app, std::function<void()> onTerminate) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [onTerminate = std::move(onTerminate)] {
        char drained[64];
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], drained, sizeof drained);
        onTerminate();
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // An end asked for before the main loop runs can only come while a start-up
    // box is open (an error box, the duplicate-start box): the box closes, the
    // start-up finishes, and the loop is skipped but not the stores after it.
    bool ending = false;
    bool mainLoop = false;
    InstallTerminationHandlers(app, [&ending, &mainLoop] {
        ending = true;
        if (mainLoop) {
            // Every window closes for good, each storing what it shows as it
            // does when the program ends under it. Should one still refuse,
            // every event loop ends all the same: a signal is never only a hide.
            QApplication::quit();
            QCoreApplication::exit(0);
            return;
        }
        for (int i = 0; i < 16; ++i) {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->close()) break;
        }
    });
    volten::QtPrompts prompts;

    volten::SingleInstance instance(volten::InstanceLockFor());
    const auto lock = instance.TryAcquire();
    if (lock == volten::SingleInstance::Lock::kBusy) {
        prompts.MessageBox("“沃腾星”已经运行，请查看是否在屏幕右下角托盘处。", "沃腾星 - 重复运行",
                           volten::mb::kTopMost | volten::mb::kIconError);
        return 0;
    }
    // Another user holds the name: this copy runs all the same (nobody else
    // can keep it from saving power), but says that a second start goes unseen.
    if (lock == volten::SingleInstance::Lock::kUnavailable)
        prompts.MessageBox(
            "无法确认“沃腾星”是否已经运行：运行标记已被其他用户占用。本软件将继续运行，但不能防止重复运行。",
            "沃腾星 - 重复运行", volten::mb::kTopMost | volten::mb::kIconWarning);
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
    // The program's place in the tray: its icon once the tray has embedded it,
    // else the notification area's own window (the splash runs before the icon
    // is added).
    const auto trayPlace = [&tray, &trayArea = *platform.trayArea]() -> QRect {
        const QRect icon = tray.Icon().geometry();
        if (tray.Added() && icon.isValid()) return icon;
        const auto area = trayArea.NotificationArea();
        if (!area) return {};
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        return QRect(qRound(area->left / ratio), qRound(area->top / ratio), qRound(area->width / ratio),
                     qRound(area->height / ratio));
    };
    if (!ending && !volten::LoadNoSplash(volten::IniFile(dataDir + "/" + volten::kSettingsFileName)))
        volten::RunSplash(timers, trayPlace);
    volten::QtCountdownPrompt countdown(timers, *platform.idle);
    volten::QtReminderPrompt reminder;
    volten::MainPorts ports{clock, timers, prompts, tray, countdown, platform};
    ports.reminder = &reminder;
    volten::MainState state(ports, dataDir);
    volten::TForm1::Dialogs dialogs;
    dialogs.TForm4 = [&state](QWidget* owner) {
        return volten::RunEnergyPlanDialog(owner, state.EnergyPlanDialog(), state.CurrentPlan());
    };
    dialogs.updateCheck = [&state] { state.menuUpdateClick(); };
    dialogs.lblADClick = [&state] { state.lblADClick(); };
    dialogs.TForm2 = [&state](QWidget* owner) {
        volten::ShowGeneralSettings(owner, state.GeneralSettingsDialog(), state.Locale(),
                                    [&state](const std::string& error) { state.ShowError(error); });
    };
    dialogs.TForm5 = [&](QWidget* owner) {
        volten::RunTaskEditor(owner, {state.tasks.File().Path(), clock, prompts, state.tasks.File().Locale(), {}});
    };
    dialogs.TForm3 = [&](QWidget* owner) { return volten::TForm3(*platform.gamma, state.settings, owner).ShowModal(); };
    dialogs.about = [&timers, &trayPlace] { volten::RunAboutBox(timers, trayPlace); };
    volten::TForm1 form(state, tray, dialogs);
    form.onQuit = [] { QApplication::quit(); };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&state](QSessionManager&) { state.StoreSavingsOnExit(); });
    form.FormCreate();
    // Task checks wait for wall-clock moments; timers count running time.
    platform.clockWatch->Watch([&state] { state.ClockChanged(); });

    int rc = 0;
    if (!ending) {
        mainLoop = true;
        // What the start-up freed goes back once the loop runs.
        QMetaObject::invokeMethod(
            &app, [] { volten::TrimHeap(); }, Qt::QueuedConnection);
        rc = QApplication::exec();
    }
    state.StoreSavingsOnExit();
    form.FormClose();
    instance.Release();
    return rc;
}
