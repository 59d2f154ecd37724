// The settings reader over any file: every section and key it lists reads the
// same through the file and through a snapshot, a batch that adds one key
// changes nothing else that the file reads, and a run of edits leaves the same
// file whether each goes to disk at once or all in one batch.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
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

    // Edits picked by the input's bytes, one per listed key, on two copies of
    // the original file: one written edit by edit, one in a single batch.
    static const fuzz::ScratchFile direct("direct.dll");
    static const fuzz::ScratchFile batched("batched.dll");
    direct.Write(data, size);
    batched.Write(data, size);
    IniFile one(direct.Path());
    IniFile all = IniFile(batched.Path()).Batch();
    std::size_t i = 0;
    for (const auto& entry : seen) {
        const std::string& section = entry.first.first;
        const std::string& key = entry.first.second;
        const std::string& value = entry.second;
        const std::string n = std::to_string(i);
        auto edit = [&](IniFile& f) {
            switch (data[(i * 7) % size] % 8) {
                case 0:
                case 1:
                    f.WriteString(section, key, "新值" + n);
                    break;
                case 2:
                    f.DeleteKey(section, key);
                    break;
                case 3:
                    f.WriteString(section, "Added" + n, n);
                    break;
                case 4:
                    f.WriteString("New" + std::to_string(i % 3), key, n);
                    break;
                case 5:
                    f.DeleteKey("New" + std::to_string(i % 3), key);
                    break;
                case 6:
                    f.WriteString(section, key, value);
                    break;
                case 7:
                    f.EraseSection(section);
                    break;
            }
        };
        edit(one);
        edit(all);
        Check(all.ReadString(section, key, "\x01") == one.ReadString(section, key, "\x01"),
              "a batch reads what the file reads after the same edits");
        ++i;
    }
    all.Commit();
    std::ifstream a(direct.Path(), std::ios::binary), b(batched.Path(), std::ios::binary);
    const std::string aBytes((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string bBytes((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    Check(aBytes == bBytes, "a batch's edits leave the file that the same edits one by one leave");
    return 0;
}
