#pragma once
// One running copy per user session. The lock is one the system drops when the
// process ends, however it ends, so a crashed copy never blocks the next start,
// and one that no other user can take first.
// On Linux (SingleInstance.cpp):
// - an flock on a file in the user's runtime folder ($XDG_RUNTIME_DIR) when
//   that folder is the user's own and nobody else may write in it;
// - else an abstract Unix socket named after the user and the session: nothing
//   on disk to squat. Any user of the same network namespace may bind such a
//   name, so a name held by another user's socket is never taken for a copy
//   of this user's program.
// On Windows (SingleInstanceWin32.cpp): a named mutex in the session's own
// namespace ("Local\"), which only that session's programs see.
#include <string>

namespace volten {

// The name every copy of the program agrees on.
inline constexpr const char* kInstanceName = "cnx - （lx：tr）";

#ifdef _WIN32
// Where the lock of a session is taken: the mutex's name, UTF-8.
struct InstanceLockPlace {
    std::string mutexName;
};
#else
// Where the lock of a session is taken: the file when there is one, else (or
// when it cannot be opened) the abstract socket.
struct InstanceLockPlace {
    std::string file;        // in the runtime folder; empty without a private one
    std::string socketName;  // the abstract name, without its leading NUL byte
};

// runtimeDir is $XDG_RUNTIME_DIR (empty when unset), session the session's
// identifier ($XDG_SESSION_ID, else the display name), uid the user's id.
InstanceLockPlace InstanceLockFor(const std::string& runtimeDir, const std::string& session, unsigned uid);
#endif
// InstanceLockFor this process's environment (on Windows: kInstanceName in
// the session's namespace).
InstanceLockPlace InstanceLockFor();

class SingleInstance {
public:
    enum class Lock {
        kAcquired,     // this is the only copy; held until Release or the end of the process
        kBusy,         // another copy of this user's runs in the session
        kUnavailable,  // no lock can be had: the name is held by another user, or by nothing that answers
                       // (on Windows: by another kind of object, or one this user may not open)
    };

    explicit SingleInstance(InstanceLockPlace place);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Lock TryAcquire();
    void Release();
    bool Held() const;

#ifndef _WIN32
    // While the abstract name is held: the listening socket, readable when a
    // later copy has asked who holds it; else -1. AnswerAsks closes the asks
    // that wait, so that they never fill the socket's queue.
    int AskFd() const {
        return nameFd_;
    }
    void AnswerAsks();
#endif

private:
    InstanceLockPlace place_;
#ifdef _WIN32
    void* mutex_ = nullptr;  // the mutex's handle, owned by the thread that took it
#else
    Lock AcquireName();

    int fileFd_ = -1;  // the flocked file
    int nameFd_ = -1;  // the listening socket bound to the name
#endif
};

}  // namespace volten
