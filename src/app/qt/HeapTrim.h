#pragma once
// Returning freed heap to the system. The program trims when there is something
// to trim: after the start-up, after a window closes, after a burst of work,
// never on a timer of its own, so a program with nothing to do stays asleep.
#include <QObject>
#include <cstddef>

namespace volten {

// Free bytes held by the allocator beyond which a trim is worth its cost.
inline constexpr std::size_t kTrimWorthBytes = 256 * 1024;

// Gives the allocator's free pages back (malloc_trim) when it holds at least
// minFree free bytes; answers whether it trimmed.
bool TrimHeap(std::size_t minFree = kTrimWorthBytes);

// Trims once after each top-level window of the application hides (a dialog,
// a message box, the main window, the splash), on the next turn of the event
// loop, so the window's own clean-up has run. Install it on the application.
class TrimAfterWindows : public QObject {
public:
    using QObject::QObject;
    int trims = 0;  // how many trims freed something

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pending_ = false;
};

}  // namespace volten
