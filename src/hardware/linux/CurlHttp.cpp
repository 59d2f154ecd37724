#include "hardware/linux/CurlHttp.h"

#include <curl/curl.h>

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <mutex>
#include <thread>

namespace volten {
namespace {

struct Request {
    std::string url;
    std::string userAgent;
    std::string caFile;
    HttpLimits limits;
};

struct Sink {
    std::string body;
    std::size_t cap = 0;
    bool tooLarge = false;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + n > sink->cap) {
        sink->tooLarge = true;
        return 0;  // anything but n ends the transfer as an error
    }
    sink->body.append(data, n);
    return n;
}

int OnProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// The whole fetch, on the worker thread; true with the body when one arrived.
bool Fetch(const Request& r, std::atomic<bool>& cancel, std::string& body) {
    CURL* h = curl_easy_init();
    if (!h) return false;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: */*");
    // Bypass every cache on the way.
    headers = curl_slist_append(headers, "Pragma: no-cache");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    Sink sink;
    sink.cap = r.limits.maxBodyBytes;
    curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_USERAGENT, r.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, r.limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, r.limits.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 0L);  // the body of any status is handed on
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancel);
    if (!r.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, r.caFile.c_str());
    const CURLcode rc = curl_easy_perform(h);
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    if (rc != CURLE_OK || sink.tooLarge || sink.body.empty()) return false;
    body = std::move(sink.body);
    return true;
}

class CurlHttpGet final : public HttpGet {
public:
    CurlHttpGet(Request base, HttpGet::BodyHandler onBody) : base_(std::move(base)), onBody_(std::move(onBody)) {}

    ~CurlHttpGet() override {
        cancel_.store(true);
        if (worker_.joinable()) worker_.join();
        // Replies the worker posted and the loop has not run yet go with the context.
        context_.reset();
    }

    bool Get(const std::string& url) override {
        if (running_) return false;
        if (worker_.joinable()) worker_.join();  // finished: its reply has been handled
        running_ = true;
        Request r = base_;
        r.url = url;
        QObject* context = context_.get();
        worker_ = std::thread([this, r = std::move(r), context] {
            std::string body;
            const bool ok = Fetch(r, cancel_, body);
            QMetaObject::invokeMethod(
                context, [this, ok, body = std::move(body)] { Finished(ok, body); }, Qt::QueuedConnection);
        });
        return true;
    }

    bool Running() const override { return running_; }

private:
    void Finished(bool ok, const std::string& body) {
        running_ = false;
        if (ok && onBody_) onBody_(body);
    }

    Request base_;
    HttpGet::BodyHandler onBody_;
    // Lives on the creating (GUI) thread: the replies are run there.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    std::atomic<bool> cancel_{false};
    std::thread worker_;
    bool running_ = false;  // GUI thread only
};

}  // namespace

CurlHttp::CurlHttp(std::string userAgent, std::string caFile)
    : userAgent_(std::move(userAgent)), caFile_(std::move(caFile)) {
    // Once per process, before any fetch runs on a thread of its own.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::unique_ptr<HttpGet> CurlHttp::CreateHttpGet(const HttpLimits& limits, HttpGet::BodyHandler onBody) {
    return std::make_unique<CurlHttpGet>(Request{{}, userAgent_, caFile_, limits}, std::move(onBody));
}

}  // namespace volten
