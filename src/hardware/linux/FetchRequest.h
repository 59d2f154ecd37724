#pragma once
// What one fetch asks for, and its form on the command line of the fetcher
// program (volten-fetch), which the HTTP backend starts for each fetch.
#include <optional>
#include <string>
#include <vector>

#include "hardware/HttpGet.h"

namespace volten {

struct FetchRequest {
    std::string url;
    std::string userAgent;
    std::string caFile;  // when given, replaces the system's certificate authorities for https
    HttpLimits limits;
};

// The fetcher's arguments after its name: the address, the user-agent, the
// authorities' file (empty for the system's), the body's limit in bytes, the
// connect and total time limits in milliseconds.
std::vector<std::string> FetchArguments(const FetchRequest& request);
// The request those arguments stand for; nothing when they are not that form.
std::optional<FetchRequest> ParseFetchArguments(const std::vector<std::string>& arguments);

}  // namespace volten
