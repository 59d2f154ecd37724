#include "hardware/linux/ProcProcesses.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace volten {

namespace {

// The last path element.
std::string_view BaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Reads up to size bytes of a small /proc file; -1 when it cannot be read.
ssize_t ReadSmallFile(int dirFd, const char* name, char* buf, size_t size) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t n = ::read(fd, buf, size);
    ::close(fd);
    return n;
}

bool IsPid(const char* name) {
    if (!*name) return false;
    for (; *name; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

}  // namespace

std::vector<std::string> ProcProcesses::RunningExecutableNames() {
    std::vector<std::string> names;
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0) return names;
    DIR* dir = ::fdopendir(procFd);
    if (!dir) {
        ::close(procFd);
        return names;
    }
    char path[sizeof(dirent::d_name) + 16];
    char buf[4096];
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsPid(entry->d_name)) continue;
        // The exe link, readable for the user's own processes (and by root).
        std::snprintf(path, sizeof path, "%s/exe", entry->d_name);
        ssize_t n = ::readlinkat(procFd, path, buf, sizeof buf);
        if (n > 0) {
            std::string_view target(buf, static_cast<size_t>(n));
            constexpr std::string_view kDeleted = " (deleted)";  // the file was replaced while running
            if (target.size() > kDeleted.size() && target.ends_with(kDeleted)) target.remove_suffix(kDeleted.size());
            names.emplace_back(BaseName(target));
            continue;
        }
        // argv[0]: up to the first NUL; empty for kernel threads.
        std::snprintf(path, sizeof path, "%s/cmdline", entry->d_name);
        n = ReadSmallFile(procFd, path, buf, sizeof buf);
        if (n > 0) {
            const std::string_view argv0(buf, ::strnlen(buf, static_cast<size_t>(n)));
            if (!argv0.empty()) {
                names.emplace_back(BaseName(argv0));
                continue;
            }
        }
        std::snprintf(path, sizeof path, "%s/comm", entry->d_name);
        n = ReadSmallFile(procFd, path, buf, sizeof buf);
        if (n > 0) {
            std::string_view comm(buf, static_cast<size_t>(n));
            if (comm.ends_with('\n')) comm.remove_suffix(1);
            names.emplace_back(comm);
        }
        // A process that ended meanwhile leaves nothing to read and is skipped.
    }
    ::closedir(dir);
    return names;
}

}  // namespace volten
