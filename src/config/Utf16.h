#pragma once
// UTF-8 text and paths to and from the UTF-16 of the Windows calls (Windows
// build only). Every file name goes through these: a narrow ("ANSI") call
// would read it in the process's code page and lose what that page lacks.
#include <string>
#include <string_view>

namespace volten {

std::wstring Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::wstring_view utf16);
// A UTF-8 path for the wide file calls, with "/" as "\".
std::wstring WidePath(std::string_view utf8);

}  // namespace volten
