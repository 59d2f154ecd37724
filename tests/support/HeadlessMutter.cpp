/*
 * Starts a private dbus-daemon from a config template whose placeholder becomes a socket path in
 * the temporary folder, then starts Mutter headless on that bus and waits until Mutter's Wayland
 * socket exists and it owns three of its D-Bus names. A failed step returns early and leaves
 * ready_ false. Clients reach the compositor through ClientEnv or UseInThisProcess, and Key drives
 * input through a helper script on the same bus.
 */
#include "support/HeadlessMutter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "support/Wait.h"

namespace volten::test {

namespace {

constexpr const char* kMutter = "/usr/bin/mutter";
constexpr const char* kSocket = "wayland-volten";

bool AsRoot() {
    return ::getuid() == 0;
}

// Asks the bus daemon whether name has an owner; true only when dbus-send exits with 0 and its
// reply contains "boolean true".
bool Owned(const std::string& bus, const char* name) {
    std::string out;
    return RunProgram({"dbus-send", "--bus=" + bus, "--print-reply", "--dest=org.freedesktop.DBus", "/",
                       "org.freedesktop.DBus.NameHasOwner", std::string("string:") + name},
                      &out) == 0 &&
           out.find("boolean true") != std::string::npos;
}

}  // namespace

bool HeadlessMutter::Installed() {
    return ::access(kMutter, X_OK) == 0;
}

HeadlessMutter::HeadlessMutter() : runtime_(dir_.File("runtime")) {
    ::mkdir(runtime_.c_str(), 0700);
    const std::string socket = dir_.File("bus");
    busAddress_ = "unix:path=" + socket;
    std::string config = ReadFile(VOLTEN_MUTTER_BUS_CONFIG);
    const size_t at = config.find("@SOCKET@");
    // Without the placeholder no bus is started, so ready_ stays false.
    if (at == std::string::npos) return;
    // Only the first "@SOCKET@" is replaced; 8 is its length.
    config.replace(at, 8, socket);
    std::ofstream(dir_.File("bus.conf")) << config;
    // Under root, the folder and the runtime folder go to uid and gid 65534, the ids setpriv gives
    // Mutter below, so Mutter can write there.
    if (AsRoot() && (::chown(dir_.Path().c_str(), 65534, 65534) != 0 || ::chown(runtime_.c_str(), 65534, 65534) != 0))
        return;
    bus_ = std::make_unique<Child>(
        std::vector<std::string>{"dbus-daemon", "--nofork", "--config-file=" + dir_.File("bus.conf")},
        std::map<std::string, std::string>{}, dir_.File("bus.log"));
    // The wait also ends as soon as the daemon exits, so a dead bus does not cost the full 30
    // seconds.
    if (!WaitFor([&] { return !bus_->Running() || Owned(busAddress_, "org.freedesktop.DBus"); },
                 std::chrono::seconds(30)))
        return;
    std::vector<std::string> argv{kMutter,    "--headless",        "--wayland", "--no-x11", "--virtual-monitor",
                                  "1024x768", "--wayland-display", kSocket};
    // setpriv is put in front of mutter's own argv, so Mutter runs as uid 65534 with no extra
    // groups.
    if (AsRoot()) argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    mutter_ = std::make_unique<Child>(argv,
                                      std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_},
                                                                         {"HOME", dir_.Path()},
                                                                         {"PATH", "/usr/bin:/bin"},
                                                                         {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
                                                                         {"WAYLAND_DISPLAY", Child::kUnset},
                                                                         {"DISPLAY", Child::kUnset},
                                                                         {"LD_PRELOAD", Child::kUnset}},
                                      dir_.File("mutter.log"));
    const auto up = [&] {
        struct stat st {};
        // Mutter counts as up only once the socket file exists in the runtime folder and all three
        // names are owned on the private bus.
        return ::stat((runtime_ + "/" + kSocket).c_str(), &st) == 0 &&
               Owned(busAddress_, "org.gnome.Mutter.IdleMonitor") &&
               Owned(busAddress_, "org.gnome.Mutter.DisplayConfig") &&
               Owned(busAddress_, "org.gnome.Mutter.RemoteDesktop");
    };
    // The wait also stops when Mutter exits, so Running() is checked again: an exit gives false
    // rather than ready.
    ready_ = WaitFor([&] { return !mutter_->Running() || up(); }, std::chrono::seconds(60)) && mutter_->Running();
}

HeadlessMutter::~HeadlessMutter() {
    // Mutter is stopped before the bus it is registered on.
    mutter_.reset();
    bus_.reset();
}

std::map<std::string, std::string> HeadlessMutter::ClientEnv() const {
    return {{"XDG_RUNTIME_DIR", runtime_},
            {"WAYLAND_DISPLAY", kSocket},
            {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
            {"DISPLAY", Child::kUnset}};
}

void HeadlessMutter::UseInThisProcess() const {
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", kSocket, 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", busAddress_.c_str(), 1);
}

bool HeadlessMutter::Key() const {
    // The script gets ClientEnv, so it talks to this Mutter's private bus; success is the script's
    // exit code 0.
    return RunProgram({VOLTEN_PYTHON, VOLTEN_REMOTE_DESKTOP_KEY}, nullptr, ClientEnv()) == 0;
}

std::string HeadlessMutter::Log() const {
    return ReadFile(dir_.File("mutter.log"));
}

}  // namespace volten::test
