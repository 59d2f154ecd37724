/*
 * Byte lengths of one character in UTF-8 or GBK, and a GBK prefix cut that never splits a two-byte
 * character.
 */
#include "config/Gbk.h"

#include "config/GbkUnits.h"

namespace volten {

// Expects a non-empty s.
std::size_t Utf8UnitLength(std::string_view s) {
    const auto c = static_cast<unsigned char>(s[0]);
    // A stray continuation byte (0x80 to 0xBF) counts as 1. For E4 B8 followed by 'A', the answer
    // is 2.
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Never skip past a byte that cannot continue the sequence.
    for (std::size_t i = 1; i < n; ++i) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
    }
    return n;
}

std::size_t GbkUnitLength(std::string_view s) {
    const auto c = static_cast<unsigned char>(s[0]);
    // The second byte itself is not checked.
    return (c >= 0x81 && c <= 0xFE && s.size() >= 2) ? 2 : 1;
}

std::string_view GbkPrefix(std::string_view gbk, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < gbk.size()) {
        const std::size_t n = GbkUnitLength(gbk.substr(i));
        // With maxBytes 3, "a" followed by two two-byte characters keeps 3 bytes.
        if (i + n > maxBytes) break;
        i += n;
    }
    return gbk.substr(0, i);
}

}  // namespace volten
