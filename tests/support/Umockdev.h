#pragma once
// Programs that need libudev or /sys to see a umockdev testbed run themselves
// again under umockdev-wrapper, which preloads umockdev's library.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace volten::test {

// Returns only when the program already runs under the preload; otherwise it
// replaces the process with umockdev-wrapper running this program, or answers
// false when that cannot be started.
inline bool RunUnderUmockdev(int argc, char** argv) {
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, "libumockdev-preload")) return true;
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::vector<char*> args{const_cast<char*>("umockdev-wrapper"), self.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    std::perror("umockdev-wrapper");
    return false;
}

}  // namespace volten::test
