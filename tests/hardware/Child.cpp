/*
 * Starts helper programs for tests with posix_spawnp and ends them. Spawn merges the test's
 * environment with overrides, reads stdin from /dev/null, sends stdout and stderr to given
 * descriptors or /dev/null, can hand one more descriptor over as 3, and puts the child in a new
 * process group. Child owns one such process and signals its whole group when stopped or
 * destroyed. RunProgram runs a program to its end and can collect its stdout through a pipe. Xvfb
 * starts a virtual X server and reads the display number the server writes back on descriptor 3.
 */
#include "Child.h"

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

extern char** environ;

namespace volten::test {

namespace {

// Entries whose key is overridden are dropped before the overrides are appended, so a key never
// appears twice: with extra {"HOME", "/tmp/x"}, the inherited HOME is skipped and "HOME=/tmp/x"
// goes at the end.
std::vector<std::string> MergedEnv(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string key = entry.substr(0, entry.find('='));
        if (!extra.count(key)) env.push_back(entry);
    }
    for (const auto& [k, v] : extra) env.push_back(k + "=" + v);
    return env;
}

// The pointers point into strings, so strings must outlive the result and must not be resized; the
// trailing nullptr ends the array as exec-style calls require.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int outFd, int errFd,
            int passFd = -1) {
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = MergedEnv(env);
    auto argp = Pointers(args);
    auto envp = Pointers(envs);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
    // Process group 0 makes the child the leader of a new group whose id is its pid, which is what
    // kill(-pid_) in Stop relies on.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argp[0], &actions, &attr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& logFile, int passFd) {
    int fd = -1;
    // Stdout and stderr share this one descriptor. O_CLOEXEC affects only the parent's copy, since
    // dup2 in the child clears the flag on 1 and 2.
    if (!logFile.empty()) fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = Spawn(argv, env, fd, fd, passFd);
    if (fd >= 0) ::close(fd);
    if (pid_ < 0) throw std::runtime_error("cannot start " + argv.at(0));
}

Child::~Child() {
    Stop();
}

bool Child::Running() {
    if (pid_ < 0) return false;
    int status = 0;
    // Only a return equal to pid_ counts as ended; the child is then reaped and forgotten. 0
    // (still running) and any error both report true.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void Child::Stop() {
    if (pid_ < 0) return;
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // Polls every 10 ms for up to 10 seconds after SIGTERM, then sends SIGKILL to the group and
    // the child and waits for it without limit.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(-pid_, SIGKILL);
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

int RunProgram(const std::vector<std::string>& argv, std::string* out, const std::map<std::string, std::string>& env) {
    int pipeFds[2] = {-1, -1};
    if (out && ::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = Spawn(argv, env, out ? pipeFds[1] : -1, -1);
    // The parent's write end is closed before reading; otherwise read would never see end of file.
    // If the spawn failed, no child holds the pipe, so the loop ends at once with empty output.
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
    // A child ended by a signal reports -1, like one that could not start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Xvfb::Xvfb() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "640x480x24"},
        std::map<std::string, std::string>{}, std::string{}, fds[1]);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
}

}  // namespace volten::test
