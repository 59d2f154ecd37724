#pragma once
// Giving memory back to the system. Both builds trim at the same moments: once
// the start-up is done (on the event loop's first turn) and after each
// top-level window has closed (a dialog, a message box, the main window, the
// splash, the about box) — never on a timer of their own, so a program with
// nothing to do stays asleep. The Linux build calls it from main.cpp and
// TrimAfterWindows (app/qt/HeapTrim.h); the Windows shell calls it at the same
// moments from its message loop.
#include <cstddef>

namespace volten {

// Free bytes held by the allocator beyond which a trim is worth its cost (Linux).
inline constexpr std::size_t kTrimWorthBytes = 256 * 1024;

// Linux: drops the program's and its libraries' code pages from the resident
// set (they stay in the page cache; a later use maps one again without a disk
// read) and, when called on the main thread, the stack pages below the
// caller's frame (a deep call's leftovers), and gives the allocator's free pages back (malloc_trim) when it holds
// at least minFree free bytes. Windows: removes as many pages as it can from
// the working set (SetProcessWorkingSetSize with both sizes (SIZE_T)-1); minFree
// is not looked at. Answers whether something was given back (Windows: whether
// the call succeeded).
bool TrimMemory(std::size_t minFree = kTrimWorthBytes);

// The memory the process holds in RAM now: Linux its resident set, Windows
// its working set; 0 when it cannot be read.
std::size_t ResidentBytes();

}  // namespace volten
