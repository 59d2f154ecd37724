/*
 * Turns the three end signals into a byte on a socket pair; a notifier on the read end runs
 * OnSignal inside whichever event loop is running.
 */
#include "app/qt/ProgramEnd.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace volten {
namespace {

int g_signalPipe[2] = {-1, -1};

// The handler only writes one byte; all other work waits for the event loop.
void OnTerminate(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

}  // namespace

ProgramEnd::ProgramEnd(QApplication& app) {
    // Without the socket pair, no handler is installed and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [this] {
        char drained[64];
        [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], drained, sizeof drained);
        OnSignal();
    });
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void ProgramEnd::OnSignal() {
    asked_ = true;
    if (mainLoop_) {
        QApplication::quit();
        QCoreApplication::exit(0);
        return;
    }
    // Before the main loop runs, closes the open modal boxes in turn, at most 16, stopping when
    // none is left or one refuses to close.
    for (int i = 0; i < 16; ++i) {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->close()) break;
    }
}

}  // namespace volten
