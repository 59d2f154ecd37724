/*
 * Runs one blocking HTTP GET through libcurl's easy interface and returns the body or nothing.
 * OnWrite gathers each received chunk into a Sink and ends the transfer once the byte cap would be
 * passed. CurlFetch sets up the library, the handle and the header list, runs the transfer and
 * frees all three, then judges the outcome from the result code, the cap flag and the body.
 */
#include "hardware/linux/CurlFetch.h"

#include <curl/curl.h>

namespace volten {
namespace {

struct Sink {
    std::string body;
    std::size_t cap = 0;
    bool tooLarge = false;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // With a cap of 10 and 8 bytes held, a 2-byte chunk is taken and a 3-byte one ends the
    // transfer.
    if (sink->body.size() + n > sink->cap) {
        sink->tooLarge = true;
        return 0;  // anything but n ends the transfer as an error
    }
    sink->body.append(data, n);
    return n;
}

}  // namespace

std::optional<std::string> CurlFetch(const FetchRequest& r) {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
    CURL* h = curl_easy_init();
    if (!h) return std::nullopt;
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
    if (!r.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, r.caFile.c_str());
    const CURLcode rc = curl_easy_perform(h);
    // The header list is in use during the transfer, so it is freed only after curl_easy_perform
    // returns.
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    curl_global_cleanup();
    // An empty body also counts as a failure.
    if (rc != CURLE_OK || sink.tooLarge || sink.body.empty()) return std::nullopt;
    return std::move(sink.body);
}

}  // namespace volten
