// The program entry: loads the settings into the main state and runs the event
// loop; the saved-energy total is stored when the program or the session ends.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>

#include "app/MainState.h"
#include "app/qt/QtPrompts.h"
#include "app/qt/QtTimers.h"
#include "config/DataDir.h"
#include "core/Clock.h"
#include "tasks/forms/ReminderForm.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// Until the tray icon exists, balloons have nowhere to go.
class NoBalloons : public volten::Balloons {
public:
    void ShowBalloon(const std::string&, const std::string&) override {}
};

// Until the countdown window exists, nothing may act on the PC: every
// countdown counts as cancelled.
class NoCountdown : public volten::CountdownPrompt {
public:
    int RunCountdown(const volten::CountdownRequest&) override { return kCancelled; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    volten::SystemClock clock;
    volten::QtTimerService timers;
    // Every once-a-second timer (one per armed task among them) shares one wakeup.
    timers.ShareTicks(1000);
    volten::QtPrompts prompts;
    NoBalloons balloons;
    NoCountdown countdown;
    volten::QtReminderPrompt reminder;
    volten::MainPorts ports{clock, timers, prompts, balloons, countdown, {}};
    ports.reminder = &reminder;
    volten::MainState state(ports, volten::DataDir());
    QApplication::setApplicationName(QString::fromUtf8(volten::MainState::kTitle));
    state.FormCreate();

    // SIGTERM (logout, shutdown, kill) and SIGINT end the loop through a pipe.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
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
    return rc;
}
