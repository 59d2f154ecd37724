#pragma once
// How many bytes one character takes at the start of a text, as the
// conversions skip them: what cannot be converted becomes one "?" in place of
// that many bytes.
#include <cstddef>
#include <string_view>

namespace volten {

// UTF-8: the length its lead byte gives, cut short at the first byte that
// cannot continue it; a stray continuation byte counts alone. s is not empty.
std::size_t Utf8UnitLength(std::string_view s);
// GBK: two bytes from a lead byte (0x81-0xFE) with a byte after it, else one.
// s is not empty.
std::size_t GbkUnitLength(std::string_view s);

}  // namespace volten
