#pragma once
// The rules of the notice line and the update check that need no network: the
// server's paths, the notice list's form, the rotation, the version number and
// which addresses may be opened.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace volten {

inline constexpr const char* kNoticeListPath = "/AD/list.txt";
inline constexpr const char* kUpdatePath = "/update.txt";
// The first line of a notice list, exactly.
inline constexpr const char* kNoticeListHeader = "Volten AD List";
// The number of this version; a greater number on the server is a newer one.
inline constexpr std::int32_t kVersionNumber = 20081203;
// What is read of each file at most; a larger reply is a failed fetch.
inline constexpr std::size_t kNoticeListMaxBytes = 64 * 1024;
inline constexpr std::size_t kUpdateFileMaxBytes = 1024;

inline constexpr const char* kUpdateCaption = "版本更新";
inline constexpr const char* kUpToDateText = "您当前使用的软件已经是最新版本！";
inline constexpr const char* kNewerVersionText = "发现软件的更新版本，现在马上下载升级吗？";
inline constexpr const char* kNetworkErrorText = "网络连接错误！请确保计算机已经连接互联网！";

// A path on the product web server (its address with or without a final "/").
std::string ServerUrl(const std::string& server, const std::string& path);

// Text as a list of lines: a line ends at CR LF, LF or CR; a final line break
// does not add an empty line.
std::vector<std::string> SplitLines(const std::string& text);
// The notices of a list (UTF-8 text): the lines after the header, or nothing
// when the first line is not the header exactly (letter case included).
std::optional<std::vector<std::string>> NoticeLines(const std::string& text);

// The index shown after shownLast in a list of count lines: the next one, or
// the first after the last. Indexes beyond the list stand for an empty line.
int NextNoticeIndex(int shownLast, int count);

struct Notice {
    std::string caption;  // the text before the first "=", empty without one
    std::string address;  // the text after the first "=", the whole line without one
};
Notice SplitNotice(const std::string& line);

// The body as a 32-bit decimal integer (leading blanks and a sign allowed,
// nothing after the digits); nothing when it is not one.
std::optional<std::int32_t> ParseVersionNumber(const std::string& body);

// Whether an address from the network may be opened: an http:// or https://
// address with a host, without blanks or control characters. Anything else (a
// file, a program, a script address) is never opened.
bool IsWebAddress(const std::string& address);

}  // namespace volten
