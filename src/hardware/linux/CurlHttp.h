#pragma once
// HTTP fetches with libcurl, each on a thread of its own; the reply goes to the
// GUI thread (the thread that created the fetcher) through its event loop.
#include <string>

#include "hardware/HttpGet.h"

namespace volten {

class CurlHttp : public HttpClient {
public:
    // userAgent is sent with every request; caFile, when given, replaces the
    // system's certificate authorities for https (a test's own server).
    explicit CurlHttp(std::string userAgent, std::string caFile = {});
    std::unique_ptr<HttpGet> CreateHttpGet(const HttpLimits& limits, HttpGet::BodyHandler onBody) override;

private:
    std::string userAgent_;
    std::string caFile_;
};

}  // namespace volten
