/*
 * Writes a sway config into a temporary folder, starts sway on wlroots' headless backend (through
 * setpriv under root) and waits until its Wayland and IPC sockets appear in the runtime folder.
 * display_ is set only on success, so Ready() reflects the outcome. ClientEnv looks up the IPC
 * socket again on each call, and Type and Command run wtype and swaymsg with that environment.
 */
#include "support/HeadlessSway.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "support/Wait.h"

namespace volten::test {

namespace {

// The socket sway made in the runtime folder; empty until it is there.
std::string FindSocket(const std::string& runtime, const char* prefix) {
    // Scans the runtime folder for entries that are sockets and whose names start with prefix; if
    // several match, the last in readdir's order wins, and a folder that cannot be opened gives
    // empty.
    std::string found;
    if (DIR* dir = ::opendir(runtime.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            // rfind from position 0 can match only at the start, so this is a starts-with test.
            if (name.rfind(prefix, 0) != 0) continue;
            struct stat st {};
            if (::stat((runtime + "/" + name).c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) found = name;
        }
        ::closedir(dir);
    }
    return found;
}

}  // namespace

HeadlessSway::HeadlessSway(const std::string& extraConfig) : runtime_(dir_.File("runtime")) {
    const bool root = ::getuid() == 0;
    ::mkdir(runtime_.c_str(), 0700);
    const std::string config = dir_.File("config");
    // extraConfig goes after the fixed lines, on its own line.
    std::ofstream(config) << "xwayland disable\noutput HEADLESS-1 resolution 800x600\n" << extraConfig << "\n";
    if (root) {
        // Nobody must reach its own folders.
        if (::chown(dir_.Path().c_str(), 65534, 65534) != 0 || ::chown(runtime_.c_str(), 65534, 65534) != 0 ||
            ::chown(config.c_str(), 65534, 65534) != 0)
            return;
    }
    // -d: the log tells what sway did with each output (the headless
    // backend of wlroots 0.15 cannot really switch one off).
    std::vector<std::string> argv{"sway", "-d", "-c", config};
    if (root) argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // The WLR_ variables pick the headless backend, no libinput devices and the pixman renderer;
    // the kUnset entries keep the test's own display and preload out of sway's environment.
    sway_ = std::make_unique<Child>(argv,
                                    std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_},
                                                                       {"HOME", dir_.Path()},
                                                                       {"PATH", "/usr/bin:/bin"},
                                                                       {"WLR_BACKENDS", "headless"},
                                                                       {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                                       {"WLR_RENDERER", "pixman"},
                                                                       {"WAYLAND_DISPLAY", Child::kUnset},
                                                                       {"DISPLAY", Child::kUnset},
                                                                       {"LD_PRELOAD", Child::kUnset}},
                                    dir_.File("sway.log"));
    // Ready once it listens for clients and for commands.
    const bool up = WaitFor(
        [&] {
            // The wait ends when both sockets exist, or as soon as sway exits.
            return !sway_->Running() ||
                   (!FindSocket(runtime_, "wayland-").empty() && !FindSocket(runtime_, "sway-ipc.").empty());
        },
        std::chrono::seconds(30));
    // If sway exited or 30 seconds passed, display_ stays empty and Ready() is false.
    if (up && sway_->Running()) display_ = FindSocket(runtime_, "wayland-");
}

HeadlessSway::~HeadlessSway() {
    sway_.reset();
}

// While no IPC socket is found, SWAYSOCK is just the runtime folder with a trailing slash.
std::map<std::string, std::string> HeadlessSway::ClientEnv() const {
    return {{"XDG_RUNTIME_DIR", runtime_},
            {"WAYLAND_DISPLAY", display_},
            {"DISPLAY", Child::kUnset},
            {"SWAYSOCK", runtime_ + "/" + FindSocket(runtime_, "sway-ipc.")}};
}

// Unlike ClientEnv, this does not set SWAYSOCK.
void HeadlessSway::UseInThisProcess() const {
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", display_.c_str(), 1);
}

bool HeadlessSway::Type(const std::string& text) const {
    return RunProgram({"wtype", text}, nullptr, ClientEnv()) == 0;
}

bool HeadlessSway::Command(const std::string& command, std::string* out) const {
    // When out is given, swaymsg's output lands there.
    return RunProgram({"swaymsg", command}, out, ClientEnv()) == 0;
}

std::string HeadlessSway::Log() const {
    return ReadFile(dir_.File("sway.log"));
}

}  // namespace volten::test
