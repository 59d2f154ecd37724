#include "config/DataDir.h"

#include "config/DataDirDisk.h"

namespace volten {

std::string DataDirFor(const std::string& exeDir, const std::string& userDir) {
    if (!exeDir.empty() && FolderWritable(exeDir)) return exeDir;
    CreateFolders(userDir);
    // Once: the first start here writes its settings, so later starts find them.
    const char* names[] = {kSettingsFileName, kTaskFileName};
    bool fresh = !exeDir.empty();
    for (const char* name : names) fresh = fresh && !PathExists(userDir + "/" + name);
    if (fresh)
        for (const char* name : names) CopyIfAbsent(exeDir + "/" + name, userDir + "/" + name);
    return userDir;
}

}  // namespace volten
