#pragma once
// Where config.dll and Task.dat live: beside the executable, or, when that
// folder cannot be written or is a system folder (an installation under /usr,
// even run by root), in $XDG_CONFIG_HOME/volten (default ~/.config/volten).
#include <string>

namespace volten {

// The folder of the running executable.
std::string ExecutableDir();
// exeDir when it is writable and not under /usr, /bin or /sbin, else the
// user's config folder (created on demand).
// xdgConfigHome and home are the environment's values, empty when unset.
// The first start that moves to the config folder carries the settings and the
// task file found beside the executable over to it (copies; the originals stay):
// only while the config folder holds neither, and never over a file there.
std::string ResolveDataDir(const std::string& exeDir, const std::string& xdgConfigHome, const std::string& home);
// ResolveDataDir for this process.
std::string DataDir();

inline const char* kSettingsFileName = "config.dll";
inline const char* kTaskFileName = "Task.dat";

}  // namespace volten
