#pragma once
// The session's lock as the login manager sees it, and the sleeps around it:
// a sleep must not show the desktop for a moment after resume, so the program
// waits for the lock before its own sleeps and holds back the sleeps others
// start until the session is locked.
#include <functional>

namespace volten {

class SessionLock {
public:
    virtual ~SessionLock() = default;
    // Waits, running the event loop, until the session reports itself locked
    // or timeoutMs have passed; true when it is locked. A backend that cannot
    // tell answers false at once.
    virtual bool WaitLocked(int timeoutMs) = 0;
    // While on, a sleep another program starts (lid, power key) waits until
    // the session is locked, within the login manager's limit for such waits.
    virtual void GuardSleeps(bool on) = 0;
    // Calls resumed from the event loop after every resume from a sleep.
    virtual void WatchResume(std::function<void()> resumed) = 0;
};

}  // namespace volten
