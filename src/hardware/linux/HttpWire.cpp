/*
 * Turns an http address into a socket target and an HTTP/1.0 GET request, then decodes the reply
 * as it arrives. ParseHttpTarget accepts only a narrow plain form and fills the HttpTarget that
 * HttpRequestText formats. HttpReplyReader takes bytes through Feed and the connection's end
 * through Close. Bytes gather in pending_ until the header block is complete, then go to ReadBody,
 * which either appends up to Content-Length or hands chunked data to the ReadChunks state machine.
 * Every failure goes through Fail, which leaves the reader Failed, so later calls return that
 * state unchanged.
 */
#include "hardware/linux/HttpWire.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace volten {
namespace {

// Bound on buffered header bytes, and on a single unfinished chunk-size or trailer line.
constexpr std::size_t kMaxHeader = 64 * 1024;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// The same rule holds: b must be given in lowercase.
bool EqualNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

// Strips spaces and tabs at both ends and also '\r' at the end, so a value taken from a CRLF line
// loses its carriage return.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// An empty s fails, so an empty host, port or size is rejected here without a separate check.
bool AllOf(std::string_view s, std::string_view set) {
    return !s.empty() && s.find_first_not_of(set) == std::string_view::npos;
}

// A path with "." or ".." segments, which other clients rewrite before sending.
bool HasDotSegment(std::string_view path) {
    // The query is cut off first, so "/?a=/../" passes. Each "/." is then tested: "/a/../b" leaves
    // rest "./b" and "/a/." leaves it empty, both true, while "/.well-known" leaves ".well-known"
    // and is allowed.
    path = path.substr(0, path.find('?'));
    for (std::size_t i = 0; (i = path.find("/.", i)) != std::string_view::npos; ++i) {
        std::string_view rest = path.substr(i + 2);
        if (rest.empty() || rest[0] == '/' || rest == "." || rest.substr(0, 2) == "./") return true;
    }
    return false;
}

}  // namespace

std::optional<HttpTarget> ParseHttpTarget(std::string_view url) {
    if (!StartsWithNoCase(url, "http://")) return std::nullopt;
    // A space, control byte, DEL, non-ASCII byte or backslash anywhere in the address, fragment
    // included, rejects it.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f || c == '\\')
            return std::nullopt;
    std::string_view rest = url.substr(7);
    // The fragment is dropped before splitting, so it never reaches the request.
    rest = rest.substr(0, rest.find('#'));
    // npos is the largest size_t, so the minimum picks whichever of '/' and '?' comes first, or
    // npos when neither does: "a.b:8080?x" gives authority "a.b:8080" and path "?x".
    const std::size_t authorityEnd = std::min(rest.find('/'), rest.find('?'));
    const std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view path = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    HttpTarget t;
    std::string_view port;
    // User info is refused rather than stripped.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    // A bracketed IPv6 literal must parse between the brackets, and anything after ']' other than
    // ":port" fails.
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        t.host = std::string(authority.substr(1, close - 1));
        in6_addr a6;
        if (inet_pton(AF_INET6, t.host.c_str(), &a6) != 1) return std::nullopt;
        t.numericHost = true;
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            port = after.substr(1);
            if (port.empty()) return std::nullopt;
        }
    } else {
        // The first colon splits host from port, so an unbracketed IPv6 literal fails here or at
        // the character check below.
        const std::size_t colon = authority.find(':');
        t.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return std::nullopt;
        }
        if (!AllOf(t.host, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_")) return std::nullopt;
        if (t.host.size() > 253) return std::nullopt;
        in_addr a4;
        // A dotted IPv4 literal needs no lookup; any other host name is left for resolution.
        t.numericHost = inet_pton(AF_INET, t.host.c_str(), &a4) == 1;
    }
    if (!port.empty()) {
        // At most five digits keeps stoul in range; 0 and values such as 99999 are refused.
        if (!AllOf(port, "0123456789") || port.size() > 5) return std::nullopt;
        const unsigned long n = std::stoul(std::string(port));
        if (n == 0 || n > 65535) return std::nullopt;
        t.port = static_cast<std::uint16_t>(n);
    }
    // authority is not empty here, since an empty host fails the character check above. Brackets
    // are put back around an IPv6 host.
    t.hostHeader = authority[0] == '[' ? "[" + t.host + "]" : t.host;
    // Port 80 is left out: "example.com" with port 8080 gives "example.com:8080", with port 80
    // just "example.com".
    if (t.port != 80) t.hostHeader += ":" + std::to_string(t.port);
    // An empty path becomes "/", and a bare query "?q" becomes "/?q".
    t.path = path.empty() ? "/" : path[0] == '?' ? "/" + std::string(path) : std::string(path);
    if (HasDotSegment(t.path)) return std::nullopt;
    return t;
}

// The request line carries the path with its query, and the final blank line ends the header
// block.
std::string HttpRequestText(const HttpTarget& target, const std::string& userAgent) {
    return "GET " + target.path + " HTTP/1.0\r\nHost: " + target.hostHeader + "\r\nUser-Agent: " + userAgent +
           "\r\nAccept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n\r\n";
}

// Clearing body_ means Body() never shows a partial reply after a failure.
HttpReplyReader::State HttpReplyReader::Fail() {
    state_ = State::Failed;
    body_.clear();
    pending_.clear();
    return state_;
}

// Until the header is complete, each call appends to pending_ and the whole buffer is scanned
// again from its start. After that, bytes skip pending_ and go straight to ReadBody.
HttpReplyReader::State HttpReplyReader::Feed(std::string_view bytes) {
    if (state_ != State::More) return state_;
    if (!inHeader_) return ReadBody(bytes);
    pending_.append(bytes);
    return ReadHeader();
}

HttpReplyReader::State HttpReplyReader::ReadHeader() {
    // The header block ends at the first empty line ("\r\n\r\n", or bare "\n"s).
    std::size_t end = std::string::npos, next = 0;
    // Each '\n' is checked for a following '\n' or "\r\n". For "HTTP/1.0 200 OK\r\n\r\nx" the
    // first '\n' is at 16, so end is 17 (the header keeps its last line break) and next is 19,
    // where the body starts. A lone trailing '\r' waits for more bytes.
    for (std::size_t i = pending_.find('\n'); i != std::string::npos; i = pending_.find('\n', i + 1)) {
        const std::size_t j = i + 1;
        if (j < pending_.size() && pending_[j] == '\n') {
            end = j;
            next = j + 1;
            break;
        }
        if (j + 1 < pending_.size() && pending_[j] == '\r' && pending_[j + 1] == '\n') {
            end = j;
            next = j + 2;
            break;
        }
    }
    // With no blank line yet, keep waiting unless more than 64 KiB has gathered.
    if (end == std::string::npos) return pending_.size() > kMaxHeader ? Fail() : State::More;
    if (end > kMaxHeader) return Fail();
    const std::string header = pending_.substr(0, end);
    std::string rest = pending_.substr(next);
    pending_.clear();

    // "HTTP/1.x NNN reason"
    const std::string_view status(header.data(), std::min(header.find('\n'), header.size()));
    if (status.size() < 12 || status.substr(0, 5) != "HTTP/" || !std::isdigit(static_cast<unsigned char>(status[5])) ||
        status[6] != '.' || !std::isdigit(static_cast<unsigned char>(status[7])) || status[8] != ' ' ||
        !AllOf(status.substr(9, 3), "0123456789") || (status.size() > 12 && status[12] != ' ' && status[12] != '\r'))
        return Fail();
    const int code = std::stoi(std::string(status.substr(9, 3)));
    // 101 would hand the connection to another protocol, so it fails.
    if (code == 101) return Fail();
    if (code >= 100 && code < 200) {  // an interim reply: the real one follows
        // The bytes after the interim block are parsed as a fresh header block, and the 64 KiB
        // limit applies to that block alone.
        pending_ = std::move(rest);
        return ReadHeader();
    }
    // Header lines start after the status line; a line without a colon is skipped.
    for (std::size_t at = status.size() + 1; at < header.size();) {
        const std::size_t lineEnd = std::min(header.find('\n', at), header.size());
        const std::string_view line(header.data() + at, lineEnd - at);
        at = lineEnd + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon), value = Trim(line.substr(colon + 1));
        if (EqualNoCase(name, "content-length")) {
            // Up to 15 digits keeps stoull in range. A repeated Content-Length must agree: "5"
            // twice is accepted, "5" and then "6" fails.
            if (!AllOf(value, "0123456789") || value.size() > 15) return Fail();
            const std::size_t n = std::stoull(std::string(value));
            if (length_ && *length_ != n) return Fail();
            length_ = n;
        } else if (EqualNoCase(name, "transfer-encoding")) {
            // Only the last coding decides: "gzip, chunked" is chunked, "chunked, gzip" is not.
            const std::size_t comma = value.rfind(',');
            chunked_ = EqualNoCase(Trim(comma == std::string_view::npos ? value : value.substr(comma + 1)), "chunked");
        }
    }
    inHeader_ = false;
    // 204 and 304 end at the header even when a Content-Length is given.
    if (code == 204 || code == 304) {
        state_ = State::Done;
        return state_;
    }
    // Chunked framing overrides any Content-Length.
    if (chunked_) length_.reset();
    if (length_ && *length_ > maxBody_) return Fail();
    if (length_ && *length_ == 0) {
        state_ = State::Done;
        return state_;
    }
    // Bytes that arrived with the header are the first body bytes.
    return ReadBody(rest);
}

HttpReplyReader::State HttpReplyReader::ReadBody(std::string_view bytes) {
    if (chunked_) {
        pending_.append(bytes);
        return ReadChunks();
    }
    // Bytes past Content-Length are dropped; with no length, the body is every byte until Close.
    if (length_) bytes = bytes.substr(0, *length_ - body_.size());
    if (body_.size() + bytes.size() > maxBody_) return Fail();
    body_.append(bytes);
    // Without a length, state_ stays More, and only Close can finish the reply.
    if (length_ && body_.size() == *length_) state_ = State::Done;
    return state_;
}

HttpReplyReader::State HttpReplyReader::ReadChunks() {
    // Used bytes are erased once at the end. The loop breaks whenever input runs out partway, and
    // the unused tail waits in pending_ for the next Feed.
    std::size_t at = 0;  // bytes of pending_ used up
    for (;;) {
        const std::string_view left = std::string_view(pending_).substr(at);
        if (chunk_ == Chunk::Data) {
            // A 10-byte chunk fed 4 bytes copies 4 and leaves chunkLeft_ at 6 for the next call.
            const std::size_t n = std::min(chunkLeft_, left.size());
            body_.append(left.substr(0, n));
            at += n;
            chunkLeft_ -= n;
            if (chunkLeft_ > 0) break;
            chunk_ = Chunk::DataEnd;
            continue;
        }
        if (chunk_ == Chunk::DataEnd) {
            // An LF or CRLF must follow each chunk's data; a lone '\r' at the end waits for its
            // '\n'.
            if (left.empty()) break;
            if (left[0] == '\n') {
                at += 1;
            } else if (left[0] == '\r') {
                if (left.size() < 2) break;
                if (left[1] != '\n') return Fail();
                at += 2;
            } else {
                return Fail();
            }
            chunk_ = Chunk::Size;
            continue;
        }
        // A size line or a trailer line.
        const std::size_t nl = left.find('\n');
        if (nl == std::string_view::npos) {
            // A size or trailer line still without a newline after 64 KiB fails.
            if (left.size() > kMaxHeader) return Fail();
            break;
        }
        std::string_view line = left.substr(0, nl);
        at += nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (chunk_ == Chunk::Trailer) {
            // The empty line after any trailers ends the reply. Trailer fields are not read, and
            // bytes after that line are discarded.
            if (line.empty()) {
                pending_.clear();
                state_ = State::Done;
                return state_;
            }
            continue;
        }
        // Chunk extensions after ';' are ignored: "1a;x=y" gives 26. At most 15 hex digits keeps
        // stoull in range.
        const std::string_view size = Trim(line.substr(0, line.find(';')));
        if (!AllOf(size, "0123456789abcdefABCDEF") || size.size() > 15) return Fail();
        chunkLeft_ = std::stoull(std::string(size), nullptr, 16);
        if (chunkLeft_ == 0) {
            chunk_ = Chunk::Trailer;
            continue;
        }
        // The body limit is checked against each chunk's declared size before its data arrives.
        if (body_.size() + chunkLeft_ > maxBody_) return Fail();
        chunk_ = Chunk::Data;
    }
    pending_.erase(0, at);
    return state_;
}

HttpReplyReader::State HttpReplyReader::Close() {
    if (state_ != State::More) return state_;
    // Only a body that runs to the connection's end is whole at the close.
    if (inHeader_ || chunked_ || length_) return Fail();
    state_ = State::Done;
    return state_;
}

}  // namespace volten
