// HTTP replies and addresses from anywhere: a reply reads the same whole and
// in any pieces, a body is never over the limit nor kept on a failure, and an
// address taken for the program's own fetch cannot add a line to its request.
#include <algorithm>

#include "FuzzFile.h"
#include "hardware/linux/HttpWire.h"

using namespace volten;
using volten::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first byte: the limit; the second: how the rest is cut into pieces.
    const std::size_t limit = 16u * data[0];
    const unsigned cut = data[1];
    const std::string_view reply = fuzz::AsText(data + 2, size - 2);

    HttpReplyReader whole(limit);
    whole.Feed(reply);
    if (whole.Current() == HttpReplyReader::State::More) whole.Close();

    HttpReplyReader pieces(limit);
    std::size_t step = 1 + cut % 7;
    for (std::size_t at = 0; at < reply.size() && pieces.Current() == HttpReplyReader::State::More;) {
        const std::size_t n = std::min(step, reply.size() - at);
        pieces.Feed(reply.substr(at, n));
        at += n;
        step = 1 + (step * 5 + cut) % 13;
    }
    if (pieces.Current() == HttpReplyReader::State::More) pieces.Close();

    Check(whole.Current() == pieces.Current(), "a reply ends the same whole and in pieces");
    Check(whole.Body() == pieces.Body(), "a reply's body is the same whole and in pieces");
    Check(whole.Body().size() <= limit, "a body is never over the limit");
    Check(whole.Current() != HttpReplyReader::State::Failed || whole.Body().empty(), "a failed reply keeps nothing");

    if (const auto target = ParseHttpTarget(reply)) {
        const std::string request = HttpRequestText(*target, "Volten/1.0 (20081203)");
        std::size_t lines = 0;
        for (std::size_t i = request.find("\r\n"); i != std::string::npos; i = request.find("\r\n", i + 2)) ++lines;
        Check(lines == 7, "the request has its own seven lines and no more");
        Check(std::none_of(request.begin(), request.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n'; }),
              "the request holds no other control character");
        for (std::size_t i = 0; i < request.size(); ++i)
            if (request[i] == '\r' || request[i] == '\n')
                Check(request[i] == '\r' ? i + 1 < request.size() && request[i + 1] == '\n' : i > 0 && request[i - 1] == '\r',
                      "CR and LF come only as a line's end");
    }
    return 0;
}
