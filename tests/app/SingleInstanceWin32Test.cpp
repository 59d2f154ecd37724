// The single-copy lock on Windows: a named mutex that a second real process
// of the same session finds taken, and finds free once the first has ended,
// however it ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/SingleInstance.h"
#include "config/DataDir.h"
#include "config/Gbk.h"
#include "config/Utf16.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

using Lock = SingleInstance::Lock;

// A name of this test run's own, with characters beyond the ANSI code page.
std::string TestName(const std::string& what) {
    return "Local\\volten-test " + std::to_string(GetCurrentProcessId()) + " 沃腾星 " + what;
}

// instance_holder, started on a lock's name; it reports what it got in a file.
class Holder {
public:
    Holder(const std::string& name, const test::TempDir& dir)
        : report_(dir.File("holder-" + std::to_string(++count_))) {
        std::wstring command = L"\"" + WidePath(ExecutableDir() + "/" + VOLTEN_INSTANCE_HOLDER) + L"\" \"" +
                               Utf8ToUtf16(name) + L"\" \"" + WidePath(report_) + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // With the handles that may be inherited: the lock must not pass to
        // programs a copy starts.
        started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_);
    }
    ~Holder() {
        if (!started_) return;
        Kill();
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    bool Started() const { return started_; }
    // What it got, once it says.
    std::string Answer() const {
        std::string answer;
        test::WaitFor(
            [&] {
                answer = test::ReadFile(report_);
                return !answer.empty();
            },
            std::chrono::seconds(60));
        return answer;
    }
    // Ended as a crash ends it: no chance to release anything.
    void Kill() {
        TerminateProcess(pi_.hProcess, 9);
        WaitForSingleObject(pi_.hProcess, 60000);
    }

private:
    static inline int count_ = 0;
    std::string report_;
    PROCESS_INFORMATION pi_{};
    bool started_ = false;
};

TEST(SingleInstance, ASecondProcessIsRefusedWhileTheFirstRunsAndNotAfterItWasKilled) {
    test::TempDir dir;
    const std::string name = TestName("copies");
    Holder first(name, dir);
    ASSERT_TRUE(first.Started()) << GetLastError();
    ASSERT_EQ(first.Answer(), "acquired");

    SingleInstance second({name});
    EXPECT_EQ(second.TryAcquire(), Lock::kBusy);
    EXPECT_FALSE(second.Held());
    SingleInstance otherName({TestName("other")});
    EXPECT_EQ(otherName.TryAcquire(), Lock::kAcquired);

    first.Kill();
    EXPECT_EQ(second.TryAcquire(), Lock::kAcquired);
    EXPECT_TRUE(second.Held());
    Holder third(name, dir);
    EXPECT_EQ(third.Answer(), "busy");
    // A program started while the lock is held, still running after its release.
    Holder bystander(TestName("bystander"), dir);
    EXPECT_EQ(bystander.Answer(), "acquired");

    second.Release();
    Holder fourth(name, dir);
    EXPECT_EQ(fourth.Answer(), "acquired");
}

TEST(SingleInstance, ANameTakenByAnotherKindOfObjectIsNoLock) {
    const std::string name = TestName("event");
    HANDLE squatter = CreateEventW(nullptr, TRUE, FALSE, Utf8ToUtf16(name).c_str());
    ASSERT_NE(squatter, nullptr);
    SingleInstance instance({name});
    EXPECT_EQ(instance.TryAcquire(), Lock::kUnavailable);
    EXPECT_FALSE(instance.Held());
    CloseHandle(squatter);
    EXPECT_EQ(instance.TryAcquire(), Lock::kAcquired);
}

// A copy that names the mutex in an ANSI call under code page 936 (without a
// namespace: the session's) finds the program's lock, and the program finds its.
TEST(SingleInstance, TheProgramsLockIsTheOneAnAnsiCallIn936Names) {
    const std::string gbk = Utf8ToGbk(kInstanceName);
    wchar_t wide[64] = {};
    ASSERT_GT(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()), wide, 63), 0);
    {
        SingleInstance program(InstanceLockFor());
        ASSERT_EQ(program.TryAcquire(), Lock::kAcquired);
        HANDLE other = CreateMutexW(nullptr, TRUE, wide);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        CloseHandle(other);
    }
    HANDLE other = CreateMutexW(nullptr, TRUE, wide);
    ASSERT_NE(other, nullptr);
    SingleInstance program(InstanceLockFor());
    EXPECT_EQ(program.TryAcquire(), Lock::kBusy);
    CloseHandle(other);
}

}  // namespace
}  // namespace volten
