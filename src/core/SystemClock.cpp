#include <atomic>
#include <chrono>
#include <ctime>

#include "core/Clock.h"
#include "core/LocalTime.h"

namespace volten {

namespace {
// Counts the zone changes, so that each thread's cached second is dropped.
std::atomic<unsigned> zoneGeneration{0};
}  // namespace

void SystemClock::ZoneChanged() {
    // The conversion does not look at the zone again by itself.
    ReloadTimeZone();
    zoneGeneration.fetch_add(1, std::memory_order_release);
}

DateTime SystemClock::Now() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The local calendar fields change only with the second; working them out
    // (LocalFields) is the costly part of a call that every armed task makes
    // once a second, so they are kept for the rest of the second.
    // (initial-exec: the program links this code in, so the cheap TLS access is safe)
    [[gnu::tls_model("initial-exec")]] thread_local std::time_t cachedSecond = -1;
    [[gnu::tls_model("initial-exec")]] thread_local double cachedDays = 0;
    [[gnu::tls_model("initial-exec")]] thread_local double cachedSecondMs = 0;
    [[gnu::tls_model("initial-exec")]] thread_local unsigned cachedGeneration = 0;
    const unsigned generation = zoneGeneration.load(std::memory_order_acquire);
    if (t != cachedSecond || generation != cachedGeneration) {
        // The conversion does not look at the time zone again by itself:
        // ReloadTimeZone takes up a change of zone (cheap when nothing
        // changed), once a second at most.
        ReloadTimeZone();
        std::tm local{};
        LocalFields(t, local);
        cachedDays = static_cast<double>(DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
        cachedSecondMs = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0;
        cachedSecond = t;
        cachedGeneration = generation;
    }
    const auto millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // The same arithmetic as EncodeDateTime, so the value is the same to the bit.
    return cachedDays + (cachedSecondMs + millisecond) / kMsPerDay;
}

}  // namespace volten
