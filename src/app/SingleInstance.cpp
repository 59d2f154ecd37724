#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace volten {
namespace {

// A folder that only this user can write, or empty.
bool PrivateFolder(const std::string& dir, unsigned uid) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string SafeSessionPart(const std::string& session) {
    std::string s;
    for (char c : session) s += (c == '/' ? '_' : c);
    return s;
}

}  // namespace

std::string InstanceLockPath(const std::string& runtimeDir, const std::string& session, unsigned uid) {
    std::string dir;
    if (!runtimeDir.empty() && runtimeDir[0] == '/' && PrivateFolder(runtimeDir, uid)) {
        dir = runtimeDir;
    } else {
        dir = "/tmp/volten-" + std::to_string(uid);
        ::mkdir(dir.c_str(), 0700);  // fails harmlessly when it exists; checked below
        if (!PrivateFolder(dir, uid)) return {};
    }
    std::string name = kInstanceName;
    if (!session.empty()) name += " " + SafeSessionPart(session);
    return dir + "/" + name + ".lock";
}

std::string InstanceLockPath() {
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string(v ? v : "");
    };
    std::string session = env("XDG_SESSION_ID");
    if (session.empty()) session = env("DISPLAY");
    if (session.empty()) session = env("WAYLAND_DISPLAY");
    return InstanceLockPath(env("XDG_RUNTIME_DIR"), session, ::getuid());
}

SingleInstance::SingleInstance(std::string lockPath) : path_(std::move(lockPath)) {}

SingleInstance::~SingleInstance() {
    Release();
}

bool SingleInstance::TryAcquire() {
    if (fd_ >= 0) return true;
    if (path_.empty()) return true;
    // O_CLOEXEC: programs the user opens from here must not inherit the lock
    // and keep it after this copy has ended.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return !busy;
    }
    fd_ = fd;
    return true;
}

void SingleInstance::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace volten
