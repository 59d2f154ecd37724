// A program the Windows backend tests start: when VOLTEN_HELPER_MARKER names
// a file, writes its own command line there (UTF-8); with the argument
// "wait", then reads its standard input until it ends.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "config/Utf16.h"

int main() {
    wchar_t marker[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VOLTEN_HELPER_MARKER", marker, MAX_PATH) > 0) {
        const std::string line = volten::Utf16ToUtf8(GetCommandLineW());
        HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 2;
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    }
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    const bool wait = argc > 1 && lstrcmpW(argv[1], L"wait") == 0;
    LocalFree(argv);
    if (wait) {
        char buffer[64];
        DWORD read = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        }
    }
    return 0;
}
