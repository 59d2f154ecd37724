#pragma once
// The settings file on disk, one form per platform (IniFilePosix.cpp,
// IniFileWin32.cpp), for IniFile: how it is read whole and replaced whole.
#include <string>

namespace volten {

// The whole file. Missing: true, with no bytes. A file that cannot be read
// whole (no permission, a folder or a device in its place, a read error, more
// than IniFile::kMaxFileSize bytes): false.
bool ReadSettingsFile(const std::string& path, std::string& data);

// Puts data in path's place in one step (a temporary file beside the file a
// write replaces, flushed, then put over it), so that the old file stays
// whole until the new one is complete on disk; WriteError(path) when it
// cannot, leaving the old file and no temporary file behind.
void ReplaceSettingsFile(const std::string& path, const std::string& data);

// Adds data at the end of path (made when missing); false when it cannot.
// A program killed meanwhile may leave a part of data there.
bool AppendToFile(const std::string& path, const std::string& data);

}  // namespace volten
