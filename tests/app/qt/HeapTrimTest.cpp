// Returning freed heap to the system, and the trim after a window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/HeapTrim.h"

namespace volten {
namespace {

// Private dirty memory of this process in KiB.
long PrivateDirtyKb() {
    std::ifstream in("/proc/self/smaps_rollup");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "Private_Dirty:") {
            in >> value;
            return value;
        }
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

// Resident KiB of this process's code from files (its own and its libraries' text).
long CodeResidentKb() {
    std::ifstream in("/proc/self/smaps");
    long total = 0;
    bool code = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" r-xp ") != std::string::npos) {
            // "start-end perms offset dev inode path": a file's when the inode is not 0.
            std::istringstream fields(line);
            std::string range, perms, offset, dev;
            long inode = 0;
            fields >> range >> perms >> offset >> dev >> inode;
            code = inode != 0;
        } else if (line.find(" rw-p ") != std::string::npos || line.find(" r--p ") != std::string::npos ||
                   line.find(" ---p ") != std::string::npos || line.find(" rw-s ") != std::string::npos) {
            code = false;
        } else if (code && line.rfind("Rss:", 0) == 0) {
            total += std::stol(line.substr(4));
        }
    }
    return total;
}

// Private dirty KiB of the main thread's stack.
long StackDirtyKb() {
    std::ifstream in("/proc/self/smaps");
    bool stack = false;
    for (std::string line; std::getline(in, line);) {
        const std::string first = line.substr(0, line.find(' '));
        if (!first.empty() && first.back() != ':')  // a mapping's first line, not one of its figures
            stack = line.size() >= 7 && line.compare(line.size() - 7, 7, "[stack]") == 0;
        else if (stack && first == "Private_Dirty:")
            return std::stol(line.substr(14));
    }
    return -1;
}

// Writes to half a MiB of stack below its caller, as a deep call does.
__attribute__((noinline)) int DeepCall() {
    volatile char deep[512 * 1024];
    for (std::size_t i = 0; i < sizeof deep; i += 512) deep[i] = static_cast<char>(i);
    return deep[4096];
}

// About 40 MiB of small blocks, written to, then freed but every 64th: the
// blocks kept pin the heap, so free() alone cannot give the pages back.
struct FragmentedHeap {
    FragmentedHeap() {
        std::vector<void*> all;
        for (int i = 0; i < 40000; ++i) {
            void* p = std::malloc(1000);
            std::memset(p, 0x5a, 1000);
            all.push_back(p);
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i % 64 == 0)
                kept.push_back(all[i]);
            else
                std::free(all[i]);
        }
    }
    ~FragmentedHeap() {
        for (void* p : kept) std::free(p);
    }
    std::vector<void*> kept;
};

TEST(HeapTrim, GivesFreedPagesBackOnlyWhenTheAllocatorHoldsEnoughFreeMemory) {
    FragmentedHeap heap;
    const long before = PrivateDirtyKb();
    ASSERT_GT(before, 0);
    const std::size_t resident = ResidentBytes();
    ASSERT_GT(resident, std::size_t(40) << 20);
    // Asked for more free heap than there is: the heap stays as it is, but the
    // code pages leave the resident set (what runs next maps a few of them again).
    const long code = CodeResidentKb();
    ASSERT_GT(code, 1024);
    EXPECT_TRUE(TrimMemory(std::size_t(1) << 40));
    EXPECT_GT(PrivateDirtyKb(), before - 1024);
    EXPECT_LT(CodeResidentKb(), code / 2) << "before " << code << " KiB";
    EXPECT_TRUE(TrimMemory());
    EXPECT_LT(PrivateDirtyKb(), before - 20 * 1024) << "before " << before << " KiB";
    EXPECT_LT(ResidentBytes(), resident - (std::size_t(20) << 20));
}

// The stack pages a deep call left behind go back; the frames still in use stay.
TEST(HeapTrim, GivesBackTheStackBelowTheCaller) {
    const long before = StackDirtyKb();
    ASSERT_GE(before, 0);
    EXPECT_EQ(DeepCall(), 0);
    const long deep = StackDirtyKb();
    ASSERT_GT(deep, before + 400) << "the deep call's pages are resident";
    EXPECT_TRUE(TrimMemory(std::size_t(1) << 40));
    EXPECT_LT(StackDirtyKb(), deep - 400) << "before the trim " << deep << " KiB";
    // Still usable as deep as before.
    EXPECT_EQ(DeepCall(), 0);
}

TEST(HeapTrim, TrimsOnceAfterWindowsHideOnTheNextTurnOfTheLoop) {
    static int argc = 1;
    static char name[] = "heap_trim_tests";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TrimAfterWindows trimmer;
    app.installEventFilter(&trimmer);
    QWidget a, b;
    QWidget child(&a);
    a.show();
    b.show();
    QApplication::processEvents();
    {
        FragmentedHeap heap;
        // A child widget hiding is not a window closing.
        child.hide();
        QApplication::processEvents();
        EXPECT_EQ(trimmer.trims, 0);
    }
    const long before = PrivateDirtyKb();
    {
        FragmentedHeap heap;
        const long fragmented = PrivateDirtyKb();
        a.hide();
        b.hide();
        EXPECT_EQ(trimmer.trims, 0) << "not before the loop turns";
        QApplication::processEvents();
        EXPECT_EQ(trimmer.trims, 1) << "two windows, one trim";
        EXPECT_LT(PrivateDirtyKb(), fragmented - 20 * 1024) << "before " << before << " KiB";
    }
}

}  // namespace
}  // namespace volten
