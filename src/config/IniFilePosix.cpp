#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <vector>

#include "config/IniFile.h"
#include "config/IniFileDisk.h"

namespace volten {
namespace {

std::string DirName(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ReadSettingsFile(const std::string& path, std::string& data) {
    data.clear();
    // Non-blocking, so that a FIFO in the file's place cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= IniFile::kMaxFileSize;
    if (ok) {
        // Sized by what the file says and grown while it gives more (files
        // under /proc say 0), never past the bound: a buffer of the bound's
        // size on every read would leave megabytes of written heap behind.
        data.resize(std::min<size_t>(IniFile::kMaxFileSize + 1, static_cast<size_t>(st.st_size) + 4096));
        size_t done = 0;
        for (;;) {
            if (done == data.size()) {
                if (data.size() > IniFile::kMaxFileSize) break;
                data.resize(std::min(data.size() * 2, IniFile::kMaxFileSize + 1));
            }
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            done += static_cast<size_t>(n);
        }
        ok = ok && done <= IniFile::kMaxFileSize;
        data.resize(done);
    }
    ::close(fd);
    return ok;
}

namespace {

// Whether what lstat found belongs to the user running the program.
bool Owned(const struct stat& st) {
    return st.st_uid == ::geteuid();
}

// Writes all of data, through interruptions; false on an error.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string WriteTarget(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            // The end of the chain, not there yet: its folder must be the user's.
            struct stat folder {};
            if (p == path) return path;
            return ::stat(DirName(p).c_str(), &folder) == 0 && Owned(folder) ? p : path;
        }
        if (!S_ISLNK(st.st_mode)) return p == path || Owned(st) ? p : path;
        // A link that another user made (or could have made) is not followed,
        // as the kernel's protected_symlinks refuses in shared folders.
        if (!Owned(st)) return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size()) return path;
        target.resize(static_cast<size_t>(n));
        p = !target.empty() && target[0] == '/' ? target : DirName(p) + "/" + target;
    }
    return path;
}

std::string WriteTemporaryPattern(const std::string& target) {
    return DirName(target) + "/." + BaseName(target) + ".volten-tmp.XXXXXX";
}

void RemoveStaleWriteTemporaries(const std::string& path) {
    const std::string target = WriteTarget(path);
    const std::string dir = DirName(target);
    const std::string pattern = BaseName(WriteTemporaryPattern(target));
    const std::string prefix = pattern.substr(0, pattern.size() - 6);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.size() != pattern.size() || name.substr(0, prefix.size()) != prefix) continue;
        bool tempName = true;
        for (char c : name.substr(prefix.size())) tempName = tempName && std::isalnum(static_cast<unsigned char>(c));
        if (tempName) stale.emplace_back(name);
    }
    ::closedir(d);
    for (const auto& name : stale) {
        const std::string p = dir + "/" + name;
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && Owned(st)) ::unlink(p.c_str());
    }
}

void ReplaceSettingsFile(const std::string& path, const std::string& data) {
    // Through a symbolic link to its target, in the target's own folder, so
    // the rename replaces the target and leaves the link; a link that is not
    // followed is itself replaced.
    const std::string target = WriteTarget(path);
    const std::string dir = DirName(target);
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
    // The rename needs only the folder's permission: a file the user may not
    // write must not be replaced all the same.
    if (exists && ::access(target.c_str(), W_OK) != 0) throw WriteError(path);
    std::string tmp = WriteTemporaryPattern(target);
    const int fd = mkstemp(tmp.data());
    if (fd < 0) throw WriteError(path);
    bool ok = WriteAll(fd, data);
    // Keep the old file's permissions; a new file gets the user's usual ones.
    if (ok) {
        if (exists) {
            ::fchmod(fd, st.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        throw WriteError(path);
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool AppendToFile(const std::string& path, const std::string& data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, data);
    return (::close(fd) == 0) && ok;
}

}  // namespace volten
