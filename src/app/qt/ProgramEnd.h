#pragma once
// The program's end by signal. SIGTERM (logout, shutdown, kill), SIGINT and
// SIGHUP reach whichever event loop runs through a pipe: the main one, or that
// of a box the start-up opened (an error box, the duplicate-start box).
#include <QApplication>

namespace volten {

class ProgramEnd {
public:
    // Installs the handlers; made before anything can open a window.
    explicit ProgramEnd(QApplication& app);

    // Whether an end was asked for. One that comes before the main loop runs
    // can only come while a start-up box is open: the box closes, the start-up
    // finishes, and the loop is skipped but not the stores after it.
    bool Asked() const { return asked_; }
    // From now on an end closes every window for good (each storing what it
    // shows, as when the program ends under it) and ends every event loop, so
    // a signal is never only a hide.
    void MainLoopRuns() { mainLoop_ = true; }

private:
    void OnSignal();

    bool asked_ = false;
    bool mainLoop_ = false;
};

}  // namespace volten
