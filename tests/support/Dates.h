#pragma once
#include "core/DateTime.h"

namespace volten::test {

// A local date-time from its calendar fields.
inline DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return EncodeDateTime({year, month, day, hour, minute, second, 0});
}

}  // namespace volten::test
