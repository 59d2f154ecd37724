#include "hardware/win32/WinHttp.h"

// clang-format off
#include <windows.h>
#include <winhttp.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "config/Utf16.h"

namespace volten {
namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kReplyMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"VoltenHttpReply";

struct Request {
    std::string url;
    std::string userAgent;
    HttpLimits limits;
};

// The fetch's reply, posted from the worker to the window.
struct Reply {
    bool ok = false;
    std::string body;
};

// What a fetch's worker shares with its fetcher; the worker may outlive the
// fetcher (a fetcher destroyed mid-fetch does not wait for WinHTTP).
struct Shared {
    std::mutex mutex;
    bool abandoned = false;  // under mutex: the fetcher is gone, nothing is posted
    std::atomic<bool> cancel{false};
};

// A WinHTTP handle closed at the end of scope.
class Handle {
public:
    explicit Handle(HINTERNET h) : h_(h) {}
    ~Handle() {
        if (h_) WinHttpCloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HINTERNET h_;
};

// The fetch itself, on the worker thread. Every blocking step gets the time
// left until the deadline as its own time limit, so the whole fetch ends by
// then, however the server dawdles.
bool Fetch(const Request& r, const std::atomic<bool>& cancel, std::string& body) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(r.limits.totalTimeoutMs, 1L));
    const auto left = [&]() -> int {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return ms <= 0 || cancel ? 0 : static_cast<int>(std::min<long long>(ms, 0x7FFFFFFF));
    };

    const std::wstring url = Utf8ToUtf16(r.url);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (url.empty() || !WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    const Handle session(WinHttpOpen(Utf8ToUtf16(r.userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return false;
    // No redirects are followed: the reply of the address asked for is the one handed on.
    DWORD noRedirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(session.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &noRedirects, sizeof noRedirects);
    const Handle connection(WinHttpConnect(session.Get(), host.c_str(), parts.nPort, 0));
    if (!connection) return false;
    DWORD flags = WINHTTP_FLAG_REFRESH;  // past every cache
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= WINHTTP_FLAG_SECURE;
    const Handle request(WinHttpOpenRequest(connection.Get(), L"GET", path.c_str(), L"HTTP/1.0", WINHTTP_NO_REFERER,
                                            WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!request) return false;

    // The time limits of the steps still to come: connecting within the
    // connect limit, and nothing past the deadline.
    const auto limit = [&]() {
        const int rest = left();
        if (rest == 0) return false;
        const int connect = static_cast<int>(std::clamp(r.limits.connectTimeoutMs, 1L, static_cast<long>(rest)));
        WinHttpSetTimeouts(request.Get(), connect, connect, rest, rest);
        DWORD response = static_cast<DWORD>(rest);
        WinHttpSetOption(request.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response, sizeof response);
        return true;
    };
    const wchar_t headers[] = L"Accept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n";
    if (!limit() ||
        !WinHttpSendRequest(request.Get(), headers, static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
        return false;
    if (!limit() || !WinHttpReceiveResponse(request.Get(), nullptr)) return false;
    // The body of any status is handed on.
    std::string received;
    char buffer[8192];
    for (;;) {
        DWORD read = 0;
        if (!limit() || !WinHttpReadData(request.Get(), buffer, sizeof buffer, &read)) return false;
        if (read == 0) break;
        if (received.size() + read > r.limits.maxBodyBytes) return false;
        received.append(buffer, read);
    }
    if (received.empty() || cancel) return false;
    body = std::move(received);
    return true;
}

class WinHttpGet;

LRESULT CALLBACK ReplyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND MakeReplyWindow(WinHttpGet* owner) {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ReplyWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        return RegisterClassW(&wc);
    }();
    if (!atom) return nullptr;
    HWND window =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return window;
}

class WinHttpGet final : public HttpGet {
public:
    WinHttpGet(Request base, HttpGet::BodyHandler onBody)
        : base_(std::move(base)), onBody_(std::move(onBody)), window_(MakeReplyWindow(this)) {}

    ~WinHttpGet() override {
        if (shared_) {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->abandoned = true;
            shared_->cancel = true;
        }
        // A running worker ends by its own time limits and posts nothing more.
        if (worker_.joinable()) worker_.detach();
        if (!window_) return;
        // Replies posted and not yet dispatched go with the window.
        MSG msg;
        while (PeekMessageW(&msg, window_, kReplyMessage, kReplyMessage, PM_REMOVE))
            delete reinterpret_cast<Reply*>(msg.lParam);
        DestroyWindow(window_);
    }

    bool Get(const std::string& url) override {
        if (running_ || !window_) return false;
        if (worker_.joinable()) worker_.join();  // finished: its reply has been handled
        running_ = true;
        Request r = base_;
        r.url = url;
        shared_ = std::make_shared<Shared>();
        worker_ = std::thread([r = std::move(r), shared = shared_, window = window_] {
            auto* reply = new Reply;
            reply->ok = Fetch(r, shared->cancel, reply->body);
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->abandoned || !PostMessageW(window, kReplyMessage, 0, reinterpret_cast<LPARAM>(reply)))
                delete reply;
        });
        return true;
    }

    bool Running() const override { return running_; }

    // On the GUI thread, from the window.
    void Finished(Reply* reply) {
        running_ = false;
        const bool ok = reply->ok;
        std::string body = std::move(reply->body);
        delete reply;
        if (ok && onBody_) onBody_(body);
    }

private:
    Request base_;
    HttpGet::BodyHandler onBody_;
    HWND window_;
    std::thread worker_;
    std::shared_ptr<Shared> shared_;
    bool running_ = false;  // GUI thread only
};

LRESULT CALLBACK ReplyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReplyMessage) {
        auto* owner = reinterpret_cast<WinHttpGet*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        auto* reply = reinterpret_cast<Reply*>(lParam);
        if (owner)
            owner->Finished(reply);
        else
            delete reply;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

WinHttp::WinHttp(std::string userAgent) : userAgent_(std::move(userAgent)) {}

std::unique_ptr<HttpGet> WinHttp::CreateHttpGet(const HttpLimits& limits, HttpGet::BodyHandler onBody) {
    return std::make_unique<WinHttpGet>(Request{{}, userAgent_, limits}, std::move(onBody));
}

}  // namespace volten
