#pragma once
// HTTP/1.0 on the wire, for the fetches the tray program makes itself over a
// plain socket: which addresses it takes, the request it sends and how it
// reads the reply. Plain C++; the socket and the event loop are the caller's.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace volten {

// An http address split for the socket: host without brackets, port, and the
// request target (path and query, never empty).
struct HttpTarget {
    std::string host;
    std::uint16_t port = 80;
    std::string hostHeader;  // as the Host header carries it: "[::1]:8080", "example.com"
    std::string path;
    bool numericHost = false;  // an IPv4 or IPv6 literal: nothing to look up
};

// The target of a plain http address; nothing for any other scheme and for an
// address of a form the fetcher program should judge instead (user names,
// spaces, control or non-ASCII characters, an odd host or port).
std::optional<HttpTarget> ParseHttpTarget(std::string_view url);

// The GET request: HTTP/1.0, "Accept: */*", no cache, the user-agent.
std::string HttpRequestText(const HttpTarget& target, const std::string& userAgent);

// Reads one reply as its bytes arrive. The body of any status is the body;
// it ends where Content-Length says, with the last chunk of a chunked body, or
// when the server closes the connection. A reply with a status line of another
// form, a header block over 64 KiB, a body over maxBody bytes, or a connection
// closed before the body's end fails.
class HttpReplyReader {
public:
    enum class State { More, Done, Failed };
    explicit HttpReplyReader(std::size_t maxBody) : maxBody_(maxBody) {}
    // The next bytes read from the connection.
    State Feed(std::string_view bytes);
    // The server closed the connection.
    State Close();
    State Current() const { return state_; }
    // The body so far; whole once Done.
    const std::string& Body() const { return body_; }

private:
    State Fail();
    State ReadHeader();
    State ReadBody(std::string_view bytes);
    State ReadChunks();

    std::size_t maxBody_;
    State state_ = State::More;
    bool inHeader_ = true;
    std::string pending_;  // header bytes, or chunked bytes not yet decoded
    std::string body_;
    std::optional<std::size_t> length_;  // Content-Length
    bool chunked_ = false;
    std::size_t chunkLeft_ = 0;  // bytes of the current chunk still to come
    enum class Chunk { Size, Data, DataEnd, Trailer } chunk_ = Chunk::Size;
};

}  // namespace volten
