// The notice list over any reply, as the notice line reads it: GBK text, the
// header line, then one caption=address per line; the rotation stays in the
// list and only web addresses are ever opened.
#include <algorithm>

#include "FuzzFile.h"
#include "config/Gbk.h"
#include "online/OnlineRules.h"

using namespace volten;
using volten::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = GbkToUtf8(fuzz::AsText(data, size));
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines)
        Check(line.find_first_of("\r\n") == std::string::npos, "a line holds no line break");

    const auto notices = NoticeLines(text);
    if (!notices) {
        Check(lines.empty() || lines.front() != kNoticeListHeader, "a list with its header is read");
        return 0;
    }
    Check(notices->size() + 1 == lines.size(), "the notices are the lines after the header");
    const int count = static_cast<int>(notices->size());

    // Two rounds of the rotation from before the first notice.
    int shown = -1;
    for (int step = 0; step < 2 * count + 2; ++step) {
        const int next = NextNoticeIndex(shown, count);
        if (count > 0) Check(next >= 0 && next < count, "the rotation stays in the list");
        if (count > 0 && shown >= 0) Check(next == (shown + 1) % count, "the rotation takes the next notice");
        shown = next;
    }

    for (const std::string& line : *notices) {
        const Notice notice = SplitNotice(line);
        const bool split = line.find('=') != std::string::npos;
        Check((split ? notice.caption + "=" + notice.address : notice.address) == line,
              "a notice is its caption and address");
        Check(notice.caption.find('=') == std::string::npos, "the caption ends at the first =");
        if (!IsWebAddress(notice.address)) continue;
        std::string scheme = notice.address.substr(0, notice.address.find("://"));
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        Check(scheme == "http" || scheme == "https", "only http and https addresses open");
        Check(std::none_of(notice.address.begin(), notice.address.end(),
                           [](unsigned char c) { return c <= ' ' || c == 0x7f; }),
              "an address that opens has no blank or control character");
    }
    return 0;
}
