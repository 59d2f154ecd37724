/*
 * POSIX forms of the file-system calls DataDirFor uses, plus the choice of data folder. DataDir
 * reads the environment, and ResolveDataDir picks the config base. It also hides system program
 * folders from DataDirFor, which then tests exeDir and may call CopyIfAbsent.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "config/DataDir.h"
#include "config/DataDirDisk.h"
#include "config/IniFile.h"

namespace volten {

// If /proc/self/exe cannot be read, the current directory is used instead, or an empty string if
// that also fails.
std::string ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

// lstat does not follow links, so a dangling link still counts as present.
bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool FolderWritable(const std::string& dir) {
    return ::access(dir.c_str(), W_OK) == 0;
}

void CreateFolders(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
}

// The copy is written to a temporary file beside to, flushed, and linked in
// under to's name, which fails rather than replace a file that came meanwhile.
void CopyIfAbsent(const std::string& from, const std::string& to) {
    // O_NONBLOCK keeps the open from hanging on a FIFO; a FIFO then fails the regular-file test.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) return;
    struct stat st {};
    std::string data;
    // The size is checked before reading, and again as data grows, because the file may get longer
    // while it is read.
    bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<unsigned long long>(st.st_size) <= IniFile::kMaxFileSize;
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        data.append(buf, static_cast<size_t>(n));
        ok = data.size() <= IniFile::kMaxFileSize;
    }
    ::close(in);
    if (!ok) return;
    std::string tmp = WriteTemporaryPattern(to);
    // mkstemp rewrites the pattern in place, so tmp ends up holding the name it created.
    const int out = ::mkstemp(tmp.data());
    if (out < 0) return;
    for (size_t done = 0; ok && done < data.size();) {
        const ssize_t n = ::write(out, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The umask can only be read by setting it, so it is put back at once. mkstemp creates files
    // as 0600; with a mask of 022, fchmod gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ok && ::fchmod(out, 0666 & ~mask) == 0 && ::fsync(out) == 0;
    // close always runs, even after an earlier failure.
    ok = ::close(out) == 0 && ok;
    // link fails when to exists. Either way the temporary name is removed next.
    if (ok) ::link(tmp.c_str(), to.c_str());
    ::unlink(tmp.c_str());
    // Syncing the directory makes the new entry durable on disk.
    const int dfd = ::open(std::filesystem::path(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

namespace {

// The system's program folders: an installed program keeps no user's files
// there, not even root's, who can write them.
bool InSystemFolder(const std::string& dir) {
    // A match needs the name to end or continue with a slash, so "/usr/local" matches and "/usrx"
    // does not.
    for (const std::string_view top : {"/usr", "/bin", "/sbin"})
        if (dir.starts_with(top) && (dir.size() == top.size() || dir[top.size()] == '/')) return true;
    return false;
}

}  // namespace

std::string ResolveDataDir(const std::string& exeDir, const std::string& xdgConfigHome, const std::string& home) {
    std::string base = xdgConfigHome;
    // A relative XDG_CONFIG_HOME is ignored. With none set and HOME "/home/u", the base is
    // "/home/u/.config"; with no HOME it is "/tmp/.config".
    if (base.empty() || base[0] != '/') base = (home.empty() ? std::string("/tmp") : home) + "/.config";
    // An empty exeDir makes DataDirFor skip the executable's folder and carry nothing over.
    return DataDirFor(InSystemFolder(exeDir) ? std::string() : exeDir, base + "/volten");
}

std::string DataDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    return ResolveDataDir(ExecutableDir(), xdg ? xdg : "", home ? home : "");
}

}  // namespace volten
