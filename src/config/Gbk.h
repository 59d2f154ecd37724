#pragma once
// Code page 936 (GBK) at the edge of the program: files are GBK, the program
// is UTF-8 inside.
#include <cstddef>
#include <string>
#include <string_view>

namespace volten {

// Characters GBK cannot hold become "?".
std::string Utf8ToGbk(std::string_view utf8);
// Bytes that are not valid GBK become "?".
std::string GbkToUtf8(std::string_view gbk);
// The longest prefix of GBK text of at most maxBytes bytes that does not end in
// the middle of a double-byte character.
std::string_view GbkPrefix(std::string_view gbk, std::size_t maxBytes);

}  // namespace volten
