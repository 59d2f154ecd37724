#pragma once
// When the Windows program gives its working set back (core/MemoryTrim.h):
// after the start-up and after a window of the program has gone, never on a
// timer of its own, so a program with nothing to do stays asleep.
#include <windows.h>

namespace volten {

// Posts message to window once after each top-level window of this thread is
// destroyed (dialogs, message boxes, the splash), so the trim runs on the
// next turn of the loop; several in one turn post once. Lives as long as the
// thread's windows may come and go.
class TrimAfterWindows {
public:
    TrimAfterWindows(HWND window, UINT message);
    ~TrimAfterWindows();
    TrimAfterWindows(const TrimAfterWindows&) = delete;
    TrimAfterWindows& operator=(const TrimAfterWindows&) = delete;
    // The posted message arrived: the next window's end posts again.
    void Trimmed();
    // Asks for a trim on the next turn (the main window hid).
    void Post();

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
    HHOOK hook_;
    HWND window_;
    UINT message_;
    bool pending_ = false;
};

}  // namespace volten
