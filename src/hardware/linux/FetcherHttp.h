#pragma once
// HTTP fetches without an HTTP or TLS library in the tray program. A plain
// http address with no proxy set is fetched over a socket on the GUI thread's
// event loop (SocketHttp); anything else (https, a proxy) in a process of its
// own: the fetcher program (volten-fetch, beside this program) fetches with
// libcurl and writes the body to a pipe, which the event loop reads.
#include <string>

#include "hardware/HttpGet.h"

namespace volten {

class FetcherHttp : public HttpClient {
public:
    // userAgent is sent with every request; caFile, when given, replaces the
    // system's certificate authorities for https (a test's own server);
    // fetcher is the fetcher program's path (FetcherBeside() in the program).
    FetcherHttp(std::string userAgent, std::string caFile, std::string fetcher);
    std::unique_ptr<HttpGet> CreateHttpGet(const HttpLimits& limits, HttpGet::BodyHandler onBody) override;

private:
    std::string userAgent_;
    std::string caFile_;
    std::string fetcher_;
};

// The fetcher program installed with this one: "volten-fetch" in this
// program's folder (the build tree), else "../libexec/volten/volten-fetch"
// from there (an installed program); never looked for on PATH. The first of
// them that can be run, or the first when neither can.
std::string FetcherBeside();

}  // namespace volten
