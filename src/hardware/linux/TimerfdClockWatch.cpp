#include "hardware/linux/TimerfdClockWatch.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>

namespace volten {
namespace {

long OffsetAt(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

}  // namespace

TimerfdClockWatch::TimerfdClockWatch(std::function<void()> onChange) : onChange_(std::move(onChange)) {
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { OnReadable(); });
    Arm();
}

TimerfdClockWatch::~TimerfdClockWatch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

std::time_t TimerfdClockWatch::NextOffsetChange(std::time_t from) {
    constexpr std::time_t kDay = 86400;
    const long offset = OffsetAt(from);
    std::time_t before = from;
    for (int d = 1; d <= 400; ++d) {
        const std::time_t after = from + d * kDay;
        if (OffsetAt(after) == offset) {
            before = after;
            continue;
        }
        // The offset of before is the old one, that of after the new one.
        std::time_t lo = before, hi = after;
        while (hi - lo > 1) {
            const std::time_t mid = lo + (hi - lo) / 2;
            (OffsetAt(mid) == offset ? lo : hi) = mid;
        }
        return hi;
    }
    return from + 400 * kDay;
}

void TimerfdClockWatch::Arm() {
    tzset();
    itimerspec spec{};
    spec.it_value.tv_sec = NextOffsetChange(std::time(nullptr));
    ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

void TimerfdClockWatch::OnReadable() {
    // ECANCELED: the clock was set (or the PC resumed); else the offset moment came.
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
    if (n < 0 && errno == EAGAIN) return;
    Arm();
    if (onChange_) onChange_();
}

}  // namespace volten
