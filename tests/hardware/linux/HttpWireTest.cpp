// The program's own HTTP/1.0: which addresses it fetches itself, the request
// it sends, and how replies read, whole or in the pieces a socket hands over.
#include <gtest/gtest.h>

#include <algorithm>

#include "hardware/linux/HttpWire.h"

namespace volten {
namespace {

// Each row is a URL that ParseHttpTarget must accept, with the parts it should give. The scheme
// matches in any case. host drops IPv6 brackets, while hostHeader keeps them and any port other
// than 80. The path defaults to "/" and keeps a query but drops a fragment. numericHost is set
// only for literal addresses.
TEST(HttpWire, AddressesOfThePlainFormAreSplitTheRestAreLeftToTheFetcher) {
    const struct {
        const char* url;
        const char* host;
        int port;
        const char* hostHeader;
        const char* path;
        bool numeric;
    } taken[] = {
        {"http://www.example.com/AD/list.txt", "www.example.com", 80, "www.example.com", "/AD/list.txt", false},
        {"HTTP://127.0.0.1:8080/update.txt", "127.0.0.1", 8080, "127.0.0.1:8080", "/update.txt", true},
        {"http://[::1]:81/a?b=1#frag", "::1", 81, "[::1]:81", "/a?b=1", true},
        {"http://localhost:80", "localhost", 80, "localhost", "/", false},
        {"http://host?x", "host", 80, "host", "/?x", false},
    };
    // ASSERT_TRUE ends this row before t is dereferenced, and streaming c.url names the row that
    // failed.
    for (const auto& c : taken) {
        const auto t = ParseHttpTarget(c.url);
        ASSERT_TRUE(t) << c.url;
        EXPECT_EQ(t->host, c.host) << c.url;
        EXPECT_EQ(t->port, c.port) << c.url;
        EXPECT_EQ(t->hostHeader, c.hostHeader) << c.url;
        EXPECT_EQ(t->path, c.path) << c.url;
        EXPECT_EQ(t->numericHost, c.numeric) << c.url;
    }
    // Refused: other schemes, user info, spaces or CR LF in the host or path, ports 0, 65536 or
    // empty, an empty host, bad brackets, a non-ASCII host, dot segments and a backslash in the
    // authority.
    for (const char* url : {"https://example.com/", "ftp://example.com/", "http://user:pw@example.com/",
                            "http://example.com/a b", "http://example.com/a\r\nX-Injected: 1", "http://exa mple.com/",
                            "http://example.com:0/", "http://example.com:65536/", "http://example.com:/",
                            "http:///AD/list.txt", "http://[::1/", "http://[nonsense]/", "http://ex\xe4mple.com/",
                            "http://example.com/a/../b", "http://example.com/./b", "http://example.com\\@evil/"})
        EXPECT_FALSE(ParseHttpTarget(url)) << url;
}

TEST(HttpWire, TheRequestIsAnHttp10GetAcceptingAnythingFromNoCache) {
    // The expected text fixes the header order and CRLF line ends; the empty line ends the header
    // block. Host repeats the port as the URL gave it, and the parse result is dereferenced
    // because this URL's form is accepted above.
    EXPECT_EQ(HttpRequestText(*ParseHttpTarget("http://127.0.0.1:8080/AD/list.txt"), "Volten/1.0 (20081203)"),
              "GET /AD/list.txt HTTP/1.0\r\nHost: 127.0.0.1:8080\r\nUser-Agent: Volten/1.0 (20081203)\r\n"
              "Accept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n\r\n");
}

// What a reply ends as once the connection closes after it; the body when Done.
struct Outcome {
    HttpReplyReader::State state;
    std::string body;
};

// Feeds the reply in pieces of `piece` bytes (0: whole), then closes the connection.
Outcome Read(const std::string& reply, std::size_t limit, std::size_t piece) {
    // limit is the body cap in bytes. With 1024 below, a body of 1024 bytes is Done and one of
    // 2000 is Failed, so the cap is inclusive.
    HttpReplyReader r(limit);
    // Piece 0 feeds the whole reply at once. With piece 7, a 40-byte reply goes in as 7, 7, 7, 7,
    // 7 and 5 bytes, because substr clips the last piece.
    const std::size_t step = piece ? piece : std::max<std::size_t>(reply.size(), 1);
    // Feeding stops once the reader leaves More, so bytes after Done or Failed are never offered,
    // as a caller that stops reading would do.
    for (std::size_t at = 0; at < reply.size() && r.Current() == HttpReplyReader::State::More; at += step)
        r.Feed(std::string_view(reply).substr(at, step));
    // Close is asked only while the reader still wants bytes. Replies framed by the close become
    // Done here, and replies cut short become Failed.
    const auto state = r.Current() == HttpReplyReader::State::More ? r.Close() : r.Current();
    // Body is taken in every state; every failing case expects it empty.
    return {state, r.Body()};
}

// Each case is read whole, one byte at a time and in 7-byte pieces. This puts a split inside the
// status line, the headers, the chunk sizes and the CRLFs, and all three readings must end alike.
TEST(HttpWire, RepliesReadTheSameWholeAndInPiecesAndEndWhereTheirFramingSays) {
    using S = HttpReplyReader::State;
    // 2000 bytes is past the 1024 limit that Read gets below. The chunked case declares it as 7d0,
    // which is 2000 in hexadecimal.
    const std::string big(2000, 'x');
    // Content-Length matches in any case with spaces trimmed. Chunk extensions and trailers are
    // skipped, and chunked framing wins over a length. A 100 reply is passed over to the next
    // reply, while 101, duplicate lengths or any bad number fail.
    const struct {
        const char* what;
        std::string reply;
        S state;
        std::string body;
    } cases[] = {
        {"length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", S::Done, "hello"},
        {"bytes past the length", "HTTP/1.1 200 OK\r\ncontent-length:  3 \r\n\r\nabcdef", S::Done, "abc"},
        {"to the close", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n20081204", S::Done, "20081204"},
        {"bare line feeds", "HTTP/1.0 200 OK\nServer: x\n\nbody\r\n", S::Done, "body\r\n"},
        {"any status", "HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\n404", S::Done, "404"},
        {"no reason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", S::Done, "ok"},
        {"interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", S::Done,
         "ok"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nVolte\r\n1\r\nn\r\n0\r\nX: y\r\n\r\n",
         S::Done, "Volten"},
        {"chunked wins over a length", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
         S::Done, "ab"},
        {"empty", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", S::Done, ""},
        {"no content", "HTTP/1.0 204 No Content\r\n\r\n", S::Done, ""},
        {"at the limit", "HTTP/1.0 200 OK\r\n\r\n" + std::string(1024, 'x'), S::Done, std::string(1024, 'x')},
        {"over the limit, to the close", "HTTP/1.0 200 OK\r\n\r\n" + big, S::Failed, ""},
        {"over the limit, by its length", "HTTP/1.0 200 OK\r\nContent-Length: 2000\r\n\r\n" + big, S::Failed, ""},
        {"over the limit, chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7d0\r\n" + big + "\r\n0\r\n\r\n",
         S::Failed, ""},
        {"closed before its length", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhello", S::Failed, ""},
        {"closed before the last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n", S::Failed, ""},
        {"closed in the header", "HTTP/1.0 200 OK\r\nContent-Le", S::Failed, ""},
        {"nothing at all", "", S::Failed, ""},
        {"not HTTP", "ICY 200 OK\r\n\r\nmusic", S::Failed, ""},
        {"a status of four digits", "HTTP/1.0 2000 OK\r\n\r\nx", S::Failed, ""},
        {"two lengths", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", S::Failed, ""},
        {"a length not a number", "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\nab", S::Failed, ""},
        {"a chunk size not a number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n",
         S::Failed, ""},
        {"a chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n0\r\n\r\n",
         S::Failed, ""},
        {"a header without end", "HTTP/1.0 200 OK\r\nX: " + std::string(70 * 1024, 'h'), S::Failed, ""},
        {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", S::Failed, ""},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {0, 1, 7}) {
            const Outcome o = Read(c.reply, 1024, piece);
            EXPECT_EQ(o.state, c.state) << c.what << ", pieces of " << piece;
            EXPECT_EQ(o.body, c.body) << c.what << ", pieces of " << piece;
        }
    }
}

// A declared length finishes the reply on its last byte across two Feeds, with no Close needed.
TEST(HttpWire, AReplyWithALengthIsDoneAtItsLastByteWithoutWaitingForTheClose) {
    HttpReplyReader r(1024);
    EXPECT_EQ(r.Feed("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n20"), HttpReplyReader::State::More);
    EXPECT_EQ(r.Feed("08"), HttpReplyReader::State::Done);
    EXPECT_EQ(r.Body(), "2008");
    // Bytes after Done are ignored: the state stays Done and the body stays "2008".
    EXPECT_EQ(r.Feed("more"), HttpReplyReader::State::Done);
    EXPECT_EQ(r.Body(), "2008");
}

}  // namespace
}  // namespace volten
