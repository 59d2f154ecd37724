/*
 * Starts and supervises child processes for tests through posix_spawnp. Each child gets this
 * process's environment with per-key overrides, its standard streams wired to a log file, pipes or
 * /dev/null, and its own process group. A Child either logs stdout and stderr to one file, or
 * keeps the write end of its stdin and a non-blocking read end of its stdout, which Output()
 * gathers. Running() reaps the child once without blocking and keeps its status; Wait, Stop and
 * the destructor build on it.
 */
#include "support/Child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/Wait.h"

extern char** environ;

namespace volten::test {

namespace {

// A key present in extra replaces the inherited entry, and a value of Child::kUnset drops the
// variable. For example, PATH=/bin in environ with extra {PATH: "/x"} gives PATH=/x.
std::vector<std::string> MergedEnv(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        if (!extra.count(key)) env.push_back(entry);
    }
    for (const auto& [k, v] : extra)
        if (v != Child::kUnset) env.push_back(k + "=" + v);
    return env;
}

// The pointers borrow the strings' buffers, so the strings must outlive the spawn and must not be
// resized. The trailing nullptr ends the array as spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// A descriptor of -1 for fd 0, 1 or 2 opens /dev/null there. passFd, when given, becomes fd 3 in
// the child. Answers -1 when the spawn fails.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int outFd, int errFd,
            int passFd = -1, int inFd = -1) {
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = MergedEnv(env);
    auto argp = Pointers(args);
    auto envp = Pointers(envs);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (errFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so that Stop() reaches what it starts in turn.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argp[0], &actions, &attr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

std::string ReadAvailable(int fd) {
    std::string s;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        s.append(buf, static_cast<size_t>(n));
    }
    return s;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& logFile, int passFd) {
    int fd = -1;
    // One descriptor serves as both stdout and stderr. If open fails, fd stays -1 and both go to
    // /dev/null. The parent closes its copy once the child holds its own.
    if (!logFile.empty()) fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = Spawn(argv, env, fd, fd, passFd);
    if (fd >= 0) ::close(fd);
    if (pid_ < 0) throw std::runtime_error("cannot start " + argv.at(0));
}

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, Pipes) {
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    // O_CLOEXEC keeps the child from inheriting the parent's pipe ends. Closing the child's ends
    // here lets each side see EOF when the other closes.
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = Spawn(argv, env, outPipe[1], -1, -1, inPipe[0]);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    ::fcntl(out_, F_SETFL, O_NONBLOCK);
    if (pid_ < 0) throw std::runtime_error("cannot start " + argv.at(0));
}

Child::~Child() {
    Stop();
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
}

// A pid can be reaped only once, so reaped_ records it. status_ is meaningful only after that.
bool Child::Running() {
    if (pid_ < 0 || reaped_) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

int Child::Wait(int deadlineMs) {
    WaitFor([this] { return !Running(); }, std::chrono::milliseconds(deadlineMs));
    // Answers -1 on timeout, on a failed spawn, or when a signal ended the child.
    if (Running() || pid_ < 0) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void Child::Stop() {
    // SIGTERM goes to the whole group and to the pid itself. After 10 seconds without an exit,
    // SIGKILL follows and a blocking waitpid reaps the child.
    if (!Running()) return;
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    if (Wait(10000) == -1 && Running()) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        reaped_ = true;
    }
}

void Child::Write(const std::string& text) {
    if (in_ >= 0) [[maybe_unused]]
        auto n = ::write(in_, text.data(), text.size());
}

const std::string& Child::Output() {
    if (out_ >= 0) output_ += ReadAvailable(out_);
    return output_;
}

int RunProgram(const std::vector<std::string>& argv, std::string* out, const std::map<std::string, std::string>& env) {
    int pipeFds[2] = {-1, -1};
    if (out && ::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = Spawn(argv, env, out ? pipeFds[1] : -1, -1);
    // The write end is closed before reading, or read would never see EOF. Draining the pipe
    // before waitpid keeps a child with a full pipe from blocking forever.
    if (out) {
        ::close(pipeFds[1]);
        char buf[4096];
        ssize_t n;
        out->clear();
        while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
        ::close(pipeFds[0]);
    }
    if (pid < 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace volten::test
