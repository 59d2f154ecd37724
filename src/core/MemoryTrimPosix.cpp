#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "core/MemoryTrim.h"

namespace volten {

bool TrimMemory(std::size_t minFree) {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    // fordblks: free bytes in the main arena's chunks and the other arenas'.
    if (info.fordblks < minFree) return false;
    return malloc_trim(0) != 0;
#else
    (void)minFree;
    return false;
#endif
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace volten
