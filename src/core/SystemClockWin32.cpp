#include <ctime>

#include "core/LocalTime.h"

namespace volten {

void ReloadTimeZone() {
    // The runtime reads TZ, or without it the system's zone
    // (GetTimeZoneInformation), again at each call: a change of the zone in
    // the control panel shows from here on.
    _tzset();
}

void LocalFields(std::time_t t, std::tm& local) {
    localtime_s(&local, &t);
}

}  // namespace volten
