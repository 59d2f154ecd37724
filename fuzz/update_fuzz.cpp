// The update file over any reply: its number reads as a plain 32-bit decimal or
// not at all, and the check offers the download exactly when it is greater
// than this version's, whichever check asked.
#include <cerrno>
#include <cstdlib>

#include "FuzzFile.h"
#include "config/IniFile.h"
#include "core/VirtualTime.h"
#include "hardware/Platform.h"
#include "online/OnlineRules.h"
#include "online/UpdateCheck.h"

using namespace volten;
using volten::fuzz::Check;

namespace {

class RecordingPrompts : public Prompts {
public:
    int MessageBox(const std::string& text, const std::string&, unsigned) override {
        shown.push_back(text);
        return mb::kIdNo;  // the download is not started
    }
    void ErrorBox(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// The number as strtoll reads it, held to the same form: blanks, an optional
// sign, then only digits, within 32 bits.
std::optional<std::int32_t> ExpectedNumber(const std::string& body) {
    std::size_t i = body.find_first_not_of(' ');
    if (i == std::string::npos) return std::nullopt;
    std::size_t digits = i + (body[i] == '+' || body[i] == '-' ? 1 : 0);
    if (digits == body.size() || body.find_first_not_of("0123456789", digits) != std::string::npos) return std::nullopt;
    const std::size_t first = body.find_first_not_of('0', digits);
    if (first != std::string::npos && body.size() - first > 12) return std::nullopt;  // far beyond 32 bits
    errno = 0;
    const long long value = std::strtoll(body.c_str() + i, nullptr, 10);
    if (errno || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFile scratch("config.dll");
    const std::string body(fuzz::AsText(data, size));
    const std::optional<std::int32_t> number = ParseVersionNumber(body);
    Check(number == ExpectedNumber(body), "the version number reads as a plain 32-bit decimal");
    const bool newer = number && *number > kVersionNumber;

    for (const bool automatic : {false, true}) {
        VirtualTime loop(46368.0);
        RecordingPrompts prompts;
        const IniFile settings(scratch.Path());
        const auto timer = loop.CreateTimer("TimerUpdate", 60000, true, [] {});
        UpdateCheck check(NullHttpClient(), NullShellOpen(), prompts, settings, *timer);
        if (automatic) check.TimerUpdateTimer();
        check.HTTPGetUpdateDoneString(body);
        const bool offered = std::find(prompts.shown.begin(), prompts.shown.end(), std::string(kNewerVersionText)) !=
                             prompts.shown.end();
        Check(offered == newer, "the download is offered exactly for a greater number");
        if (automatic)
            Check(newer || prompts.shown.empty(), "the automatic check reports nothing else");
        else
            Check(prompts.shown.size() == 1, "the manual check always answers once");
    }
    return 0;
}
