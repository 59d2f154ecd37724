/*
 * Starts child processes with posix_spawnp, using the parent's environment plus overrides, and
 * builds a throwaway desktop from them. The constructor starts Xvfb, then a session bus on a
 * socket in a private temporary folder, then optionally the tray host on pipes, waiting for each
 * to come up. The destructor stops them in reverse order and removes the folder.
 */
#include "DesktopSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/Wait.h"

extern char** environ;

namespace volten::test {
namespace {

// The pointers point into v's strings, so v must outlive them unchanged; the final null ends the
// list as posix_spawn needs.
std::vector<char*> CStrings(std::vector<std::string>& v) {
    std::vector<char*> r;
    for (auto& s : v) r.push_back(s.data());
    r.push_back(nullptr);
    return r;
}

// Reads until end of file or an error; on a non-blocking descriptor with nothing more to read,
// read fails and the loop stops with what it has.
std::string ReadAll(int fd) {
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

Process::Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, bool pipes) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const auto eq = kv.find('=');
        if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    // The given variables override inherited ones of the same name.
    for (const auto& [k, v] : env) all[k] = v;
    std::vector<std::string> envStrings, args = argv;
    for (const auto& [k, v] : all) envStrings.push_back(k + "=" + v);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    if (pipes) {
        // The pipe ends are close-on-exec, so the child keeps only the copies made on 0 and 1;
        // without pipes stdout goes to /dev/null, and stderr always does.
        if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
        posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    auto a = CStrings(args);
    auto e = CStrings(envStrings);
    const int rc = ::posix_spawnp(&pid_, args[0].c_str(), &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    // The child's ends are closed here so that a read sees end of file once the child is gone.
    if (pipes) {
        ::close(inPipe[0]);
        ::close(outPipe[1]);
        in_ = inPipe[1];
        out_ = outPipe[0];
        ::fcntl(out_, F_SETFL, O_NONBLOCK);
    }
}

Process::~Process() {
    Kill();
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
}

bool Process::Running() {
    if (reaped_) return false;
    // Once reaped, the process is not waited for again, and status_ keeps its exit status.
    const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) reaped_ = true;
    return !reaped_;
}

int Process::Wait(int deadlineMs) {
    WaitFor([this] { return !Running(); }, std::chrono::milliseconds(deadlineMs));
    if (Running()) return -1;
    // A process ended by a signal also answers -1.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void Process::Kill() {
    if (!Running()) return;
    ::kill(pid_, SIGTERM);
    // Wait answers -1 for a process that SIGTERM killed too, so Running decides whether SIGKILL is
    // needed.
    if (Wait(5000) == -1 && Running()) {
        ::kill(pid_, SIGKILL);
        Wait(5000);
    }
}

void Process::Write(const std::string& text) {
    if (in_ >= 0) [[maybe_unused]]
        auto n = ::write(in_, text.data(), text.size());
}

const std::string& Process::Output() {
    if (out_ >= 0) output_ += ReadAll(out_);
    return output_;
}

DesktopSession::DesktopSession(bool withTrayHost) {
    char tmpl[] = "/tmp/volten-desktop-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    runtimeDir_ = tmpl;

    // Xvfb tells the display it took on a pipe.
    int fds[2];
    // Made without close-on-exec so that Xvfb inherits the write end whose number -displayfd
    // names; the display number and a newline arrive there.
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    xvfb_ = std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                               "0", "1024x768x24", "-nolisten", "tcp"},
                                      std::map<std::string, std::string>{}, false);
    ::close(fds[1]);
    std::string display;
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    WaitFor([&] {
        display += ReadAll(fds[0]);
        return display.find('\n') != std::string::npos;
    });
    ::close(fds[0]);
    if (display.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
    display.erase(display.find('\n'));

    const std::string busAddress = "unix:path=" + runtimeDir_ + "/bus";
    bus_ = std::make_unique<Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + busAddress},
        std::map<std::string, std::string>{}, false);
    if (!WaitFor([&] { return std::filesystem::exists(runtimeDir_ + "/bus"); }))
        throw std::runtime_error("dbus-daemon did not start");

    env_ = {{"DISPLAY", ":" + display},       {"DBUS_SESSION_BUS_ADDRESS", busAddress},
            {"XDG_RUNTIME_DIR", runtimeDir_}, {"XDG_SESSION_ID", ""},
            {"QT_QPA_PLATFORM", "xcb"},       {"LANG", "zh_CN.UTF-8"}};

    if (withTrayHost) {
        host_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/python3", VOLTEN_TRAY_HOST}, env_, true);
        if (WaitForHostLine("ready").empty()) throw std::runtime_error("tray host did not start");
    }
}

// Children are stopped in reverse order of their start, the host before the bus and the X server;
// each Process kills its child in its destructor.
DesktopSession::~DesktopSession() {
    host_.reset();
    bus_.reset();
    xvfb_.reset();
    std::error_code ec;
    std::filesystem::remove_all(runtimeDir_, ec);
}

void DesktopSession::Export() const {
    for (const auto& [k, v] : env_) ::setenv(k.c_str(), v.c_str(), 1);
}

// Splits all output read so far, so an unfinished last line is included and every call starts from
// the first line.
std::vector<std::string> DesktopSession::HostLines() {
    std::vector<std::string> lines;
    if (!host_) return lines;
    std::istringstream in(host_->Output());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Polls every 10 ms, running whileWaiting first; the earliest matching line is answered, so a line
// already seen is answered again.
std::string DesktopSession::WaitForHostLine(const std::string& prefix, int deadlineMs,
                                            const std::function<void()>& whileWaiting) {
    std::string found;
    WaitFor(
        [&] {
            if (whileWaiting) whileWaiting();
            for (const auto& l : HostLines())
                if (l.rfind(prefix, 0) == 0) {
                    found = l;
                    return true;
                }
            return false;
        },
        std::chrono::milliseconds(deadlineMs), std::chrono::milliseconds(10));
    return found;
}

void DesktopSession::HostCommand(const std::string& line) {
    if (host_) host_->Write(line + "\n");
}

}  // namespace volten::test
