/*
 * Trims memory through the Windows working set and reads its size through the psapi process
 * counters.
 */
#include <windows.h>
// After windows.h.
#include <psapi.h>

#include "core/MemoryTrim.h"

namespace volten {

bool TrimMemory(std::size_t) {
    return SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1)) != 0;
}

std::size_t ResidentBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    // The call checks that cb matches the structure it fills.
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.WorkingSetSize;
}

}  // namespace volten
