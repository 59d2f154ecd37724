// The program itself, started as a user starts it: a copy of the executable in
// an empty folder, on an X server with a tray host on a private session bus.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/DesktopSession.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

// The shown windows of the process, in the server's order.
std::vector<std::string> WindowsOf(const test::DesktopSession& d, pid_t pid) {
    test::Child p({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, d.Env(), test::Child::Pipes{});
    p.Wait(20000);
    std::vector<std::string> ids;
    const std::string& out = p.Output();
    for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        if (nl > at) ids.push_back(out.substr(at, nl - at));
    return ids;
}

// A shown window of the process, if any.
std::string WindowOf(const test::DesktopSession& d, pid_t pid) {
    const auto ids = WindowsOf(d, pid);
    return ids.empty() ? std::string() : ids.front();
}

// The title of window id.
std::string TitleOf(const test::DesktopSession& d, const std::string& id) {
    auto utf8 = d.Env();
    utf8["LC_ALL"] = "C.UTF-8";  // xprop prints the title as text only in a UTF-8 locale
    test::Child title({"xprop", "-id", id, "_NET_WM_NAME"}, utf8, test::Child::Pipes{});
    title.Wait(20000);
    return title.Output();
}

// Geometry "WxH+X+Y" of window id, as xwininfo reports it.
std::string GeometryOf(const test::DesktopSession& d, const std::string& id) {
    const std::vector<std::string> argv =
        id == "root" ? std::vector<std::string>{"xwininfo", "-root"} : std::vector<std::string>{"xwininfo", "-id", id};
    test::Child info(argv, d.Env(), test::Child::Pipes{});
    info.Wait(20000);
    const std::string& out = info.Output();
    const auto at = out.find("-geometry ");
    return at == std::string::npos ? std::string() : out.substr(at + 10, out.find('\n', at) - at - 10);
}

int CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

TEST(SingleCopy, SecondCopyShowsTheDuplicateBoxAndEndsWhileTheFirstRuns) {
    test::DesktopSession desktop(true);
    test::TempDir dir;
    const std::string exe = dir.File("volten");
    std::filesystem::copy_file(VOLTEN_EXE, exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    // Its notice and update fetches go to a closed port on this machine.
    test::WriteFile(dir.File("config.dll"), "[Options]\r\nWebServer=http://127.0.0.1:9\r\n");

    test::Child first({exe}, desktop.Env());
    ASSERT_FALSE(desktop.WaitForHostLine("item ").empty()) << "the first copy's icon never registered";
    // The first start without leave settings writes the five of the user-defined
    // plan, once its icon is up.
    const char* keys[] = {"LeaveTime=10", "CloseWindowsTime=15", "ColseSystemMode=0", "CloseMonitor=1", "CloseCDROM=1"};
    std::string ini;
    EXPECT_TRUE(test::WaitFor([&] {
        ini = test::ReadFile(dir.File("config.dll"));
        return std::all_of(std::begin(keys), std::end(keys),
                           [&](const char* key) { return ini.find(key) != std::string::npos; });
    })) << ini;

    test::Child second({exe}, desktop.Env());
    std::string box;
    ASSERT_TRUE(test::WaitFor([&] { return !(box = WindowOf(desktop, second.Pid())).empty(); }))
        << "no duplicate-start box";
    EXPECT_TRUE(second.Running());
    auto utf8 = desktop.Env();
    utf8["LC_ALL"] = "C.UTF-8";  // xprop prints the title as text only in a UTF-8 locale
    test::Child title({"xprop", "-id", box, "_NET_WM_NAME"}, utf8, test::Child::Pipes{});
    title.Wait(20000);
    EXPECT_NE(title.Output().find("沃腾星 - 重复运行"), std::string::npos) << title.Output();
    test::Child({"xdotool", "windowfocus", "--sync", box, "key", "Return"}, desktop.Env()).Wait(20000);
    EXPECT_EQ(second.Wait(20000), 0);

    EXPECT_TRUE(first.Running()) << "the first copy is not disturbed";
    EXPECT_EQ(CountLines(desktop.HostLines(), "item "), 1) << "the second copy added no icon";

    // The session ends: the program stops cleanly.
    ::kill(first.Pid(), SIGTERM);
    EXPECT_EQ(first.Wait(20000), 0);
}

// Another user has bound the name a user's copies agree on (any user may bind
// an abstract socket name): the program cannot make sure it runs alone, says
// so, and runs on when the box is closed.
TEST(SingleCopy, AsAnUnprivilegedUserANameHeldByAnotherUserIsSaidAndTheProgramRuns) {
    if (getuid() != 0) GTEST_SKIP() << "the name is bound by another user, root";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    test::DesktopSession desktop(false);
    test::TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string exe = dir.File("volten");
    std::filesystem::copy_file(VOLTEN_EXE, exe);
    ASSERT_EQ(::chown(dir.Path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown(exe.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    test::WriteFile(dir.File("config.dll"), "[Options]\r\nWebServer=http://127.0.0.1:9\r\nNoSplash=1\r\n");
    ASSERT_EQ(::chown(dir.File("config.dll").c_str(), nobody->pw_uid, nobody->pw_gid), 0);

    // Root holds nobody's name for this session before nobody starts.
    const std::string session = "single copy test " + std::to_string(getpid());
    // The name every copy agrees on, the user's id, the session.
    const std::string name = "cnx - （lx：tr） " + std::to_string(nobody->pw_uid) + " " + session;
    const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&addr),
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
              0);
    ASSERT_EQ(::listen(squatter, 8), 0);

    auto env = desktop.Env();
    env["XDG_RUNTIME_DIR"] = test::Child::kUnset;
    env["XDG_SESSION_ID"] = session;
    env["HOME"] = dir.Path();
    test::Child program({"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                         "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", exe},
                        env);
    std::string box;
    // A first start as a new user may build its font caches first: a generous deadline.
    ASSERT_TRUE(test::WaitFor(
        [&] {
            for (const auto& id : WindowsOf(desktop, program.Pid()))
                if (TitleOf(desktop, box = id).find("沃腾星 - 重复运行") != std::string::npos) return true;
            return false;
        },
        std::chrono::seconds(60)))
        << "nothing said";
    EXPECT_FALSE(test::ReadFile(dir.File("config.dll")).find("LeaveTime=") != std::string::npos)
        << "the start-up waits for the box";
    test::Child({"xdotool", "windowfocus", "--sync", box, "key", "Return"}, desktop.Env()).Wait(20000);
    // It runs on: the start-up stores the plan's leave settings.
    EXPECT_TRUE(
        test::WaitFor([&] { return test::ReadFile(dir.File("config.dll")).find("LeaveTime=") != std::string::npos; }));
    EXPECT_TRUE(program.Running());
    ::kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.Wait(20000), 0);
    ::close(squatter);
}

TEST(ProgramOnDesktop, EndsCleanlyWhenTerminatedUnderAStartUpErrorBox) {
    test::DesktopSession desktop(false);
    test::TempDir dir;
    const std::string exe = dir.File("volten");
    std::filesystem::copy_file(VOLTEN_EXE, exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    // The settings file cannot be written: the first start's plan write fails.
    std::filesystem::create_directory(dir.File("config.dll"));

    test::Child program({exe}, desktop.Env());
    // The splash comes first; the box follows it.
    std::string box;
    ASSERT_TRUE(test::WaitFor([&] {
        for (const auto& id : WindowsOf(desktop, program.Pid()))
            if (TitleOf(desktop, box = id).find("沃腾星(Volten)V1.0") != std::string::npos) return true;
        return false;
    })) << "no error box at start";

    // The session ends while the box is open: the program stops cleanly, at once.
    ASSERT_EQ(::kill(program.Pid(), SIGTERM), 0);
    EXPECT_EQ(program.Wait(20000), 0);
}

TEST(ProgramOnDesktop, SplashAtStartUnlessSwitchedOffAndAnEndUnderItIsClean) {
    test::DesktopSession desktop(true);
    test::TempDir dir;
    const std::string exe = dir.File("volten");
    std::filesystem::copy_file(VOLTEN_EXE, exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);

    // The first start: the splash, 360 x 240 in the middle of the screen.
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(GeometryOf(desktop, "root").c_str(), "%dx%d", &w, &h), 2);
    {
        test::Child program({exe}, desktop.Env());
        std::string splash;
        ASSERT_TRUE(test::WaitFor([&] { return !(splash = WindowOf(desktop, program.Pid())).empty(); })) << "no splash";
        // Held still while its place is read: on a loaded machine the two seconds
        // before the shrink may pass between finding the window and reading it.
        ASSERT_EQ(::kill(program.Pid(), SIGSTOP), 0);
        EXPECT_EQ(GeometryOf(desktop, splash),
                  "360x240+" + std::to_string((w - 360) / 2) + "+" + std::to_string((h - 240) / 2));
        ASSERT_EQ(::kill(program.Pid(), SIGCONT), 0);
        // The session ends under the splash: the start-up finishes, then the program ends cleanly.
        ASSERT_EQ(::kill(program.Pid(), SIGTERM), 0);
        EXPECT_EQ(program.Wait(20000), 0);
        EXPECT_NE(test::ReadFile(dir.File("config.dll")).find("LeaveTime="), std::string::npos);
    }
    // NoSplash on: when the icon is there (the splash would have come before it
    // and stayed two seconds), the program shows no window.
    test::WriteFile(dir.File("config.dll"), "[Options]\r\nNoSplash=1\r\n");
    const auto before = desktop.HostLines().size();
    test::Child program({exe}, desktop.Env());
    ASSERT_TRUE(test::WaitFor([&] {
        const auto lines = desktop.HostLines();
        for (auto i = before; i < lines.size(); ++i)
            if (lines[i].rfind("item ", 0) == 0) return true;
        return false;
    })) << "no icon";
    EXPECT_EQ(WindowOf(desktop, program.Pid()), "");
    ::kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.Wait(20000), 0);
}

}  // namespace
}  // namespace volten
