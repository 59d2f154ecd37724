// Code page 936 through the system's own table, always by number: the
// process's ANSI code page may be any other.
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

#include "config/Gbk.h"
#include "config/GbkUnits.h"

namespace volten {
namespace {

constexpr UINT kGbk = 936;
constexpr std::uint16_t kNone = 0;  // no character (U+0000 and GBK 0x00 map to themselves, outside the tables)

// Both directions of code page 936, read once from the system: per-call
// conversions would have to guess where an invalid byte sequence ends, which
// the tables answer exactly.
struct Tables {
    // Single bytes 0x80-0xFF, and the pairs from lead bytes 0x81-0xFE, to UTF-16.
    std::array<std::uint16_t, 128> single{};
    std::array<std::uint16_t, 126 * 256> pair{};
    // Every UTF-16 code unit outside the surrogates to its GBK code: one byte
    // (< 0x100) or lead byte * 256 + trail byte; kNone when 936 has none.
    std::array<std::uint16_t, 0x10000> reverse{};

    Tables() {
        for (int b = 0x80; b <= 0xFF; ++b) single[b - 0x80] = Decode(static_cast<char>(b), 0, 1);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                pair[(lead - 0x81) * 256 + trail] = Decode(static_cast<char>(lead), static_cast<char>(trail), 2);
        for (unsigned u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const wchar_t w = static_cast<wchar_t>(u);
            char out[4];
            BOOL usedDefault = FALSE;
            const int n =
                WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, &w, 1, out, sizeof out, nullptr, &usedDefault);
            if (usedDefault || n < 1 || n > 2) continue;
            const auto b0 = static_cast<unsigned char>(out[0]);
            const std::uint16_t code =
                n == 1 ? b0 : static_cast<std::uint16_t>(b0 * 256 + static_cast<unsigned char>(out[1]));
            // Only a code that reads back as this character: a best fit is no round trip.
            const std::uint16_t back =
                n == 1
                    ? (b0 < 0x80 ? b0 : single[b0 - 0x80])
                    : (b0 >= 0x81 && b0 <= 0xFE ? pair[(b0 - 0x81) * 256 + static_cast<unsigned char>(out[1])] : kNone);
            if (back == u) reverse[u] = code;
        }
    }

    static std::uint16_t Decode(char b0, char b1, int n) {
        const char in[2] = {b0, b1};
        wchar_t out[2];
        const int got = MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, in, n, out, 2);
        return got == 1 ? static_cast<std::uint16_t>(out[0]) : kNone;
    }
};

const Tables& Table() {
    static const auto tables = std::make_unique<const Tables>();
    return *tables;
}

void AppendUtf8(std::string& out, unsigned u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// The code point of a well-formed UTF-8 sequence of n bytes (no overlong
// form, no surrogate, at most U+10FFFF); -1 for anything else.
long DecodeUtf8(std::string_view s, std::size_t n) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    switch (n) {
        case 1:
            return b(0) < 0x80 ? b(0) : -1;
        case 2: {
            const long u = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
            return u >= 0x80 ? u : -1;
        }
        case 3: {
            const long u = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
            return u >= 0x800 && (u < 0xD800 || u > 0xDFFF) ? u : -1;
        }
        case 4: {
            if (b(0) > 0xF4) return -1;
            const long u = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
            return u >= 0x10000 && u <= 0x10FFFF ? u : -1;
        }
    }
    return -1;
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
    const Tables& t = Table();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = Utf8UnitLength(utf8.substr(i));
        const long u = DecodeUtf8(utf8.substr(i), n);
        i += n;
        // Beyond the first plane 936 holds nothing.
        const std::uint16_t code = u < 0         ? kNone
                                   : u < 0x80    ? static_cast<std::uint16_t>(u)
                                   : u < 0x10000 ? t.reverse[u]
                                                 : kNone;
        if (code == kNone && u != 0) {
            out += '?';
        } else if (code < 0x100) {
            out += static_cast<char>(code);
        } else {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
    }
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    const Tables& t = Table();
    std::string out;
    out.reserve(gbk.size() * 3 / 2);
    for (std::size_t i = 0; i < gbk.size();) {
        const std::size_t n = GbkUnitLength(gbk.substr(i));
        const auto b0 = static_cast<unsigned char>(gbk[i]);
        unsigned u;
        if (n == 2) {
            u = t.pair[(b0 - 0x81) * 256 + static_cast<unsigned char>(gbk[i + 1])];
        } else {
            u = b0 < 0x80 ? b0 : t.single[b0 - 0x80];
        }
        i += n;
        if (u == kNone && b0 != 0) {
            out += '?';
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace volten
