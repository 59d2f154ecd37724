#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/SingleInstance.h"
#include "support/AsNobody.h"
#include "support/TempDir.h"
#include "support/Wait.h"

extern char** environ;

namespace volten {
namespace {

// Runs body in a child process; answers the child's pid. The child reports
// "ready" by writing one byte to the returned pipe end before it waits.
pid_t Child(int& readyFd, const std::function<void(int)>& body) {
    int p[2];
    if (::pipe(p) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(p[0]);
        body(p[1]);
        ::_exit(0);
    }
    ::close(p[1]);
    readyFd = p[0];
    return pid;
}

using Lock = SingleInstance::Lock;

// A session name of this test's own: copies of the real program may run on
// this machine at the same time, under their own session names.
std::string Session(const char* what) {
    return std::string("test ") + std::to_string(::getpid()) + " " + what;
}

// Both places a lock is taken: the file in a private runtime folder, and the
// abstract name when there is no such folder.
struct Place {
    const char* what;
    std::function<InstanceLockPlace(const test::TempDir&, const std::string& session)> make;
} const kPlaces[] = {
    {"runtime folder",
     [](const test::TempDir& d, const std::string& s) { return InstanceLockFor(d.Path(), s, ::getuid()); }},
    {"abstract name", [](const test::TempDir&, const std::string& s) { return InstanceLockFor("", s, ::getuid()); }},
};

TEST(SingleInstance, SecondCopyIsRefusedWhileTheFirstRuns) {
    for (const auto& place : kPlaces) {
        test::TempDir dir;
        const auto here = place.make(dir, Session("2"));
        SingleInstance first(here);
        ASSERT_EQ(first.TryAcquire(), Lock::kAcquired) << place.what;
        EXPECT_TRUE(first.Held());
        SingleInstance second(here);
        EXPECT_EQ(second.TryAcquire(), Lock::kBusy) << place.what;
        EXPECT_FALSE(second.Held());
        // Another session has its own lock.
        SingleInstance otherSession(place.make(dir, Session("3")));
        EXPECT_EQ(otherSession.TryAcquire(), Lock::kAcquired) << place.what;
        first.Release();
        EXPECT_EQ(second.TryAcquire(), Lock::kAcquired) << place.what;
    }
}

TEST(SingleInstance, LockOfAKilledCopyIsFree) {
    for (const auto& place : kPlaces) {
        test::TempDir dir;
        const auto here = place.make(dir, Session("killed"));
        int ready = -1;
        const pid_t pid = Child(ready, [&](int fd) {
            SingleInstance copy(here);
            if (copy.TryAcquire() != Lock::kAcquired) ::_exit(1);
            const char c = 1;
            [[maybe_unused]] auto n = ::write(fd, &c, 1);
            ::pause();
        });
        char c = 0;
        ASSERT_EQ(::read(ready, &c, 1), 1) << place.what;
        SingleInstance next(here);
        EXPECT_EQ(next.TryAcquire(), Lock::kBusy) << place.what;
        ::kill(pid, SIGKILL);  // a crash: nothing is released by the program
        ::waitpid(pid, nullptr, 0);
        EXPECT_EQ(next.TryAcquire(), Lock::kAcquired) << place.what;
        ::close(ready);
    }
}

TEST(SingleInstance, ProgramsStartedByACopyDoNotKeepItsLock) {
    for (const auto& place : kPlaces) {
        test::TempDir dir;
        const auto here = place.make(dir, Session("spawned"));
        int ready = -1;
        const pid_t pid = Child(ready, [&](int fd) {
            SingleInstance copy(here);
            if (copy.TryAcquire() != Lock::kAcquired) ::_exit(1);
            // As the online help's browser would be: started, and still running after the copy ends.
            pid_t sleeper = 0;
            char arg0[] = "sleep", arg1[] = "30";
            char* argv[] = {arg0, arg1, nullptr};
            if (::posix_spawn(&sleeper, "/bin/sleep", nullptr, nullptr, argv, environ) != 0) ::_exit(2);
            [[maybe_unused]] auto n = ::write(fd, &sleeper, sizeof sleeper);
            ::_exit(0);
        });
        pid_t sleeper = 0;
        ASSERT_EQ(::read(ready, &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper)) << place.what;
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << place.what;
        ASSERT_EQ(::kill(sleeper, 0), 0) << "the started program still runs";
        // The started program drops what it inherited as it starts; an instant
        // after the copy's end it may still be doing so.
        SingleInstance next(here);
        EXPECT_TRUE(test::WaitFor([&] { return next.TryAcquire() == Lock::kAcquired; })) << place.what;
        ASSERT_EQ(::kill(sleeper, 0), 0) << "the started program still runs";
        ::kill(sleeper, SIGKILL);
        ::waitpid(sleeper, nullptr, 0);
        ::close(ready);
    }
}

TEST(SingleInstance, AsksOfLaterCopiesAreAnsweredAndNeverFillTheQueue) {
    SingleInstance first(InstanceLockFor("", Session("asks"), ::getuid()));
    ASSERT_EQ(first.TryAcquire(), Lock::kAcquired);
    ASSERT_GE(first.AskFd(), 0);
    // More later copies than the queue holds, each answered as the program's loop would.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(SingleInstance(InstanceLockFor("", Session("asks"), ::getuid())).TryAcquire(), Lock::kBusy) << i;
        first.AnswerAsks();
    }
}

TEST(SingleInstance, OnlyAPrivateRuntimeFolderHoldsTheFile) {
    test::TempDir dir;
    const unsigned uid = ::getuid();
    EXPECT_EQ(InstanceLockFor(dir.Path(), "2", uid).file, dir.Path() + "/cnx - （lx：tr） 2.lock");
    // A runtime folder that others may write, or none: no file, the name alone.
    const std::string open = dir.File("open");
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0777);
    for (const std::string& runtime : {open, std::string(), dir.File("missing"), std::string("relative")}) {
        const auto place = InstanceLockFor(runtime, "2", uid);
        EXPECT_EQ(place.file, "") << runtime;
        EXPECT_EQ(place.socketName, "cnx - （lx：tr） " + std::to_string(uid) + " 2") << runtime;
    }
    // Session names cannot leave the folder, nor a long one the address.
    EXPECT_EQ(InstanceLockFor(dir.Path(), "../x", uid).file, dir.Path() + "/cnx - （lx：tr） .._x.lock");
    const auto a = InstanceLockFor("", std::string(300, 'a'), uid), b = InstanceLockFor("", std::string(300, 'b'), uid);
    EXPECT_LT(a.socketName.size(), sizeof(sockaddr_un::sun_path));
    EXPECT_NE(a.socketName, b.socketName);
    EXPECT_EQ(a.socketName.rfind("cnx - （lx：tr） " + std::to_string(uid) + " ", 0), 0u);
}

// What another user may have put where an earlier lock folder went
// (/tmp/volten-<uid>) switches nothing off: the second copy is still refused.
TEST(SingleInstance, AsAnUnprivilegedUserWithoutRuntimeFolderWhatOthersPutInTmpChangesNothing) {
    if (::getuid() != 0) GTEST_SKIP() << "another user's files are made as root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const std::string squatted = "/tmp/volten-" + std::to_string(nobody->pw_uid);
    for (const test::Squatter& c : test::kSquatters) {
        std::filesystem::remove_all(squatted);
        c.make(squatted);
        EXPECT_EQ(test::AsAnUnprivilegedUser([] {
                      const auto place = InstanceLockFor("", Session("tmp"), ::getuid());
                      SingleInstance first(place), second(place);
                      std::string faults;
                      if (first.TryAcquire() != Lock::kAcquired) faults += "the first copy found no lock; ";
                      if (second.TryAcquire() != Lock::kBusy) faults += "the second copy started; ";
                      return faults;
                  }),
                  "ok")
            << c.what;
        std::filesystem::remove_all(squatted);
    }
}

// Any user may bind an abstract name first: one held by another user's socket
// is never taken for a copy of ours, and never lets a copy run believing it is
// guarded.
TEST(SingleInstance, AsAnUnprivilegedUserANameHeldByAnotherUserIsNoLock) {
    if (::getuid() != 0) GTEST_SKIP() << "the name is bound by another user, root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    for (const bool listening : {true, false}) {
        const auto place = InstanceLockFor("", Session("squatted"), nobody->pw_uid);
        const int squatter = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path + 1, place.socketName.data(), place.socketName.size());
        const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + place.socketName.size());
        ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&addr), len), 0);
        if (listening) {
            ASSERT_EQ(::listen(squatter, 8), 0);
        }
        EXPECT_EQ(test::AsAnUnprivilegedUser([&] {
                      SingleInstance copy(place);
                      return copy.TryAcquire() == Lock::kUnavailable ? "" : "taken for a lock or a copy of ours";
                  }),
                  "ok")
            << (listening ? "listening" : "bound only");
        ::close(squatter);
    }
}

}  // namespace
}  // namespace volten
