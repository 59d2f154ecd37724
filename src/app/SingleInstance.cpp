#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace volten {
namespace {

// A folder that only this user can write.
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

constexpr size_t kMaxAbstractName = sizeof(sockaddr_un::sun_path) - 1;

// The socket address of an abstract name: a NUL byte, then the name.
socklen_t AbstractAddress(const std::string& name, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

}  // namespace

InstanceLockPlace InstanceLockFor(const std::string& runtimeDir, const std::string& session, unsigned uid) {
    InstanceLockPlace place;
    std::string name = kInstanceName;
    if (!session.empty()) name += " " + SafeSessionPart(session);
    if (!runtimeDir.empty() && runtimeDir[0] == '/' && PrivateFolder(runtimeDir, uid))
        place.file = runtimeDir + "/" + name + ".lock";
    // The user's id first, so that no session's name can pass for another user's.
    place.socketName = std::string(kInstanceName) + " " + std::to_string(uid);
    if (!session.empty()) {
        std::string part = " " + session;
        if (place.socketName.size() + part.size() > kMaxAbstractName) {
            // A session name too long for the address: its FNV-1a hash instead.
            unsigned long long h = 1469598103934665603ULL;
            for (unsigned char c : session) h = (h ^ c) * 1099511628211ULL;
            char hex[20];
            std::snprintf(hex, sizeof hex, " #%016llx", h);
            part = hex;
        }
        place.socketName += part;
    }
    return place;
}

InstanceLockPlace InstanceLockFor() {
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string(v ? v : "");
    };
    std::string session = env("XDG_SESSION_ID");
    if (session.empty()) session = env("DISPLAY");
    if (session.empty()) session = env("WAYLAND_DISPLAY");
    return InstanceLockFor(env("XDG_RUNTIME_DIR"), session, ::getuid());
}

SingleInstance::SingleInstance(InstanceLockPlace place) : place_(std::move(place)) {}

SingleInstance::~SingleInstance() {
    Release();
}

bool SingleInstance::Held() const {
    return fileFd_ >= 0 || nameFd_ >= 0;
}

SingleInstance::Lock SingleInstance::TryAcquire() {
    if (Held()) return Lock::kAcquired;
    if (!place_.file.empty()) {
        // O_CLOEXEC: programs the user opens from here must not inherit the lock
        // and keep it after this copy has ended.
        const int fd = ::open(place_.file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                fileFd_ = fd;
                return Lock::kAcquired;
            }
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            if (busy) return Lock::kBusy;
        }
    }
    return AcquireName();
}

SingleInstance::Lock SingleInstance::AcquireName() {
    if (place_.socketName.empty() || place_.socketName.size() > kMaxAbstractName) return Lock::kUnavailable;
    sockaddr_un addr{};
    const socklen_t len = AbstractAddress(place_.socketName, addr);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Lock::kUnavailable;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0) {
        if (::listen(fd, 64) == 0) {
            nameFd_ = fd;
            return Lock::kAcquired;
        }
        ::close(fd);
        return Lock::kUnavailable;
    }
    ::close(fd);
    if (errno != EADDRINUSE) return Lock::kUnavailable;
    // The name is held: by a copy of ours only when the socket holding it
    // listens and belongs to this user. A bound socket that does not listen, or
    // one that does not take the ask, proves nothing.
    const int ask = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (ask < 0) return Lock::kUnavailable;
    Lock result = Lock::kUnavailable;
    if (::connect(ask, reinterpret_cast<const sockaddr*>(&addr), len) == 0) {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(ask, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
            peer.uid == ::geteuid())
            result = Lock::kBusy;
    }
    ::close(ask);
    return result;
}

void SingleInstance::AnswerAsks() {
    if (nameFd_ < 0) return;
    for (;;) {
        const int asked = ::accept4(nameFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (asked < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ::close(asked);
    }
}

void SingleInstance::Release() {
    if (fileFd_ >= 0) {
        ::flock(fileFd_, LOCK_UN);
        ::close(fileFd_);
        fileFd_ = -1;
    }
    if (nameFd_ >= 0) {
        ::close(nameFd_);
        nameFd_ = -1;
    }
}

}  // namespace volten
