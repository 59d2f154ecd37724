#pragma once
// An HTTP client that fetches on a worker thread and hands each reply's body
// to the GUI thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace volten {

// What one fetcher reads before it gives up: a larger body, a connection not made
// within connectTimeoutMs or a fetch not done within totalTimeoutMs is a failure.
struct HttpLimits {
    std::size_t maxBodyBytes = 64 * 1024;
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 60000;
};

// One fetcher: one fetch at a time.
class HttpGet {
public:
    using BodyHandler = std::function<void(const std::string& body)>;
    virtual ~HttpGet() = default;
    // Starts an HTTP/1.0 GET of an http or https address ("Accept: */*", no
    // cache, a fixed user-agent) and returns at once. When the reply's body holds
    // at least one byte it is handed to the fetcher's handler on the GUI thread,
    // whatever the status; a failed fetch calls nothing. False, and nothing
    // started, while the previous fetch is still running.
    virtual bool Get(const std::string& url) = 0;
    // A fetch started and not yet finished (its body, if any, not yet handed on).
    virtual bool Running() const = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // A fetcher whose bodies go to onBody. Destroying it ends a running fetch;
    // its body is then never handed on.
    virtual std::unique_ptr<HttpGet> CreateHttpGet(const HttpLimits& limits, HttpGet::BodyHandler onBody) = 0;
};

}  // namespace volten
