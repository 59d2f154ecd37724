#pragma once
// The C library's local time, one form per platform (SystemClockPosix.cpp,
// SystemClockWin32.cpp), for SystemClock.
#include <ctime>

namespace volten {

// Reads the local time zone again (TZ, or the system's zone), so that the
// next LocalFields answers in it.
void ReloadTimeZone();
// The local calendar fields of t in the zone last read.
void LocalFields(std::time_t t, std::tm& local);

}  // namespace volten
