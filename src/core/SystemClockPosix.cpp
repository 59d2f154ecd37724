#include <ctime>

#include "core/LocalTime.h"

namespace volten {

void ReloadTimeZone() {
    // A string compare, or one stat of /etc/localtime, when nothing changed.
    tzset();
}

void LocalFields(std::time_t t, std::tm& local) {
    localtime_r(&t, &local);
}

}  // namespace volten
