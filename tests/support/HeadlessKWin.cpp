#include "support/HeadlessKWin.h"

#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/Wait.h"

namespace volten::test {

namespace {

constexpr const char* kKWin = "/usr/bin/kwin_wayland";
constexpr const char* kSocket = "wayland-volten";

// Whether a client of the compositor at runtime sees a seat (KWin opens its
// socket before its globals are all there).
bool SeesSeat(const std::string& runtime) {
    const std::string path = runtime + "/" + kSocket;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    wl_display* display = wl_display_connect(path.c_str());
    if (!display) return false;
    bool seat = false;
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
            if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &seat);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return seat;
}

bool AsRoot() {
    return ::getuid() == 0;
}

// Runs argv as nobody when the tests run as root.
std::vector<std::string> AsKWinsUser(std::vector<std::string> argv) {
    if (AsRoot()) argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return argv;
}

}  // namespace

bool HeadlessKWin::Installed() {
    return ::access(kKWin, X_OK) == 0;
}

HeadlessKWin::HeadlessKWin() : runtime_(dir_.File("runtime")) {
    ::mkdir(runtime_.c_str(), 0700);
    // Debian gives kwin_wayland a file capability (CAP_SYS_RESOURCE, for its
    // scheduling); where the bounding set lacks it, as in a container, the
    // kernel refuses to run the file. A copy carries no capability, and keeps
    // the name KWin checks before it loads its own platform plugin.
    const std::string kwin = dir_.File("kwin_wayland");
    if (RunProgram({"cp", kKWin, kwin}) != 0) return;
    if (AsRoot() && (::chown(dir_.Path().c_str(), 65534, 65534) != 0 || ::chown(runtime_.c_str(), 65534, 65534) != 0))
        return;
    kwin_ = std::make_unique<Child>(
        AsKWinsUser({"dbus-run-session", "--", kwin, "--virtual", "--socket", kSocket, "--no-lockscreen"}),
        std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_},
                                           {"HOME", dir_.Path()},
                                           {"PATH", "/usr/bin:/bin"},
                                           // Fake input for every client of KWin's own user.
                                           {"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"},
                                           {"QT_QPA_PLATFORM", Child::kUnset},
                                           {"WAYLAND_DISPLAY", Child::kUnset},
                                           {"DISPLAY", Child::kUnset},
                                           {"DBUS_SESSION_BUS_ADDRESS", Child::kUnset},
                                           {"LD_PRELOAD", Child::kUnset}},
        dir_.File("kwin.log"));
    ready_ =
        WaitFor([&] { return !kwin_->Running() || SeesSeat(runtime_); }, std::chrono::seconds(60)) && kwin_->Running();
}

HeadlessKWin::~HeadlessKWin() {
    kwin_.reset();
}

std::map<std::string, std::string> HeadlessKWin::ClientEnv() const {
    return {{"XDG_RUNTIME_DIR", runtime_}, {"WAYLAND_DISPLAY", kSocket}, {"DISPLAY", Child::kUnset}};
}

void HeadlessKWin::UseInThisProcess() const {
    ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    ::setenv("WAYLAND_DISPLAY", kSocket, 1);
}

bool HeadlessKWin::Key() const {
    return RunProgram(AsKWinsUser({VOLTEN_FAKE_INPUT_KEY}), nullptr, ClientEnv()) == 0;
}

std::string HeadlessKWin::Log() const {
    return ReadFile(dir_.File("kwin.log"));
}

}  // namespace volten::test
