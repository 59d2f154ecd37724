/*
 * Starts throwaway display servers and a small test desktop as child processes, and talks to the
 * tray host through its standard input and output. Xvfb and the dummy-driver Xorg each get the
 * write end of a pipe as descriptor 3 and report their display number on it (-displayfd).
 * DesktopSession starts its children in a fixed order: the X server, then the bus, then the
 * optional accessibility bus and tray host. Every later child gets env_, so the accessibility
 * variable is in place before the tray host starts. The destructors stop the children before
 * removing their temporary folders.
 */
#include "support/DesktopSession.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "support/Wait.h"

namespace volten::test {

Xvfb::Xvfb(const std::string& screen) {
    int fds[2];
    // O_CLOEXEC keeps both ends out of other children; Child hands fds[1] to the server as its
    // descriptor 3.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", screen},
        std::map<std::string, std::string>{}, std::string{}, fds[1]);
    ::close(fds[1]);
    // The parent has closed its own write end, so if the server exits without writing, read gets
    // end-of-file instead of blocking, and the number stays empty.
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    // Digits up to the first newline, for example "7\n", give the display ":7".
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
}

namespace {

// Reads the display number a server writes to its -displayfd descriptor.
std::string ReadDisplayNumber(int fd) {
    std::string number;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') number += c;
    ::close(fd);
    return number;
}

// One dummy-driver screen at depth 24 with a single 800x600 mode and an 800x600 virtual size.
// Input devices and GPUs are not added automatically, and VT switching is off.
constexpr const char* kDummyXorgConf = R"(Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy0"
    Driver     "dummy"
    VideoRam   4096
EndSection
Section "Monitor"
    Identifier  "mon0"
    HorizSync   28.0-80.0
    VertRefresh 48.0-75.0
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
EndSection
Section "Screen"
    Identifier   "screen0"
    Device       "dummy0"
    Monitor      "mon0"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "800x600"
        Virtual 800 600
    EndSubSection
EndSection
Section "ServerLayout"
    Identifier "layout0"
    Screen     "screen0"
EndSection
)";

}  // namespace

DummyXorg::DummyXorg() {
    char tmpl[] = "/tmp/volten-xorg-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    dir_ = tmpl;
    {
        std::ofstream conf(dir_ + "/xorg.conf");
        conf << kDummyXorgConf;
    }
    std::vector<std::string> argv;
    // As root the server runs through setpriv as nobody/nogroup. The folder holding its log is
    // given to nobody first; when no such user exists, the chown is skipped but setpriv is still
    // used.
    if (::geteuid() == 0) {
        // The log folder must be the server's own to write.
        if (const passwd* pw = ::getpwnam("nobody")) {
            if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) throw std::runtime_error("chown");
        }
        argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }
    ::chmod(dir_.c_str(), 0755);
    for (const char* a : {"/usr/lib/xorg/Xorg", "-config"}) argv.push_back(a);
    argv.push_back(dir_ + "/xorg.conf");
    for (const char* a : {"-noreset", "-nolisten", "tcp", "-logfile"}) argv.push_back(a);
    argv.push_back(dir_ + "/Xorg.log");
    // The full command is [setpriv ...] /usr/lib/xorg/Xorg -config DIR/xorg.conf -noreset
    // -nolisten tcp -logfile DIR/Xorg.log -displayfd 3.
    for (const char* a : {"-displayfd", "3"}) argv.push_back(a);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    server_ = std::make_unique<Child>(argv, std::map<std::string, std::string>{}, std::string{}, fds[1]);
    ::close(fds[1]);
    const std::string number = ReadDisplayNumber(fds[0]);
    // The log path goes into the error, since a failed start leaves its reason only there.
    if (number.empty()) throw std::runtime_error("Xorg did not start; its log: " + dir_ + "/Xorg.log");
    display_ = ":" + number;
}

DummyXorg::~DummyXorg() {
    // The server is stopped before its folder is removed. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    server_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

DesktopSession::DesktopSession(bool withTrayHost, bool withAccessibility) {
    char tmpl[] = "/tmp/volten-desktop-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    runtimeDir_ = tmpl;

    // The bus, the tray host and the accessibility launcher all need DISPLAY from this server, so
    // it starts first.
    xvfb_ = std::make_unique<Xvfb>("1024x768x24");

    const std::string busAddress = "unix:path=" + runtimeDir_ + "/bus";
    bus_ = std::make_unique<Child>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + busAddress});
    // Waits for the socket file to appear; it is never connected to here.
    if (!WaitFor([&] { return std::filesystem::exists(runtimeDir_ + "/bus"); }))
        throw std::runtime_error("dbus-daemon did not start");

    // Every child started later gets this map, and Env() and Export() hand it on unchanged.
    env_ = {{"DISPLAY", xvfb_->DisplayName()}, {"DBUS_SESSION_BUS_ADDRESS", busAddress},
            {"XDG_RUNTIME_DIR", runtimeDir_},  {"XDG_SESSION_ID", ""},
            {"QT_QPA_PLATFORM", "xcb"},        {"LANG", "zh_CN.UTF-8"}};

    if (withAccessibility) {
        // The launcher starts the accessibility bus and its registry, and names
        // them on the session bus (org.a11y.Bus), where toolkits look first.
        accessibilityBus_ = std::make_unique<Child>(
            std::vector<std::string>{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, env_);
        // Asks the private session bus whether org.a11y.Bus has an owner; dbus-send prints
        // "boolean true" in its reply when it does.
        const auto registered = [&] {
            std::string out;
            RunProgram({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"},
                       &out, env_);
            return out.find("boolean true") != std::string::npos;
        };
        if (!WaitFor(registered)) throw std::runtime_error("the accessibility bus did not start");
        // Added only after the accessibility bus is registered, so only programs started after
        // this point see it.
        env_["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    }

    if (withTrayHost) {
        // Pipes, so the host's output can be read through Output() and commands sent through
        // Write().
        host_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/python3", VOLTEN_TRAY_HOST}, env_,
                                        Child::Pipes{});
        // Blocks up to the default 20000 ms for the host's "ready" line.
        if (WaitForHostLine("ready").empty()) throw std::runtime_error("tray host did not start");
    }
}

DesktopSession::~DesktopSession() {
    // Stopped in reverse order of starting: the tray and the host are clients of the bus and the X
    // server, so those go last. The runtime folder, which holds the bus socket, is removed after
    // all of them.
    xembedTray_.reset();
    host_.reset();
    accessibilityBus_.reset();
    bus_.reset();
    xvfb_.reset();
    std::error_code ec;
    std::filesystem::remove_all(runtimeDir_, ec);
}

void DesktopSession::Export() const {
    for (const auto& [k, v] : env_) ::setenv(k.c_str(), v.c_str(), 1);
}

std::vector<std::string> DesktopSession::HostLines() {
    std::vector<std::string> lines;
    if (!host_) return lines;
    // Output() holds everything printed so far, so each call splits it again from the start. A
    // last line still being written comes out unfinished.
    std::istringstream in(host_->Output());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Matches against every line printed so far, including those printed before the call. whileWaiting
// runs before each check, and checks come every 10 ms.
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

void DesktopSession::StartXEmbedTray() {
    const std::string log = runtimeDir_ + "/trayer.log";
    // The tray is there once its panel window is. A trayer that ends before
    // showing it is started again; what the last one said goes into the error.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Assigning a new Child stops any trayer left from an earlier attempt; all attempts write
        // to the same log.
        xembedTray_ = std::make_unique<Child>(
            std::vector<std::string>{"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                                     "--width", "200", "--height", "24"},
            env_, log);
        bool shown = false;
        // Stops early once the trayer has exited, so a failed attempt is retried without waiting
        // out the full deadline.
        WaitFor([&] {
            std::string out;
            RunProgram({"xwininfo", "-root", "-tree"}, &out, env_);
            // The panel counts as shown once xwininfo lists a window named "panel" with class
            // ("panel" "trayer").
            shown = out.find("\"panel\": (\"panel\" \"trayer\")") != std::string::npos;
            return shown || !xembedTray_->Running();
        });
        if (shown) return;
    }
    std::ifstream in(log);
    std::stringstream said;
    said << in.rdbuf();
    throw std::runtime_error("trayer did not start: " + said.str());
}

std::vector<std::string> DesktopSession::HostReply(const std::string& command,
                                                   const std::vector<std::string>& lastPrefixes, int deadlineMs,
                                                   const std::function<void()>& whileWaiting) {
    const size_t before = HostLines().size();
    HostCommand(command);
    std::vector<std::string> reply;
    const bool done = WaitFor(
        [&] {
            if (whileWaiting) whileWaiting();
            const std::vector<std::string> lines = HostLines();
            // std::min keeps the start at or before the end if fewer lines come back than were
            // counted.
            reply.assign(lines.begin() + std::min(before, lines.size()), lines.end());
            for (const auto& l : reply)
                for (const auto& p : lastPrefixes)
                    if (l.rfind(p, 0) == 0) return true;
            return false;
        },
        std::chrono::milliseconds(deadlineMs), std::chrono::milliseconds(10));
    if (!done) return {};
    // Cuts the reply after its first line that matches any prefix. For example, [a, "ok 1", b]
    // with prefix "ok" gives [a, "ok 1"].
    for (size_t i = 0; i < reply.size(); ++i)
        for (const auto& p : lastPrefixes)
            if (reply[i].rfind(p, 0) == 0) {
                reply.resize(i + 1);
                return reply;
            }
    return reply;
}

std::string DesktopSession::ReadAccessibleTree(int pid, bool descriptions) const {
    std::string out;
    std::vector<std::string> argv{"/usr/bin/python3", VOLTEN_ATSPI_TREE, "--pid", std::to_string(pid)};
    // Inserted after the script path, giving python3 SCRIPT --descriptions --pid N.
    if (descriptions) argv.insert(argv.begin() + 2, "--descriptions");
    // A nonzero exit, such as while the program is not yet on the accessibility bus, answers "".
    if (RunProgram(argv, &out, env_) != 0) return {};
    return out;
}

}  // namespace volten::test
