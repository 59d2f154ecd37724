#pragma once
// Where config.dll and Task.dat live: beside the executable, or, when that
// folder cannot be written (an installation under /usr or Program Files), in
// the user's own folder for them: $XDG_CONFIG_HOME/volten (default
// ~/.config/volten) on Linux, %APPDATA%\Volten on Windows.
#include <string>

namespace volten {

// The folder of the running executable.
std::string ExecutableDir();
// exeDir when it is writable, else userDir (created on demand).
// The first start that moves to userDir carries the settings and the task
// file found beside the executable over to it (copies; the originals stay):
// only while userDir holds neither, and never over a file there.
std::string DataDirFor(const std::string& exeDir, const std::string& userDir);
#ifdef _WIN32
// DataDirFor with %APPDATA%\Volten; appData is the environment's value,
// empty when unset (then the executable's folder is kept).
std::string ResolveDataDir(const std::string& exeDir, const std::string& appData);
#else
// DataDirFor with the user's config folder; xdgConfigHome and home are the
// environment's values, empty when unset. A program folder under /usr, /bin
// or /sbin never holds the files, even when writable (root runs it).
std::string ResolveDataDir(const std::string& exeDir, const std::string& xdgConfigHome, const std::string& home);
#endif
// ResolveDataDir for this process.
std::string DataDir();

inline const char* kSettingsFileName = "config.dll";
inline const char* kTaskFileName = "Task.dat";

}  // namespace volten
