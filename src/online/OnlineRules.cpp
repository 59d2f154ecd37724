/*
 * Rules with no network or state: building server addresses, splitting text into lines,
 * recognising a notice list, stepping the rotation index, splitting a notice into caption and
 * address, parsing the version number, and vetting an address before it is opened.
 */
#include "online/OnlineRules.h"

#include <cctype>
#include <limits>

namespace volten {

std::string ServerUrl(const std::string& server, const std::string& path) {
    std::string s = server;
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s + path;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // CR LF counts as one break, and a lone CR ends a line too: "a\r\n\nb" gives "a", "", "b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    // Empty text gives no lines, and an unterminated last line is kept.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::optional<std::vector<std::string>> NoticeLines(const std::string& text) {
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty() || lines.front() != kNoticeListHeader) return std::nullopt;
    lines.erase(lines.begin());
    return lines;
}

int NextNoticeIndex(int shownLast, int count) {
    // The last index wraps to 0. With count 0, shownLast -1 also gives 0.
    if (count - 1 == shownLast) return 0;
    // A list without notices counts on past its end (every line empty); kept in range.
    return shownLast == std::numeric_limits<int>::max() ? count : shownLast + 1;
}

Notice SplitNotice(const std::string& line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return {"", line};
    // The split is at the first "=", so an address may itself contain "=".
    return {line.substr(0, eq), line.substr(eq + 1)};
}

std::optional<std::int32_t> ParseVersionNumber(const std::string& body) {
    std::size_t i = 0;
    while (i < body.size() && body[i] == ' ') ++i;
    bool negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative = body[i++] == '-';
    // An empty body, one of only blanks or a lone sign gives nothing.
    if (i == body.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < body.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(body[i]);
        if (!std::isdigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is INT32_MAX + 1 so that "-2147483648" parses; checking inside the loop keeps
        // long digit strings from overflowing the int64.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    // A positive 2147483648 passes the loop and is refused here.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool IsWebAddress(const std::string& address) {
    std::string scheme;
    const std::size_t colon = address.find("://");
    if (colon == std::string::npos) return false;
    for (std::size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(address[i])));
    if (scheme != "http" && scheme != "https") return false;
    const std::size_t host = colon + 3;
    if (host >= address.size() || address[host] == '/') return false;
    // Any byte up to space, or DEL, anywhere in the address refuses it; bytes from 0x80 upward
    // pass.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace volten
