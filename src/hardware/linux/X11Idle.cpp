#include "hardware/linux/X11Idle.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <cstring>

// clang-format off
// After Qt: the X headers define None, Bool and Status as macros.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/extensions/sync.h>
// clang-format on

namespace volten {
namespace {

std::int64_t ToInt64(const XSyncValue& v) {
    return (static_cast<std::int64_t>(XSyncValueHigh32(v)) << 32) | static_cast<std::uint32_t>(XSyncValueLow32(v));
}

}  // namespace

X11Idle::X11Idle() = default;

X11Idle::~X11Idle() {
    notifier_.reset();
    if (sync_) {
        if (alarm_) XSyncDestroyAlarm(sync_, alarm_);
        if (idleAlarm_) XSyncDestroyAlarm(sync_, idleAlarm_);
        XCloseDisplay(sync_);
    }
    if (info_) XFree(info_);
}

std::uint32_t X11Idle::IdleMilliseconds() {
    ::Display* dpy = x_.Get();
    int event = 0, error = 0;
    if (!dpy || !XScreenSaverQueryExtension(dpy, &event, &error)) return 0;
    if (!info_) info_ = XScreenSaverAllocInfo();
    auto* info = static_cast<XScreenSaverInfo*>(info_);
    if (!info || !XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info)) return 0;
    return static_cast<std::uint32_t>(info->idle);
}

bool X11Idle::OpenSync() {
    if (sync_) return true;
    if (syncTried_) return false;
    syncTried_ = true;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    ::Display* dpy = XOpenDisplay(name);
    if (!dpy) return false;
    int errorBase = 0, major = 0, minor = 0;
    unsigned long counter = 0;
    if (XSyncQueryExtension(dpy, &syncEventBase_, &errorBase) && XSyncInitialize(dpy, &major, &minor)) {
        int n = 0;
        XSyncSystemCounter* list = XSyncListSystemCounters(dpy, &n);
        for (int i = 0; i < n; ++i)
            if (std::strcmp(list[i].name, "IDLETIME") == 0) counter = list[i].counter;
        if (list) XSyncFreeSystemCounterList(list);
    }
    if (!counter) {
        XCloseDisplay(dpy);
        return false;
    }
    sync_ = dpy;
    idleCounter_ = counter;
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Drain(); });
    return true;
}

bool X11Idle::CanWatchReturn() {
    return OpenSync();
}

void X11Idle::WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) {
    if (belowMs == 0 || !onReturn || !OpenSync()) {
        onReturn_ = nullptr;
        return;
    }
    onReturn_ = std::move(onReturn);
    if (!alarm_ || belowMs != alarmBelow_) {
        SetAlarm(alarm_, belowMs, XSyncNegativeTransition);
        alarmBelow_ = belowMs;
    }
    // The user may have come back before the alarm was in place: then no
    // transition comes, and the return is reported from here.
    XSyncValue value;
    const bool below = XSyncQueryCounter(sync_, idleCounter_, &value) && ToInt64(value) < belowMs;
    Drain();
    if (below && onReturn_) {
        QTimer::singleShot(0, notifier_.get(), [this] { Report(); });
    }
}

void X11Idle::SetAlarm(unsigned long& alarm, std::uint32_t value, int test) {
    // A transition test with delta 0 keeps the alarm active: it reports every
    // crossing of the value, however often the user comes and goes.
    XSyncAlarmAttributes a{};
    a.trigger.counter = idleCounter_;
    a.trigger.value_type = XSyncAbsolute;
    a.trigger.test_type = static_cast<XSyncTestType>(test);
    XSyncIntToValue(&a.trigger.wait_value, static_cast<int>(value));
    XSyncIntToValue(&a.delta, 0);
    a.events = True;
    const unsigned long mask =
        XSyncCACounter | XSyncCAValueType | XSyncCATestType | XSyncCAValue | XSyncCADelta | XSyncCAEvents;
    if (alarm)
        XSyncChangeAlarm(sync_, alarm, mask, &a);
    else
        alarm = XSyncCreateAlarm(sync_, mask, &a);
}

bool X11Idle::WatchIdle(std::uint32_t aboveMs, std::function<void()> onIdle) {
    if (aboveMs == 0 || !onIdle) {
        onIdle_ = nullptr;
        return true;
    }
    if (aboveMs > 0x7fffffff || !OpenSync()) {
        onIdle_ = nullptr;
        return false;
    }
    onIdle_ = std::move(onIdle);
    if (!idleAlarm_ || aboveMs != idleAlarmAbove_) {
        SetAlarm(idleAlarm_, aboveMs, XSyncPositiveTransition);
        idleAlarmAbove_ = aboveMs;
    }
    // The idle time may have reached the value before the alarm was in place:
    // then no transition comes, and it is reported from here.
    XSyncValue value;
    const bool reached = XSyncQueryCounter(sync_, idleCounter_, &value) && ToInt64(value) >= aboveMs;
    Drain();
    if (reached && onIdle_) QTimer::singleShot(0, notifier_.get(), [this] { ReportIdle(); });
    return true;
}

void X11Idle::Drain() {
    if (!sync_) return;
    bool fell = false, rose = false;
    while (XPending(sync_)) {
        XEvent ev;
        XNextEvent(sync_, &ev);
        if (ev.type != syncEventBase_ + XSyncAlarmNotify) continue;
        const auto* notify = reinterpret_cast<const XSyncAlarmNotifyEvent*>(&ev);
        if (notify->state == XSyncAlarmDestroyed) continue;
        if (notify->alarm == alarm_ && ToInt64(notify->counter_value) < ToInt64(notify->alarm_value)) fell = true;
        if (notify->alarm == idleAlarm_ && ToInt64(notify->counter_value) >= ToInt64(notify->alarm_value))
            rose = true;
    }
    if (fell) Report();
    if (rose) ReportIdle();
}

void X11Idle::ReportIdle() {
    // Once: the watcher arms the next watch when it needs one.
    std::function<void()> fn = std::move(onIdle_);
    onIdle_ = nullptr;
    if (fn) fn();
}

void X11Idle::Report() {
    // Once: the watcher arms the next watch when it needs one.
    std::function<void()> fn = std::move(onReturn_);
    onReturn_ = nullptr;
    if (fn) fn();
}

}  // namespace volten
