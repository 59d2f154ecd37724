// The settings reader over any file: every section and key it lists reads the
// same through the file and through a snapshot, and a batch that adds one key
// changes nothing else that the file reads.
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "FuzzFile.h"
#include "config/IniFile.h"

using namespace volten;
using volten::fuzz::Check;

namespace {

bool SameReal(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// A name that reads back as itself: GBK bytes the reader could not convert
// show as "?", and looking that up finds another name.
bool Addressable(const std::string& name) {
    return name.find('?') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile scratch("config.dll");
    scratch.Write(data, size);

    IniFile file(scratch.Path());
    const IniFile snapshot = file.Snapshot();

    std::map<std::pair<std::string, std::string>, std::string> seen;
    const std::vector<std::string> sections = file.ReadSections();
    Check(sections == snapshot.ReadSections(), "snapshot lists the file's sections");
    for (const std::string& section : sections) {
        const std::vector<std::string> keys = file.ReadSection(section);
        Check(keys == snapshot.ReadSection(section), "snapshot lists the file's keys");
        if (!Addressable(section)) continue;
        Check(snapshot.SectionExists(section), "a listed section exists");
        for (const std::string& key : keys) {
            if (!Addressable(key) || key.empty()) continue;
            Check(snapshot.ValueExists(section, key), "a listed key exists");
            const std::string value = file.ReadString(section, key, "\x01");
            Check(value == snapshot.ReadString(section, key, "\x01"), "snapshot reads the file's value");
            Check(value.find('\n') == std::string::npos, "a value is one line");
            Check(file.ReadInteger(section, key, -7) == snapshot.ReadInteger(section, key, -7),
                  "snapshot reads the file's integer");
            Check(file.ReadBool(section, key, true) == snapshot.ReadBool(section, key, true),
                  "snapshot reads the file's truth value");
            Check(SameReal(file.ReadFloat(section, key, 0.5), snapshot.ReadFloat(section, key, 0.5)),
                  "snapshot reads the file's real");
            Check(SameReal(file.ReadDateTime(section, key, 0.5), snapshot.ReadDateTime(section, key, 0.5)),
                  "snapshot reads the file's date-time");
            seen.emplace(std::make_pair(section, key), value);
        }
    }

    // One added key, written in one replace of the file.
    const std::string target = sections.empty() || !Addressable(sections.front()) ? "Fuzz" : sections.front();
    if (file.ValueExists(target, "FuzzAdded")) return 0;
    IniFile batch = file.Batch();
    batch.WriteString(target, "FuzzAdded", "值 1");
    Check(batch.ReadString(target, "FuzzAdded", "") == "值 1", "a batch reads its own edit");
    batch.Commit();
    Check(file.ReadString(target, "FuzzAdded", "") == "值 1", "the added key reads back from the file");
    for (const auto& [where, value] : seen) {
        if (std::strcmp(where.second.c_str(), "FuzzAdded") == 0) continue;
        Check(file.ReadString(where.first, where.second, "\x01") == value, "an added key leaves the others");
    }
    return 0;
}
