#pragma once
// One running copy per user session. The lock is an flock on a file in the
// user's runtime folder: the kernel drops it when the process ends, however it
// ends, so a crashed copy never blocks the next start.
#include <string>

namespace volten {

// The name every copy of the program agrees on.
inline constexpr const char* kInstanceName = "cnx - （lx：tr）";

// Where the lock file of this session lives. runtimeDir is $XDG_RUNTIME_DIR
// (empty when unset), session the session's identifier ($XDG_SESSION_ID, else the
// display name); uid the user's id. Without a usable runtime folder the file goes
// to a private folder /tmp/volten-<uid>, created with mode 0700 and refused when
// another user owns it.
std::string InstanceLockPath(const std::string& runtimeDir, const std::string& session, unsigned uid);
// InstanceLockPath for this process's environment.
std::string InstanceLockPath();

class SingleInstance {
public:
    explicit SingleInstance(std::string lockPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the only copy: the lock is held until Release or the
    // end of the process. False when another copy holds it. A lock file that
    // cannot be opened at all lets the program run (true), as a missing mutex
    // would not stop it either.
    bool TryAcquire();
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace volten
