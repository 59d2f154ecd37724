#pragma once
// A small desktop for integration tests, started by the test and stopped with
// it: an X server (Xvfb), a private session bus, and the tray host of
// tray_host.py (a StatusNotifierWatcher and a notification server).
#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace volten::test {

// A child process with its stdin and stdout on pipes (when asked for).
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, bool pipes);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // Waits for the end up to deadlineMs; answers the exit code, -1 if still running or killed.
    int Wait(int deadlineMs);
    void Kill();
    void Write(const std::string& text);
    // Everything read from its stdout so far (non-blocking).
    const std::string& Output();

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string output_;
};

class DesktopSession {
public:
    // withTrayHost: also the StatusNotifierWatcher and notification server.
    explicit DesktopSession(bool withTrayHost = true);
    ~DesktopSession();

    // The environment a program on this desktop needs (DISPLAY, the bus, a private runtime folder).
    const std::map<std::string, std::string>& Env() const { return env_; }
    // Puts that environment into this process (before QApplication is made).
    void Export() const;

    // Lines the tray host printed so far ("item ...", "notify ...").
    std::vector<std::string> HostLines();
    // Waits for a host line starting with prefix; answers it, or "" after the deadline.
    std::string WaitForHostLine(const std::string& prefix, int deadlineMs = 20000,
                                const std::function<void()>& whileWaiting = {});
    void HostCommand(const std::string& line);

private:
    std::string runtimeDir_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<Process> xvfb_, bus_, host_;
};

}  // namespace volten::test
