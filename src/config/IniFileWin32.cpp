#include <windows.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <vector>

#include "config/IniFile.h"
#include "config/IniFileDisk.h"
#include "config/Utf16.h"

namespace volten {
namespace {

std::string DirName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Virus scanners and indexers open a file for a moment right after it
// changes: a call refused for that reason is tried again for about a second.
// An open sees them as a sharing violation; a replace or a rename also as a
// denied access (the old file still open, or pending its deletion).
bool SharingRefused(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool ReplaceRefused(DWORD error) {
    return SharingRefused(error) || error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED ||
           error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

template <class Call>
bool WithRetry(bool (*transient)(DWORD), Call call) {
    for (int attempt = 0;; ++attempt) {
        if (call()) return true;
        if (attempt == 20 || !transient(GetLastError())) return false;
        Sleep(50);
    }
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = !Valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

// Six letters or digits, as in the names the writes use.
std::string RandomSuffix() {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}() ^ GetCurrentProcessId() ^ GetTickCount()};
    std::string s(6, 'x');
    for (char& c : s) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
    return s;
}

bool WriteAll(HANDLE file, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(file, data.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    return true;
}

}  // namespace

bool ReadSettingsFile(const std::string& path, std::string& data) {
    data.clear();
    const std::wstring wide = WidePath(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    // A folder in the file's place does not open (no backup semantics).
    const bool opened = WithRetry(SharingRefused, [&] {
        h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return h != INVALID_HANDLE_VALUE;
    });
    if (!opened) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    Handle file(h);
    LARGE_INTEGER size{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) ||
        static_cast<unsigned long long>(size.QuadPart) > IniFile::kMaxFileSize)
        return false;
    // Sized by what the file says, and read until it ends, never past the bound.
    data.resize(static_cast<size_t>(size.QuadPart) + 4096);
    size_t done = 0;
    for (;;) {
        if (done == data.size()) {
            if (data.size() > IniFile::kMaxFileSize) break;
            data.resize(std::min(data.size() * 2, IniFile::kMaxFileSize + 1));
        }
        DWORD got = 0;
        if (!ReadFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &got, nullptr)) {
            data.clear();
            return false;
        }
        if (got == 0) break;
        done += got;
    }
    data.resize(done);
    if (done > IniFile::kMaxFileSize) {
        data.clear();
        return false;
    }
    return true;
}

void ReplaceSettingsFile(const std::string& path, const std::string& data) {
    const std::string target = WriteTarget(path);
    const std::wstring wideTarget = WidePath(target);
    const DWORD attributes = GetFileAttributesW(wideTarget.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // A file the user may not write is never replaced, though its folder would allow it.
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) throw WriteError(path);

    const std::string pattern = WriteTemporaryPattern(target);
    std::wstring tmp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        tmp = WidePath(pattern.substr(0, pattern.size() - 6) + RandomSuffix());
        h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) throw WriteError(path);
    Handle file(h);
    bool ok = WriteAll(h, data) && FlushFileBuffers(h);
    ok = file.Close() && ok;
    // The old file's attributes (a file the user hid stays hidden): ReplaceFileW
    // keeps them on Windows, not under every emulation of it, so they are set
    // on the new file before.
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (ok && exists && (attributes & kKept)) SetFileAttributesW(tmp.c_str(), attributes & kKept);
    if (ok) {
        // ReplaceFileW keeps the old file's security too; it needs a file to
        // replace, so the first write moves the new one in.
        const auto moveIn = [&] {
            return MoveFileExW(tmp.c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
                   FALSE;
        };
        ok = WithRetry(ReplaceRefused, [&] {
            if (GetFileAttributesW(wideTarget.c_str()) == INVALID_FILE_ATTRIBUTES) return moveIn();
            if (ReplaceFileW(wideTarget.c_str(), tmp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                             nullptr))
                return true;
            // Gone since it was looked at: the new file goes in its place all the same.
            return GetLastError() == ERROR_FILE_NOT_FOUND && moveIn();
        });
    }
    if (!ok) {
        DeleteFileW(tmp.c_str());
        throw WriteError(path);
    }
}

// Symbolic links need rights most Windows users do not have; the program
// writes the file it names.
std::string WriteTarget(const std::string& path) {
    return path;
}

std::string WriteTemporaryPattern(const std::string& target) {
    return DirName(target) + "/." + BaseName(target) + ".volten-tmp.XXXXXX";
}

void RemoveStaleWriteTemporaries(const std::string& path) {
    const std::string target = WriteTarget(path);
    const std::string dir = DirName(target);
    const std::string pattern = BaseName(WriteTemporaryPattern(target));
    const std::string prefix = pattern.substr(0, pattern.size() - 6);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(WidePath(dir + "/" + prefix + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> stale;
    do {
        // Files only: no folder, and no link or junction (reparse point).
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        const std::string name = Utf16ToUtf8(found.cFileName);
        if (name.size() != pattern.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool tempName = true;
        for (char c : name.substr(prefix.size())) tempName = tempName && std::isalnum(static_cast<unsigned char>(c));
        if (tempName) stale.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    for (const auto& name : stale) DeleteFileW(WidePath(dir + "/" + name).c_str());
}

bool AppendToFile(const std::string& path, const std::string& data) {
    const std::wstring wide = WidePath(path);
    HANDLE h = CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    Handle file(h);
    const bool ok = WriteAll(h, data);
    return file.Close() && ok;
}

}  // namespace volten
