#include "config/DataDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace volten {

std::string ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

std::string ResolveDataDir(const std::string& exeDir, const std::string& xdgConfigHome, const std::string& home) {
    if (!exeDir.empty() && ::access(exeDir.c_str(), W_OK) == 0) return exeDir;
    std::string base = xdgConfigHome;
    if (base.empty() || base[0] != '/') base = (home.empty() ? std::string("/tmp") : home) + "/.config";
    const std::string dir = base + "/volten";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string DataDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    return ResolveDataDir(ExecutableDir(), xdg ? xdg : "", home ? home : "");
}

}  // namespace volten
