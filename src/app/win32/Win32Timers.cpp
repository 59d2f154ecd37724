#include "app/win32/Win32Timers.h"

#include <windows.h>

#include <algorithm>

namespace volten {

namespace {

constexpr wchar_t kClassName[] = L"VoltenTimers";
// An exact timer's tick, posted from the system's timer thread: wParam the
// timer's id, lParam the run of the timer it belongs to.
constexpr UINT kExactTick = WM_APP + 2;

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Where an exact timer's ticks go.
struct ExactTarget {
    HWND window;
    UINT_PTR id;
    LPARAM run;
};

VOID CALLBACK PostExactTick(void* context, BOOLEAN) {
    const auto* t = static_cast<const ExactTarget*>(context);
    PostMessageW(t->window, kExactTick, t->id, t->run);
}

}  // namespace

// What the window and the timers share; the timers hold it weakly, so a timer
// outliving its service does nothing.
struct Win32TimerService::State {
    Win32TimerService* service = nullptr;
    HWND window = nullptr;
    HANDLE queue = nullptr;  // the system timer queue of the exact timers
    UINT_PTR nextId = 1;
    std::map<UINT_PTR, Win32Timer*> timers;
};

class Win32TimerService::Win32Timer : public Timer {
public:
    Win32Timer(const std::shared_ptr<State>& state, std::string name, int interval, bool exact,
               std::function<void()> fn)
        : state_(state), name_(std::move(name)), interval_(std::max(interval, 0)), exact_(exact), fn_(std::move(fn)) {
        id_ = state->nextId++;
        state->timers[id_] = this;
    }
    ~Win32Timer() override {
        Stop();
        if (auto state = state_.lock()) state->timers.erase(id_);
    }

    void SetEnabled(bool enabled) override {
        if (enabled == enabled_) return;
        if (enabled)
            Start();
        else
            Stop();
    }
    bool Enabled() const override { return enabled_; }
    void SetInterval(int ms) override {
        ms = std::max(ms, 0);
        if (ms == interval_) return;
        interval_ = ms;
        if (enabled_) {
            Stop();
            Start();
        }
    }
    int Interval() const override { return interval_; }
    void SetSingleShot(bool singleShot) override { singleShot_ = singleShot; }
    const std::string& Name() const override { return name_; }

    // One tick, from the window; run: the exact timer's run it was posted for.
    void Tick(LPARAM run) {
        if (!enabled_ || (exact_ && run != run_)) return;  // from before a stop
        auto state = state_.lock();
        if (!state) return;
        if (singleShot_) Stop();
        const std::function<void()> fn = fn_;  // the timer may be freed by its handler
        if (fn) state->service->RunHandler(fn);
    }

private:
    void Start() {
        auto state = state_.lock();
        if (!state || !state->window) return;
        enabled_ = true;
        ++run_;
        // Zero would be a busy loop: the shortest period there is.
        const UINT period = static_cast<UINT>(std::max(interval_, 1));
        if (!exact_) {
            SetTimer(state->window, id_, period, nullptr);
            return;
        }
        target_ = std::make_unique<ExactTarget>(ExactTarget{state->window, id_, run_});
        if (!CreateTimerQueueTimer(&exactTimer_, state->queue, PostExactTick, target_.get(), period, period,
                                   WT_EXECUTEINTIMERTHREAD))
            exactTimer_ = nullptr;
    }
    void Stop() {
        if (!enabled_) return;
        enabled_ = false;
        auto state = state_.lock();
        if (!state) return;
        if (!exact_) {
            KillTimer(state->window, id_);
            return;
        }
        // Waits for a callback that is running: none runs with the target afterwards.
        if (exactTimer_) DeleteTimerQueueTimer(state->queue, exactTimer_, INVALID_HANDLE_VALUE);
        exactTimer_ = nullptr;
        target_.reset();
    }

    std::weak_ptr<State> state_;
    std::string name_;
    int interval_;
    bool exact_;
    std::function<void()> fn_;
    UINT_PTR id_ = 0;
    bool enabled_ = false;
    bool singleShot_ = false;
    LPARAM run_ = 0;
    HANDLE exactTimer_ = nullptr;
    std::unique_ptr<ExactTarget> target_;
};

namespace {

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER || message == kExactTick) {
        auto* state = reinterpret_cast<Win32TimerService::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!state) return 0;
        const auto it = state->timers.find(static_cast<UINT_PTR>(wParam));
        if (it != state->timers.end()) it->second->Tick(message == kExactTick ? lParam : 0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

Win32TimerService::Win32TimerService() : state_(std::make_shared<State>()) {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = TimerWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassW(&wc);
    }();
    state_->service = this;
    state_->queue = CreateTimerQueue();
    if (!atom) return;
    state_->window =
        CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (state_->window) SetWindowLongPtrW(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
}

Win32TimerService::~Win32TimerService() {
    // Timers still held elsewhere: stopped now, never started again.
    for (auto& [id, timer] : state_->timers) timer->SetEnabled(false);
    if (state_->window) DestroyWindow(state_->window);
    if (state_->queue) DeleteTimerQueueEx(state_->queue, INVALID_HANDLE_VALUE);
    state_->window = nullptr;
    state_->queue = nullptr;
    state_.reset();
}

std::unique_ptr<Timer> Win32TimerService::CreateTimer(std::string name, int intervalMs, bool enabled,
                                                      std::function<void()> onTimer) {
    auto timer = std::make_unique<Win32Timer>(state_, std::move(name), intervalMs, false, std::move(onTimer));
    timer->SetEnabled(enabled);
    return timer;
}

std::unique_ptr<Timer> Win32TimerService::CreateExactTimer(std::string name, int intervalMs, bool enabled,
                                                           std::function<void()> onTimer) {
    auto timer = std::make_unique<Win32Timer>(state_, std::move(name), intervalMs, true, std::move(onTimer));
    timer->SetEnabled(enabled);
    return timer;
}

}  // namespace volten
