#include "hardware/win32/ToolhelpProcesses.h"

// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include "config/Utf16.h"

namespace volten {

std::vector<std::string> ToolhelpProcesses::RunningExecutableNames() {
    std::vector<std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return names;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // Some systems give a path here; the list compares file names.
        std::wstring_view exe(entry.szExeFile);
        if (const auto slash = exe.find_last_of(L"\\/"); slash != std::wstring_view::npos) exe.remove_prefix(slash + 1);
        if (!exe.empty()) names.push_back(Utf16ToUtf8(exe));
    }
    CloseHandle(snapshot);
    return names;
}

}  // namespace volten
