// The program entry: one copy per session, the main window hidden with its tray
// icon, the event loop; the saved-energy total is stored when the program or
// the session ends.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

#include "app/MainState.h"
#include "app/SingleInstance.h"
#include "app/forms/MainForm.h"
#include "app/forms/TrayIcon.h"
#include "app/qt/QtPrompts.h"
#include "app/qt/QtTimers.h"
#include "config/DataDir.h"
#include "config/IniFile.h"
#include "core/Clock.h"
#include "hardware/linux/LinuxPlatform.h"
#include "hardware/linux/UdevDevices.h"
#include "tasks/forms/CountdownForm.h"
#include "tasks/forms/ReminderForm.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    volten::QtPrompts prompts;

    volten::SingleInstance instance(volten::InstanceLockPath());
    if (!instance.TryAcquire()) {
        prompts.MessageBox("“沃腾星”已经运行，请查看是否在屏幕右下角托盘处。", "沃腾星 - 重复运行",
                           volten::mb::kTopMost | volten::mb::kIconError);
        return 0;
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
    // The platform backends are chosen first: the countdown's input watch reads
    // the same idle time as the leave state.
    volten::LinuxPlatform linuxPlatform(prompts, volten::MainState::kTitle);
    volten::UdevDevices devices;
    volten::Platform platform = linuxPlatform.Get();
    platform.devices = &devices;
    volten::QtCountdownPrompt countdown(timers, platform.idle);
    volten::QtReminderPrompt reminder;
    volten::MainPorts ports{clock, timers, prompts, tray, countdown, platform};
    ports.reminder = &reminder;
    volten::MainState state(ports, dataDir);
    volten::TForm1 form(state, tray);
    form.onQuit = [] { QApplication::quit(); };
    form.FormCreate();

    // SIGTERM (logout, shutdown, kill) and SIGINT end the loop through a pipe.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QApplication::quit(); });
        struct sigaction sa {};
        sa.sa_handler = OnTerminate;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &sa, nullptr);
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGHUP, &sa, nullptr);
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&state](QSessionManager&) { state.StoreSavingsOnExit(); });

    const int rc = QApplication::exec();
    state.StoreSavingsOnExit();
    form.FormClose();
    instance.Release();
    return rc;
}
