#include "hardware/linux/TimerfdClockWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/Clock.h"

namespace volten {
namespace {

long OffsetAt(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

}  // namespace

TimerfdClockWatch::TimerfdClockWatch(std::string zoneFile) : zoneFile_(std::move(zoneFile)) {}

void TimerfdClockWatch::Watch(std::function<void()> onChange) {
    onChange_ = std::move(onChange);
    if (started_) return;
    started_ = true;
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { OnReadable(); });
        Arm();
    }
    // The folder, not the file: the zone is changed by putting a new link or
    // file in its place (a rename over it, or a removal and a new one).
    const size_t slash = zoneFile_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : zoneFile_.substr(0, slash);
    zoneName_ = slash == std::string::npos ? zoneFile_ : zoneFile_.substr(slash + 1);
    zoneFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (zoneFd_ < 0) return;
    if (::inotify_add_watch(zoneFd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR) < 0) {
        ::close(zoneFd_);
        zoneFd_ = -1;
        return;
    }
    zoneNotifier_ = std::make_unique<QSocketNotifier>(zoneFd_, QSocketNotifier::Read);
    QObject::connect(zoneNotifier_.get(), &QSocketNotifier::activated, zoneNotifier_.get(), [this] { OnZoneEvents(); });
}

TimerfdClockWatch::~TimerfdClockWatch() {
    notifier_.reset();
    zoneNotifier_.reset();
    if (fd_ >= 0) ::close(fd_);
    if (zoneFd_ >= 0) ::close(zoneFd_);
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

void TimerfdClockWatch::OnZoneEvents() {
    bool zone = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(zoneFd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0 && std::strcmp(e->name, zoneName_.c_str()) == 0) zone = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    // Only once the new file is in place (a removal comes before a new link).
    struct stat st {};
    if (!zone || ::stat(zoneFile_.c_str(), &st) != 0) return;
    SystemClock::ZoneChanged();
    // The next change of the offset, in the new zone.
    if (fd_ >= 0) Arm();
    if (onChange_) onChange_();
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
