/*
 * Converts a FetchRequest into the fetcher program's six argument strings and back.
 * ParseFetchArguments takes exactly that count and order, with each of the three limits wholly
 * numeric and positive.
 */
#include "hardware/linux/FetchRequest.h"

#include <charconv>

namespace volten {
namespace {

template <class Number>
bool ParsePositive(const std::string& text, Number& out) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, out);
    // Empty text, trailing characters such as "10ms", zero and negative values are all refused.
    return ec == std::errc() && at == end && out > 0;
}

}  // namespace

std::vector<std::string> FetchArguments(const FetchRequest& r) {
    return {r.url,
            r.userAgent,
            r.caFile,
            std::to_string(r.limits.maxBodyBytes),
            std::to_string(r.limits.connectTimeoutMs),
            std::to_string(r.limits.totalTimeoutMs)};
}

std::optional<FetchRequest> ParseFetchArguments(const std::vector<std::string>& a) {
    if (a.size() != 6) return std::nullopt;
    FetchRequest r{a[0], a[1], a[2], {}};
    if (!ParsePositive(a[3], r.limits.maxBodyBytes) || !ParsePositive(a[4], r.limits.connectTimeoutMs) ||
        !ParsePositive(a[5], r.limits.totalTimeoutMs))
        return std::nullopt;
    return r;
}

}  // namespace volten
