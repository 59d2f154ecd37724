#pragma once
// Which file a path names right now (its inode; on Windows its file index),
// so that a test tells a replaced file from one written in place. 0 when
// there is none.
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "support/TempDir.h"
#else
#include <sys/stat.h>
#endif

namespace volten::test {

inline std::uint64_t FileIdentity(const std::string& path) {
#ifdef _WIN32
    HANDLE h = CreateFileW(FsPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok ? (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow : 0;
#else
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_ino) : 0;
#endif
}

}  // namespace volten::test
