#pragma once
// An INI file with the private-profile rules the program's files have always
// followed: sections and keys matched without case, values trimmed and stripped
// of one pair of enclosing quotes, at most 2047 characters of a value read, a
// missing file, section or key gives the default, the file is created by the
// first write. Text is GBK on disk and UTF-8 here. Nothing is cached: every
// call reads the file, and every write is complete on disk when it returns (a
// temporary file beside it, flushed, then renamed over it).
//
// A file that exists but cannot be read whole (no permission, a folder or a
// device in its place, a read error, more than kMaxFileSize bytes) is not
// taken for a missing one: reads give the defaults and writes raise WriteError
// without touching it. A file the user may not write is never replaced. A
// symbolic link is written through (its target replaced, in the target's
// folder, keeping the target's permissions) only when the link and its target
// both belong to the user; any other link is replaced by a file of the user's
// own, and what it pointed at is left as it is. Reads go through every link:
// what a link showed is where the user's own file starts from.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/Locale.h"
#include "core/DateTime.h"

namespace volten {

// A write the system refused: "Unable to write to <path>".
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& path) : std::runtime_error("Unable to write to " + path) {}
};

class IniFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;
    static constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

    explicit IniFile(std::string path, LocaleConventions locale = LocaleConventions::ZhCn());

    const std::string& Path() const { return path_; }
    const LocaleConventions& Locale() const { return locale_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal, "0x"/"0X" hexadecimal (text longer than two characters) or "$" hexadecimal.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    // An integer; non-zero is true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // The locale's notation; text that does not parse so is tried once more with
    // "." as the separator, so a change of regional settings keeps the value.
    double ReadFloat(std::string_view section, std::string_view key, double def) const;
    DateTime ReadDateTime(std::string_view section, std::string_view key, DateTime def) const;

    // Each write throws WriteError when the file cannot be written.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteFloat(std::string_view section, std::string_view key, double value);
    void WriteDateTime(std::string_view section, std::string_view key, DateTime value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);
    // Section names in file order.
    std::vector<std::string> ReadSections() const;
    // Key names of a section in file order.
    std::vector<std::string> ReadSection(std::string_view section) const;

    // The same file read once and held: its reads answer from that one reading
    // (for reading many keys at once, such as every task of a long task list);
    // its writes still go to the file at once and update what it holds.
    IniFile Snapshot() const;
    // The same file read once and held, as a snapshot, whose writes change only
    // what it holds until Commit: edits that stand for one fact reach the disk
    // together, in one replace of the file, or not at all.
    IniFile Batch() const;
    // Puts a batch's edits on disk in one replace (nothing when none changed a
    // line); WriteError when it cannot, the edits still held for a new try.
    void Commit();

private:
    // Where each section of a snapshot's lines starts and ends, built at its
    // first lookup, so that reading every key of every section stays linear.
    struct SectionIndex;
    bool LocateSection(const std::vector<std::string>& lines, std::string_view section, size_t& header,
                       size_t& end) const;
    mutable std::shared_ptr<const std::vector<std::string>> indexedLines_;
    mutable std::shared_ptr<const SectionIndex> index_;

    using Lines = std::vector<std::string>;  // raw GBK lines, no line ends
    // The held lines, or the file's; null when the file exists but cannot be read.
    std::shared_ptr<const Lines> LoadLines() const;
    // What reads answer from: the lines, or none when the file cannot be read.
    std::shared_ptr<const Lines> ReadLines() const;
    // What a write starts from; WriteError when the file cannot be read.
    Lines LinesForWrite() const;
    void StoreLines(const Lines& lines);

    // A batch's edits, kept apart from the lines it read so that the index of
    // those lines stays valid and each edit costs the size of its section, not
    // of the file: the sections written so far, each as it now stands (its
    // header first), by their lower-case GBK names; and the names of those new
    // to the file, which go at its end in the order they came.
    using SectionKey = std::string;
    const Lines* EditedSection(const std::string& gSection) const;
    // The lines holding a section and its range in them: a batch's edit of it,
    // or the held or file's lines (kept alive by held); false without it.
    bool FindLines(std::string_view section, std::shared_ptr<const Lines>& held, const Lines*& lines, size_t& header,
                   size_t& end) const;
    Lines& SectionForEdit(const std::string& gSection, bool create);
    // Puts the edits into the held lines (one pass over them).
    void Materialize();
    std::unordered_map<SectionKey, Lines> edited_;
    std::vector<SectionKey> added_;

    std::string path_;
    LocaleConventions locale_;
    std::shared_ptr<const Lines> held_;
    bool heldUnreadable_ = false;
    bool batch_ = false;    // writes stay in held_ and edited_ until Commit
    bool pending_ = false;  // a batch's edits differ from the file's
};

// The file a write to path replaces: the end of its chain of symbolic links
// (a relative link is taken from the link's own folder) when every link of the
// chain and the file at its end (or, while there is none, the folder it would
// go in) belong to the user running the program; else path itself.
std::string WriteTarget(const std::string& path);

// The name of the temporary file a write of target starts in, beside it:
// ".<target's name>.volten-tmp." and six letters or digits (the X's of mkstemp).
std::string WriteTemporaryPattern(const std::string& target);

// Removes the temporary files that writes to path leave when they are cut off
// (WriteTemporaryPattern's names, regular files of the user's own, beside the
// file a write replaces), and nothing else. Only for when no other copy of the
// program can be writing.
void RemoveStaleWriteTemporaries(const std::string& path);

// Integer text as the settings file reads it; false when it is not one.
bool TryParseIniInteger(std::string_view text, int& value);

}  // namespace volten
