// GBK text both ways: decoding gives valid UTF-8, what one direction gives
// survives the way there and back, and a byte-bounded prefix never splits a
// double-byte character.
#include "FuzzFile.h"
#include "config/Gbk.h"

using namespace volten;
using volten::fuzz::Check;

namespace {

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80             ? 1
                              : (c & 0xE0) == 0xC0 ? 2
                              : (c & 0xF0) == 0xE0 ? 3
                              : (c & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        if (n == 2 && c < 0xC2) return false;  // overlong
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = fuzz::AsText(data, size);

    // The input as GBK bytes from a file.
    const std::string fromGbk = GbkToUtf8(in);
    Check(ValidUtf8(fromGbk), "GBK text decodes to valid UTF-8");
    Check(GbkToUtf8(Utf8ToGbk(fromGbk)) == fromGbk, "decoded GBK text survives a way back and forth");

    // The input as the program's UTF-8 text going to a file.
    const std::string toGbk = Utf8ToGbk(in);
    Check(Utf8ToGbk(GbkToUtf8(toGbk)) == toGbk, "encoded text survives a way back and forth");
    if (ValidUtf8(in) && in.find('?') == std::string_view::npos) {
        const std::string back = GbkToUtf8(toGbk);
        // Only characters GBK cannot hold may change, each into one "?".
        Check(back.size() <= in.size(), "a round trip never grows valid text");
    }

    // Prefixes of valid GBK at a few byte bounds taken from the input.
    const std::string decodedAll = GbkToUtf8(toGbk);
    for (std::size_t i = 0; i < 8 && i < size; ++i) {
        const std::size_t bound = data[i] % (toGbk.size() + 2);
        const std::string_view prefix = GbkPrefix(toGbk, bound);
        Check(prefix.size() <= bound, "a prefix keeps to its bound");
        Check(toGbk.compare(0, prefix.size(), prefix) == 0, "a prefix is the text's start");
        Check(prefix.size() + 1 >= std::min(bound, toGbk.size()), "a prefix is the longest that fits");
        const std::string decoded = GbkToUtf8(prefix);
        Check(decodedAll.compare(0, decoded.size(), decoded) == 0, "a prefix decodes to the start of the text");
    }
    return 0;
}
