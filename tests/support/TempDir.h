#pragma once
#include <filesystem>
#include <string>

namespace volten::test {

// A fresh folder under $TMPDIR, removed with everything in it at the end of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A UTF-8 path as the file system library takes it (on Windows: UTF-16,
// whatever the ANSI code page).
std::filesystem::path FsPath(const std::string& utf8);

// Whole-file helpers for fixtures; paths are UTF-8.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace volten::test
