#pragma once
// Window-timer semantics: a periodic timer whose handler runs on the one GUI
// thread. A handler may open a modal window; the nested loop keeps firing every
// timer, the one whose handler is running included.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace volten {

class Timer {
public:
    virtual ~Timer() = default;
    // Enabling a stopped timer starts a full period; enabling a running one changes nothing.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    // A changed interval restarts the period of a running timer.
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    // A one-shot timer disables itself before its handler runs.
    virtual void SetSingleShot(bool singleShot) = 0;
    virtual const std::string& Name() const = 0;

    // Free integer for the owner's use (a window timer's Tag).
    int tag = 0;
};

class TimerService {
public:
    using ErrorHandler = std::function<void(const std::exception&)>;
    virtual ~TimerService() = default;
    // The returned timer is owned by the caller; destroying it stops it, also from
    // inside its own handler.
    virtual std::unique_ptr<Timer> CreateTimer(std::string name, int intervalMs, bool enabled,
                                               std::function<void()> onTimer) = 0;
    // A timer whose every period is measured from its own start and kept to the
    // millisecond, never merged with other timers' wakeups (a visible countdown).
    virtual std::unique_ptr<Timer> CreateExactTimer(std::string name, int intervalMs, bool enabled,
                                                    std::function<void()> onTimer) {
        return CreateTimer(std::move(name), intervalMs, enabled, std::move(onTimer));
    }
    // Running time in milliseconds, the time timers measure (it stands still
    // while the PC sleeps and ignores changes of the wall clock).
    virtual std::int64_t RunningMs() const {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // An exception that escapes a handler goes here (the application's error box);
    // without a handler it propagates to the loop's caller.
    void SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

protected:
    void Dispatch(const std::function<void()>& handler) {
        if (!errorHandler_) {
            handler();
            return;
        }
        try {
            handler();
        } catch (const std::exception& e) {
            errorHandler_(e);
        }
    }

private:
    ErrorHandler errorHandler_;
};

}  // namespace volten
