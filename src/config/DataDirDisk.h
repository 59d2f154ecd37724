#pragma once
// What DataDirFor asks of the file system, one form per platform
// (DataDirPosix.cpp, DataDirWin32.cpp).
#include <string>

namespace volten {

// Anything under that name, also a dangling link.
bool PathExists(const std::string& path);
// Whether the user may create files in dir.
bool FolderWritable(const std::string& dir);
// dir and the folders above it that are missing; no error when it cannot.
void CreateFolders(const std::string& dir);
// Copies the regular file from (at most IniFile::kMaxFileSize bytes) to to,
// complete on disk, unless to exists (also when it comes meanwhile); nothing
// when it cannot.
void CopyIfAbsent(const std::string& from, const std::string& to);

}  // namespace volten
