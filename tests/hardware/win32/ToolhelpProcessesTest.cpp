// The process list holds the running programs: this test program, and a
// program it starts, by their executable names.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "config/Utf16.h"
#include "hardware/win32/ToolhelpProcesses.h"
#include "support/Wait.h"

namespace volten {
namespace {

// Takes the text after the last backslash of this module's path, so "C:\\t\\a.exe" gives "a.exe";
// with no backslash, npos + 1 wraps to 0 and the whole path is kept.
std::string OwnExecutableName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring_view p(path);
    return Utf16ToUtf8(p.substr(p.find_last_of(L'\\') + 1));
}

TEST(ToolhelpProcesses, TheListHoldsThisProgramByItsFileName) {
    const std::string self = OwnExecutableName();
    ASSERT_FALSE(self.empty());
    const auto names = ToolhelpProcesses().RunningExecutableNames();
    EXPECT_NE(std::find(names.begin(), names.end(), self), names.end()) << self;
    // The list holds bare file names, never paths.
    for (const std::string& name : names) EXPECT_EQ(name.find('\\'), std::string::npos) << name;
}

// Takes a new list on each call, so polling with it sees the helper appear and disappear.
bool Listed(const std::string& name) {
    const auto names = ToolhelpProcesses().RunningExecutableNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ToolhelpProcesses, AProgramStartedIsListedWhileItRuns) {
    // The helper waits until its standard input ends.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    // Only the read end stays inheritable; if the helper inherited the write end too, its input
    // would never end and it would not exit.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = readEnd;
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring command = Utf8ToUtf16(std::string(VOLTEN_TEST_HELPER) + " wait");
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    // The helper holds its own copy now; the parent's copy is not needed.
    CloseHandle(readEnd);
    EXPECT_TRUE(Listed(VOLTEN_TEST_HELPER));
    // Closing the last write end ends the helper's input, so its read loop stops and it exits.
    CloseHandle(writeEnd);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_TRUE(test::WaitFor([] { return !Listed(VOLTEN_TEST_HELPER); }));
}

}  // namespace
}  // namespace volten
