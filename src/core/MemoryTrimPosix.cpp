#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/MemoryTrim.h"

namespace volten {
namespace {

// The main thread's stack mapping is line; when this call runs on that stack,
// gives back its pages more than two pages below this frame.
__attribute__((noinline)) bool DropStackBelowHere(const std::string& line) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) != 2) return false;
    const unsigned long page = static_cast<unsigned long>(sysconf(_SC_PAGESIZE));
    volatile char here = 0;
    const auto sp = reinterpret_cast<std::uintptr_t>(&here);
    if (sp <= start || sp >= end) return false;  // another thread's stack
    const unsigned long below = (sp & ~(page - 1)) - 2 * page;
    if (below <= start) return false;
    return madvise(reinterpret_cast<void*>(start), below - start, MADV_DONTNEED) == 0;
}

// Drops the resident pages of every mapping of code from a file (the program's
// and its libraries' text) from this process's memory. The pages stay in the
// page cache, shared with whoever else maps them; a later use of one maps it
// again without reading the disk. Code is never written, so nothing is lost.
//
// And the main thread's stack below the caller's frame: a deep call once
// touched those pages, and they stay resident and private until given back.
// They hold nothing live (a later call finds fresh zeroed pages there).
bool DropCodePages() {
    std::ifstream maps("/proc/self/maps");
    bool any = false;
    for (std::string line; std::getline(maps, line);) {
        if (line.size() > 7 && line.compare(line.size() - 7, 7, "[stack]") == 0) {
            any |= DropStackBelowHere(line);
            continue;
        }
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        unsigned long long offset = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %llx %x:%x %lu", &start, &end, perms, &offset, &major, &minor,
                        &inode) != 7)
            continue;
        // Private, readable and executable, not writable, backed by a file.
        if (inode == 0 || std::string(perms) != "r-xp") continue;
        any |= madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) == 0;
    }
    return any;
}

}  // namespace

bool TrimMemory(std::size_t minFree) {
    bool trimmed = DropCodePages();
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    // fordblks: free bytes in the main arena's chunks and the other arenas'.
    if (info.fordblks >= minFree) trimmed |= malloc_trim(0) != 0;
#else
    (void)minFree;
#endif
    return trimmed;
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace volten
