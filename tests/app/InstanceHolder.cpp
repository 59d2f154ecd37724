// A second copy for the single-copy tests: takes the lock named on its
// command line, writes what it got ("acquired", "busy", "unavailable") to the
// file named after it, and while it holds the lock waits to be killed.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstring>

#include "app/SingleInstance.h"
#include "config/Utf16.h"

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) return 2;
    volten::SingleInstance instance({volten::Utf16ToUtf8(argv[1])});
    const auto lock = instance.TryAcquire();
    const char* answer = lock == volten::SingleInstance::Lock::kAcquired ? "acquired"
                         : lock == volten::SingleInstance::Lock::kBusy   ? "busy"
                                                                         : "unavailable";
    HANDLE report = CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (report == INVALID_HANDLE_VALUE) return 3;
    DWORD wrote = 0;
    WriteFile(report, answer, static_cast<DWORD>(strlen(answer)), &wrote, nullptr);
    CloseHandle(report);
    if (lock == volten::SingleInstance::Lock::kAcquired) Sleep(INFINITE);
    return 0;
}
