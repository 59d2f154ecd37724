#include "hardware/linux/WaylandIdle.h"

#include <wayland-client.h>

#include <QObject>
#include <QTimer>

namespace volten {

bool WaylandIdle::Available() {
    return WaylandIdleNotification::Offered(WaylandClient());
}

WaylandIdle::WaylandIdle(std::uint32_t notifyAfterMs)
    : notifyAfterMs_(notifyAfterMs), context_(std::make_unique<QObject>()) {
    notification_ = std::make_unique<WaylandIdleNotification>(
        client_, notifyAfterMs_, [this] { Idled(); }, [this] { Resumed(); });
    protocol_ = notification_->Protocol();
    if (!protocol_[0]) return;
    client_.Roundtrip();
    // A compositor that went away sees no more input: never idle from then
    // on, as without a source.
    client_.Watch([this] {
        idle_ = false;
        protocol_ = "";
    });
}

WaylandIdle::~WaylandIdle() = default;

std::uint32_t WaylandIdle::IdleMilliseconds() {
    if (!idle_) return 0;
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - idledAt_);
    return notifyAfterMs_ + static_cast<std::uint32_t>(since.count());
}

void WaylandIdle::WatchReturn(std::uint32_t belowMs, std::function<void()> onReturn) {
    if (belowMs == 0 || !onReturn || !CanWatchReturn()) {
        onReturn_ = nullptr;
        return;
    }
    onReturn_ = std::move(onReturn);
    if (IdleMilliseconds() < belowMs) QTimer::singleShot(0, context_.get(), [this] { Report(); });
}

void WaylandIdle::Idled() {
    idle_ = true;
    idledAt_ = std::chrono::steady_clock::now();
}

void WaylandIdle::Resumed() {
    idle_ = false;
    // Every threshold is above the delay, so any return falls below it.
    Report();
}

void WaylandIdle::Report() {
    // Once: the watcher arms the next watch when it needs one.
    std::function<void()> fn = std::move(onReturn_);
    onReturn_ = nullptr;
    if (fn) fn();
}

}  // namespace volten
