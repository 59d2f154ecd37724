/*
 * Reads and writes INI settings kept as raw GBK lines, converting names and values to and from
 * UTF-8 at each call. A read goes through FindLines, which prefers a batch's edited copy of the
 * section, else the held or freshly read lines, and finds the range with LocateSection (an index
 * for held lines, a scan from the top otherwise), then FindKey. A direct write copies the lines
 * from LinesForWrite, changes them and hands them to StoreLines, which replaces the file. In a
 * batch, writes change per-section copies in edited_; Materialize merges them into held_, and
 * Commit then stores held_ once.
 */
#include "config/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "config/Gbk.h"
#include "config/IniFileDisk.h"

namespace volten {
namespace {

// Leading spaces and tabs go, and trailing ones along with a carriage return: " a\t\r" gives "a".
std::string_view TrimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Byte by byte after std::tolower; texts of different lengths never match.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// "[name]" gives name; anything else gives false.
bool SectionName(std::string_view line, std::string_view& name) {
    // The line is trimmed first, so an indented header counts; text after "]" is ignored and a
    // missing "]" takes the rest: "[a]x" and "[ a" both give "a".
    line = TrimView(line);
    if (line.empty() || line[0] != '[') return false;
    const size_t close = line.find(']');
    name = TrimView(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

// "key=value" gives both, trimmed; lines without "=" give false.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    // Only the first "=" splits, so "a=b=c" gives key "a" and value "b=c"; "=x" gives an empty
    // key.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = TrimView(line.substr(0, eq));
    value = TrimView(line.substr(eq + 1));
    return true;
}

// Index range [begin, end) of a section's body lines; begin is the header line.
bool FindSection(const std::vector<std::string>& lines, std::string_view section, size_t& header, size_t& end) {
    // The first header of a matching name wins; its range runs to the next header of any name, or
    // to the end.
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (SectionName(lines[i], name) && EqualNoCase(name, section)) {
            header = i;
            end = i + 1;
            std::string_view other;
            while (end < lines.size() && !SectionName(lines[end], other)) ++end;
            return true;
        }
    }
    return false;
}

// Only the body lines are searched, and the first matching key wins, so a later duplicate is never
// read.
bool FindKey(const std::vector<std::string>& lines, size_t header, size_t end, std::string_view key, size_t& at) {
    for (size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (KeyValue(lines[i], k, v) && EqualNoCase(k, key)) {
            at = i;
            return true;
        }
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Example: " -$10 " is trimmed, the sign and "$" are taken off, and 16 is read in base 16, giving
// -16.
bool TryParseIniInteger(std::string_view text, int& value) {
    std::string_view s = TrimView(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    long long v = 0;
    for (char c : s) {
        const int d = base == 16 ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0) return false;
        v = v * base + d;
        // Hexadecimal may fill all 32 bits (0xFFFFFFFF is -1); decimal must fit.
        if (v > (base == 16 ? 0xFFFFFFFFLL : static_cast<long long>(INT_MAX) + 1)) return false;
    }
    if (base == 16) {
        // Hexadecimal wraps to 32 bits: "FFFFFFFF" is 4294967295 as unsigned and -1 as int; a sign
        // is applied after this, so "-0xFFFFFFFF" gives 1.
        v = static_cast<int>(static_cast<unsigned>(v));
    } else if (!negative && v > INT_MAX) {
        return false;
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

IniFile::IniFile(std::string path, LocaleConventions locale) : path_(std::move(path)), locale_(std::move(locale)) {}

namespace {

// The file's bytes split into lines, each without its line end.
void SplitLines(const std::string& data, std::vector<std::string>& lines) {
    // "a\r\nb\n" gives "a" and "b": a final line end adds no empty line, and empty data gives
    // none.
    size_t pos = 0;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        if (nl == std::string::npos) nl = data.size();
        std::string line = data.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = nl + 1;
    }
}

}  // namespace

std::shared_ptr<const IniFile::Lines> IniFile::LoadLines() const {
    // A snapshot answers from what it holds, and an unreadable snapshot keeps answering null
    // without trying the file again.
    if (held_ || heldUnreadable_) return held_;
    std::string data;
    if (!ReadSettingsFile(path_, data)) return nullptr;
    auto lines = std::make_shared<Lines>();
    SplitLines(data, *lines);
    return lines;
}

std::shared_ptr<const IniFile::Lines> IniFile::ReadLines() const {
    auto lines = LoadLines();
    // An unreadable file reads as empty, so every read falls back to its default.
    return lines ? lines : std::make_shared<const Lines>();
}

IniFile::Lines IniFile::LinesForWrite() const {
    const auto lines = LoadLines();
    // A write never starts from lines it could not read, so an unreadable file is left untouched.
    if (!lines) throw WriteError(path_);
    return *lines;
}

// The copy shares the lines through the shared pointer; heldUnreadable_ records a failed reading
// so that LoadLines returns null instead of reading the file again.
IniFile IniFile::Snapshot() const {
    IniFile copy(path_, locale_);
    copy.held_ = LoadLines();
    copy.heldUnreadable_ = !copy.held_;
    return copy;
}

IniFile IniFile::Batch() const {
    IniFile copy = Snapshot();
    copy.batch_ = true;
    return copy;
}

namespace {

std::string LowerKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

// The empty check spares building a lower-case key on every read outside a batch.
const IniFile::Lines* IniFile::EditedSection(const std::string& gSection) const {
    if (edited_.empty()) return nullptr;
    const auto it = edited_.find(LowerKey(gSection));
    return it == edited_.end() ? nullptr : &it->second;
}

IniFile::Lines& IniFile::SectionForEdit(const std::string& gSection, bool create) {
    // A shared empty vector stands for a missing section when create is false; callers only test
    // it for emptiness.
    static Lines none;
    const SectionKey key = LowerKey(gSection);
    if (const auto it = edited_.find(key); it != edited_.end()) return it->second;
    // A batch whose file could not be read refuses every edit.
    if (!held_) throw WriteError(path_);
    size_t header = 0, end = 0;
    // The copy runs from the header through the last body line, so index 0 is always the header.
    if (LocateSection(*held_, gSection, header, end)) {
        return edited_
            .emplace(key, Lines(held_->begin() + static_cast<std::ptrdiff_t>(header),
                                held_->begin() + static_cast<std::ptrdiff_t>(end)))
            .first->second;
    }
    if (!create) return none;
    // A new section's key is recorded so that Materialize appends it, in the order the sections
    // were first written.
    added_.push_back(key);
    return edited_.emplace(key, Lines{"[" + gSection + "]"}).first->second;
}

// Each edited section replaces the first section of its name in one pass; later sections of the
// same name are copied unchanged, and new sections follow at the end.
void IniFile::Materialize() {
    if (edited_.empty()) return;
    const Lines& lines = *held_;
    Lines out;
    out.reserve(lines.size() + 2 * edited_.size());
    size_t i = 0;
    while (i < lines.size()) {
        std::string_view name;
        size_t header = 0, end = 0;
        const Lines* edit = nullptr;
        // Only the first section of a name is the one reads and writes find.
        if (SectionName(lines[i], name) && (edit = EditedSection(std::string(name))) != nullptr &&
            LocateSection(lines, name, header, end) && header == i) {
            out.insert(out.end(), edit->begin(), edit->end());
            i = end;
            continue;
        }
        out.push_back(lines[i++]);
    }
    for (const SectionKey& key : added_) {
        const Lines& edit = edited_.at(key);
        out.insert(out.end(), edit.begin(), edit.end());
    }
    edited_.clear();
    added_.clear();
    // A new held_ makes LocateSection rebuild its index, because indexedLines_ no longer matches.
    held_ = std::make_shared<const Lines>(std::move(out));
}

void IniFile::Commit() {
    if (!pending_) return;
    Materialize();
    // With batch_ cleared, StoreLines writes to disk instead of only holding the lines.
    batch_ = false;
    try {
        StoreLines(*held_);
    } catch (...) {
        // On failure the object stays a batch with pending_ set, and the edits are already in
        // held_, so a later Commit tries again.
        batch_ = true;
        throw;
    }
    batch_ = true;
    pending_ = false;
}

// Every line, the last one included, is written with "\r\n".
void IniFile::StoreLines(const Lines& lines) {
    if (batch_) {
        held_ = std::make_shared<const Lines>(lines);
        heldUnreadable_ = false;
        pending_ = true;
        return;
    }
    std::string data;
    for (const auto& line : lines) {
        data += line;
        data += "\r\n";
    }
    ReplaceSettingsFile(path_, data);
    // An object that was never a snapshot keeps nothing, so its next read goes to the file again.
    if (held_ || heldUnreadable_) {
        held_ = std::make_shared<const Lines>(lines);
        heldUnreadable_ = false;
    }
}

bool IniFile::FindLines(std::string_view section, std::shared_ptr<const Lines>& held, const Lines*& lines,
                        size_t& header, size_t& end) const {
    const std::string gSection = Utf8ToGbk(section);
    // A batch's edit of the section is newer than the held lines, so it answers first.
    if (const Lines* edit = EditedSection(gSection)) {
        lines = edit;
        header = 0;
        end = edit->size();
        return true;
    }
    held = ReadLines();
    lines = held.get();
    return LocateSection(*lines, gSection, header, end);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    std::shared_ptr<const Lines> held;
    const Lines* found = nullptr;
    size_t header = 0, end = 0, at = 0;
    if (!FindLines(section, held, found, header, end) || !FindKey(*found, header, end, Utf8ToGbk(key), at))
        return std::string(def);
    const Lines& lines = *found;
    std::string_view k, v;
    KeyValue(lines[at], k, v);
    // One pair of matching quotes is taken off: 'a' gives a, while a lone quote or "a' stays as it
    // is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    // The value is cut at kMaxValueLength GBK bytes, never inside a double-byte character, before
    // it is converted.
    return GbkToUtf8(GbkPrefix(v, kMaxValueLength));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    int v = 0;
    // Both a missing key (empty text) and text that is not an integer give def.
    return TryParseIniInteger(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // def is passed on as 1 or 0, so a missing or unparsable value gives it back; "2" reads as
    // true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
    const std::string text = ReadString(section, key, "");
    double v = 0;
    if (TryStrToFloat(text, v, locale_)) return v;
    LocaleConventions dot = locale_;
    dot.decimalSeparator = '.';
    if (TryStrToFloat(text, v, dot)) return v;
    return def;
}

DateTime IniFile::ReadDateTime(std::string_view section, std::string_view key, DateTime def) const {
    DateTime v = 0;
    return TryStrToDateTime(ReadString(section, key, ""), v, locale_) ? v : def;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string gSection = Utf8ToGbk(section), gKey = Utf8ToGbk(key);
    std::string line = gKey + "=" + Utf8ToGbk(value);
    if (batch_) {
        Lines& lines = SectionForEdit(gSection, true);
        size_t at = 0;
        // An edited section starts with its header, so the search covers the whole copy.
        if (FindKey(lines, 0, lines.size(), gKey, at)) {
            if (lines[at] == line) return;  // the same line: nothing for Commit to write
            lines[at] = std::move(line);
        } else {
            size_t pos = lines.size();
            while (pos > 1 && TrimView(lines[pos - 1]).empty()) --pos;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
        }
        pending_ = true;
        return;
    }
    Lines lines = LinesForWrite();
    size_t header = 0, end = 0, at = 0;
    // A new section goes at the end of the file with no blank line before it.
    if (!FindSection(lines, gSection, header, end)) {
        lines.push_back("[" + gSection + "]");
        lines.push_back(line);
    } else if (FindKey(lines, header, end, gKey, at)) {
        if (lines[at] == line) return;  // the same line: the file is left as it is, as in a batch
        lines[at] = line;
    } else {
        // After the section's last non-blank line.
        size_t pos = end;
        while (pos > header + 1 && TrimView(lines[pos - 1]).empty()) --pos;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), line);
    }
    StoreLines(lines);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
    WriteString(section, key, FloatToStr(value, locale_));
}

void IniFile::WriteDateTime(std::string_view section, std::string_view key, DateTime value) {
    WriteString(section, key, DateTimeToStr(value, locale_));
}

bool IniFile::SectionExists(std::string_view section) const {
    std::shared_ptr<const Lines> held;
    const Lines* lines = nullptr;
    size_t header = 0, end = 0;
    return FindLines(section, held, lines, header, end);
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    std::shared_ptr<const Lines> held;
    const Lines* lines = nullptr;
    size_t header = 0, end = 0, at = 0;
    return FindLines(section, held, lines, header, end) && FindKey(*lines, header, end, Utf8ToGbk(key), at);
}

void IniFile::EraseSection(std::string_view section) {
    // Rare in a batch: the edits go into the lines first, then the section.
    if (batch_ && held_) Materialize();
    Lines lines = LinesForWrite();
    size_t header = 0, end = 0;
    if (!FindSection(lines, Utf8ToGbk(section), header, end)) return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.begin() + static_cast<std::ptrdiff_t>(end));
    StoreLines(lines);
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (batch_) {
        // A missing section is not created just to delete nothing.
        Lines& lines = SectionForEdit(Utf8ToGbk(section), false);
        size_t at = 0;
        if (lines.empty() || !FindKey(lines, 0, lines.size(), Utf8ToGbk(key), at)) return;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        pending_ = true;
        return;
    }
    Lines lines = LinesForWrite();
    size_t header = 0, end = 0, at = 0;
    if (!FindSection(lines, Utf8ToGbk(section), header, end) || !FindKey(lines, header, end, Utf8ToGbk(key), at))
        return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    StoreLines(lines);
}

std::vector<std::string> IniFile::ReadSections() const {
    std::vector<std::string> out;
    // Added sections and the file order exist only after merging, so the edits are merged first.
    if (!edited_.empty()) const_cast<IniFile*>(this)->Materialize();  // what it holds stays the same
    const auto held = ReadLines();
    for (const auto& line : *held) {
        std::string_view name;
        if (SectionName(line, name)) out.push_back(GbkToUtf8(name));
    }
    return out;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> out;
    std::shared_ptr<const Lines> held;
    const Lines* found = nullptr;
    size_t header = 0, end = 0;
    if (!FindLines(section, held, found, header, end)) return out;
    const Lines& lines = *found;
    // Keys come in file order, duplicates included.
    for (size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (KeyValue(lines[i], k, v)) out.push_back(GbkToUtf8(k));
    }
    return out;
}

struct IniFile::SectionIndex {
    // The first section of each name, as a search from the top finds it.
    std::unordered_map<std::string, std::pair<size_t, size_t>> ranges;

    static std::string Key(std::string_view name) {
        std::string key(name);
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return key;
    }

    // The loop runs one step past the last line to close the last section; try_emplace keeps the
    // first range of a name. Example: "[a]", "x=1", "[A]", "[b]" gives a as (0, 2) and b as (3,
    // 4).
    explicit SectionIndex(const std::vector<std::string>& lines) {
        std::string current;
        size_t header = 0;
        bool open = false;
        for (size_t i = 0; i <= lines.size(); ++i) {
            std::string_view name;
            if (i < lines.size() && !SectionName(lines[i], name)) continue;
            if (open) ranges.try_emplace(current, header, i);
            if (i == lines.size()) break;
            current = Key(name);
            header = i;
            open = true;
        }
    }
};

// The file's lines are searched from the top; a snapshot's held lines through
// their index.
bool IniFile::LocateSection(const std::vector<std::string>& lines, std::string_view section, size_t& header,
                            size_t& end) const {
    // Lines other than held_ itself, such as an edited copy or a write's copy, are scanned from
    // the top.
    if (!held_ || &lines != held_.get()) return FindSection(lines, section, header, end);
    // The index belongs to one held_; after a write or a merge replaces held_, it is built anew.
    if (indexedLines_ != held_) {
        index_ = std::make_shared<const SectionIndex>(lines);
        indexedLines_ = held_;
    }
    const auto it = index_->ranges.find(SectionIndex::Key(section));
    if (it == index_->ranges.end()) return false;
    header = it->second.first;
    end = it->second.second;
    return true;
}

}  // namespace volten
