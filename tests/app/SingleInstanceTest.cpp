#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/SingleInstance.h"
#include "support/TempDir.h"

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

TEST(SingleInstance, SecondCopyIsRefusedWhileTheFirstRuns) {
    test::TempDir dir;
    const std::string path = InstanceLockPath(dir.Path(), "2", ::getuid());
    EXPECT_EQ(path, dir.Path() + "/cnx - （lx：tr） 2.lock");
    SingleInstance first(path);
    ASSERT_TRUE(first.TryAcquire());
    EXPECT_TRUE(first.Held());
    SingleInstance second(path);
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.Held());
    // Another session has its own lock.
    SingleInstance otherSession(InstanceLockPath(dir.Path(), "3", ::getuid()));
    EXPECT_TRUE(otherSession.TryAcquire());
    first.Release();
    EXPECT_TRUE(second.TryAcquire());
}

TEST(SingleInstance, LockOfAKilledCopyIsFree) {
    test::TempDir dir;
    const std::string path = InstanceLockPath(dir.Path(), "", ::getuid());
    int ready = -1;
    const pid_t pid = Child(ready, [&](int fd) {
        SingleInstance copy(path);
        if (!copy.TryAcquire()) ::_exit(1);
        const char c = 1;
        [[maybe_unused]] auto n = ::write(fd, &c, 1);
        ::pause();
    });
    char c = 0;
    ASSERT_EQ(::read(ready, &c, 1), 1);
    SingleInstance next(path);
    EXPECT_FALSE(next.TryAcquire());
    ::kill(pid, SIGKILL);  // a crash: nothing is released by the program
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(next.TryAcquire());
    ::close(ready);
}

TEST(SingleInstance, ProgramsStartedByACopyDoNotKeepItsLock) {
    test::TempDir dir;
    const std::string path = InstanceLockPath(dir.Path(), "", ::getuid());
    int ready = -1;
    const pid_t pid = Child(ready, [&](int fd) {
        SingleInstance copy(path);
        if (!copy.TryAcquire()) ::_exit(1);
        // As the online help's browser would be: started, and still running after the copy ends.
        pid_t sleeper = 0;
        char arg0[] = "sleep", arg1[] = "30";
        char* argv[] = {arg0, arg1, nullptr};
        if (::posix_spawn(&sleeper, "/bin/sleep", nullptr, nullptr, argv, environ) != 0) ::_exit(2);
        [[maybe_unused]] auto n = ::write(fd, &sleeper, sizeof sleeper);
        ::_exit(0);
    });
    pid_t sleeper = 0;
    ASSERT_EQ(::read(ready, &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(::kill(sleeper, 0), 0) << "the started program still runs";
    SingleInstance next(path);
    EXPECT_TRUE(next.TryAcquire());
    ::kill(sleeper, SIGKILL);
    ::close(ready);
}

TEST(SingleInstance, LockFolderMustBeTheUsersOwn) {
    test::TempDir dir;
    const unsigned uid = ::getuid();
    const std::string fallback = "/tmp/volten-" + std::to_string(uid);
    // A runtime folder that others may write is not used.
    const std::string open = dir.File("open");
    std::filesystem::create_directory(open);
    ::chmod(open.c_str(), 0777);
    EXPECT_EQ(InstanceLockPath(open, "", uid), fallback + "/cnx - （lx：tr）.lock");
    EXPECT_EQ(InstanceLockPath("", "", uid), fallback + "/cnx - （lx：tr）.lock");
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Session names cannot leave the folder.
    EXPECT_EQ(InstanceLockPath(dir.Path(), "../x", uid), dir.Path() + "/cnx - （lx：tr） .._x.lock");
}

}  // namespace
}  // namespace volten
