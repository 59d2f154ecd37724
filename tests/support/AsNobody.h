#pragma once
// Permission cases run as a user without rights: CI runs as root, for whom
// modes and owners mean nothing.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace volten::test {

// Runs f in a forked child as user nobody (uid and gid 65534, no other groups)
// when the tests run as root, else as the user running them; answers what f
// returned, or nothing when the child could not drop its rights or did not end
// cleanly.
inline std::optional<std::string> AsNobody(const std::function<std::string()>& f) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        const std::string out = f();
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(3);
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// The same for checks that answer what they found wrong ("" when nothing):
// "ok", the checks' report, or why they could not run.
inline std::string AsAnUnprivilegedUser(const std::function<std::string()>& checks) {
    const std::optional<std::string> report = AsNobody(checks);
    if (!report) return "could not run as an unprivileged user";
    return report->empty() ? "ok" : *report;
}

// What another user can put first at a path that a program means to create:
// a folder, a link, a file, a FIFO.
struct Squatter {
    const char* what;
    void (*make)(const std::string& path);
};
inline constexpr Squatter kSquatters[] = {
    {"a folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }},
    {"a link", [](const std::string& p) { [[maybe_unused]] int r = ::symlink("/", p.c_str()); }},
    {"a file", [](const std::string& p) { ::close(::open(p.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)); }},
    {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
};

}  // namespace volten::test
