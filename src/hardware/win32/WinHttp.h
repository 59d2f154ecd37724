#pragma once
// HTTP fetches with WinHTTP, each on a thread of its own; the reply is posted
// to a message-only window of the thread that created the fetcher (the GUI
// thread) and handed on when that thread's message loop dispatches it.
#include <string>

#include "hardware/HttpGet.h"

namespace volten {

class WinHttp : public HttpClient {
public:
    // userAgent is sent with every request.
    explicit WinHttp(std::string userAgent);
    std::unique_ptr<HttpGet> CreateHttpGet(const HttpLimits& limits, HttpGet::BodyHandler onBody) override;

private:
    std::string userAgent_;
};

}  // namespace volten
