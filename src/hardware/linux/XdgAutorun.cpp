#include "hardware/linux/XdgAutorun.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace volten {

namespace {

std::string ConfigHome() {
    // Relative values are invalid and ignored.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') return x;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home ? std::string(home) + "/.config" : std::string();
}

std::string RunningExecutable() {
    std::error_code ec;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    return ec ? std::string() : path;
}

// One argument of an Exec value: quoted when it holds a reserved character,
// with ", `, $ and \ escaped inside the quotes; % doubled everywhere.
std::string QuoteExecArg(std::string_view arg) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    if (quote) out += '"';
    for (char c : arg) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    if (quote) out += '"';
    return out;
}

// The key file's escaping of a string value.
std::string EscapeValue(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
    return out;
}

}  // namespace

XdgAutorun::XdgAutorun(std::string executable) : executable_(std::move(executable)) {}

std::string XdgAutorun::EntryPath() {
    const std::string config = ConfigHome();
    return config.empty() ? std::string() : config + "/autostart/volten.desktop";
}

std::string XdgAutorun::ExecLine(const std::string& program) {
    // GLib looks for the program before it undoes "%%", so a program whose path
    // holds a % would not be found: such a path goes as an argument to a shell
    // that starts it ($0 is the path, never read as shell code).
    if (program.find('%') != std::string::npos)
        return EscapeValue("sh -c " + QuoteExecArg("exec \"$0\"") + " " + QuoteExecArg(program));
    return EscapeValue(QuoteExecArg(program));
}

bool XdgAutorun::IsAutorunOn() {
    const std::string path = EntryPath();
    if (path.empty()) return false;
    std::ifstream in(path);
    if (!in) return false;
    bool inEntry = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
        if (inEntry && line == "Hidden=true") return false;
    }
    return true;
}

void XdgAutorun::SetAutorun(bool on) {
    const std::string path = EntryPath();
    if (path.empty()) return;
    if (!on) {
        ::unlink(path.c_str());
        return;
    }
    const std::string program = executable_.empty() ? RunningExecutable() : executable_;
    if (program.empty()) return;
    const std::string dir = path.substr(0, path.rfind('/'));
    const std::string config = dir.substr(0, dir.rfind('/'));
    ::mkdir(config.c_str(), 0700);
    ::mkdir(dir.c_str(), 0700);
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=沃腾星(Volten)\n"
        "Comment=省电工具\n"
        "Icon=volten\n"
        "Exec=" +
        ExecLine(program) +
        "\n"
        "Terminal=false\n"
        "X-GNOME-Autostart-enabled=true\n";
    // A new file renamed over the old one: a desktop never reads half an entry.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace volten
