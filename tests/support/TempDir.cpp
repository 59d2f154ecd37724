/*
 * Makes a new uniquely named folder for a test and deletes it, contents and all, in the
 * destructor. The file helpers pass every path through FsPath, so UTF-8 names reach the file
 * system unchanged on each platform.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace volten::test {

// Copying the bytes into a u8string makes the library read them as UTF-8, not in the narrow code
// page.
std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

TempDir::TempDir() {
#ifdef _WIN32
    // No mkdtemp: a random name, created only when it is new.
    const std::u8string base = std::filesystem::temp_directory_path().u8string();
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        std::string name = "volten-test-";
        for (int i = 0; i < 6; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        std::string candidate(base.begin(), base.end());
        if (!candidate.empty() && candidate.back() != '\\' && candidate.back() != '/') candidate += '/';
        candidate += name;
        std::error_code ec;
        // create_directory answers false for a folder that already exists, so a taken name just
        // leads to another try, up to 100.
        if (std::filesystem::create_directory(FsPath(candidate), ec)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("no temporary folder");
#else
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/volten-test-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
#endif
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code swallows failures, so the destructor never throws.
    std::filesystem::remove_all(FsPath(path_), ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(FsPath(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace volten::test
