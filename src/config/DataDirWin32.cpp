#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "config/DataDir.h"
#include "config/DataDirDisk.h"
#include "config/IniFile.h"
#include "config/IniFileDisk.h"
#include "config/Utf16.h"

namespace volten {

std::string ExecutableDir() {
    std::wstring exe(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (n == 0) return ".";
        if (n < exe.size()) {
            exe.resize(n);
            break;
        }
        exe.resize(exe.size() * 2);  // cut short: a longer path
    }
    return Utf16ToUtf8(std::filesystem::path(exe).parent_path().native());
}

bool PathExists(const std::string& path) {
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Permissions on Windows are access lists that only a try answers for sure: a
// file made there and removed when its handle closes.
bool FolderWritable(const std::string& dir) {
    const DWORD attributes = GetFileAttributesW(WidePath(dir).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::wstring probe = WidePath(dir + "/.volten-write-probe." + std::to_string(GetCurrentProcessId()) +
                                            "." + std::to_string(attempt));
        HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

void CreateFolders(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(WidePath(dir)), ec);
}

// The copy is written to a temporary file beside to, flushed, and moved in
// under to's name without replacing, which fails rather than replace a file
// that came meanwhile.
void CopyIfAbsent(const std::string& from, const std::string& to) {
    std::string data;
    if (!PathExists(from) || !ReadSettingsFile(from, data)) return;
    const std::string pattern = WriteTemporaryPattern(to);
    std::wstring tmp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 10; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        tmp = WidePath(pattern.substr(0, pattern.size() - 6) + "copy" + std::to_string(attempt));
        h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return;
    }
    if (h == INVALID_HANDLE_VALUE) return;
    bool ok = true;
    for (size_t done = 0; ok && done < data.size();) {
        DWORD wrote = 0;
        ok = WriteFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &wrote, nullptr) && wrote > 0;
        done += wrote;
    }
    ok = FlushFileBuffers(h) && ok;
    ok = CloseHandle(h) && ok;
    if (!ok || !MoveFileExW(tmp.c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) DeleteFileW(tmp.c_str());
}

std::string ResolveDataDir(const std::string& exeDir, const std::string& appData) {
    if (appData.empty()) return exeDir;
    return DataDirFor(exeDir, appData + "\\Volten");
}

std::string DataDir() {
    // The wide environment: the folder's name may hold what the ANSI code page lacks.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    return ResolveDataDir(ExecutableDir(), appData ? Utf16ToUtf8(appData) : "");
}

}  // namespace volten
