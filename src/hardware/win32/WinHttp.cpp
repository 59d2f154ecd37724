#include "hardware/win32/WinHttp.h"

// clang-format off
#include <windows.h>
#include <winhttp.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "config/Utf16.h"

namespace volten {
namespace {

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

// The handles of one fetch. The watchdog closes them when the fetch runs past
// its time or is cancelled, which makes WinHTTP's blocking call on them return.
class Handles {
public:
    ~Handles() { Close(); }
    // Keeps h in slot and answers it; null (h closed) when the handles were
    // closed already (the fetch given up).
    HINTERNET Keep(HINTERNET& slot, HINTERNET h) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) {
            if (h) WinHttpCloseHandle(h);
            return nullptr;
        }
        slot = h;
        return h;
    }
    HINTERNET session = nullptr, connection = nullptr, request = nullptr;
    void Close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        // The request first: its parents outlive it.
        for (HINTERNET* h : {&request, &connection, &session})
            if (*h) {
                WinHttpCloseHandle(*h);
                *h = nullptr;
            }
    }
    bool Closed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return closed_;
    }

private:
    std::mutex mutex_;
    bool closed_ = false;
};

int Milliseconds(long ms) {
    return ms <= 0 ? 0 : static_cast<int>(ms);
}

// The fetch itself, on the worker thread, on its own copies of the handles:
// a handle the watchdog closed makes the call on it fail.
bool Fetch(const Request& r, Handles& h, std::string& body) {
    const std::wstring url = Utf8ToUtf16(r.url);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    HINTERNET session =
        h.Keep(h.session, WinHttpOpen(Utf8ToUtf16(r.userAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                      WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return false;
    const int connect = Milliseconds(r.limits.connectTimeoutMs);
    const int total = Milliseconds(r.limits.totalTimeoutMs);
    WinHttpSetTimeouts(session, connect, connect, total, total);
    // No redirects are followed: the reply of the address asked for is the one handed on.
    DWORD noRedirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(session, WINHTTP_OPTION_REDIRECT_POLICY, &noRedirects, sizeof noRedirects);
    HINTERNET connection = h.Keep(h.connection, WinHttpConnect(session, host.c_str(), parts.nPort, 0));
    if (!connection) return false;
    DWORD flags = WINHTTP_FLAG_REFRESH;  // past every cache
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= WINHTTP_FLAG_SECURE;
    HINTERNET request = h.Keep(h.request, WinHttpOpenRequest(connection, L"GET", path.c_str(), L"HTTP/1.0",
                                                             WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
    if (!request) return false;
    const wchar_t headers[] = L"Accept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n";
    if (!WinHttpSendRequest(request, headers, static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) return false;
    if (!WinHttpReceiveResponse(request, nullptr)) return false;
    // The body of any status is handed on.
    std::string received;
    char buffer[8192];
    for (;;) {
        DWORD read = 0;
        if (!WinHttpReadData(request, buffer, sizeof buffer, &read)) return false;
        if (read == 0) break;
        if (received.size() + read > r.limits.maxBodyBytes) return false;
        received.append(buffer, read);
    }
    if (received.empty() || h.Closed()) return false;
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
        Stop();
        if (!window_) return;
        // Replies posted and not yet dispatched go with the window.
        MSG msg;
        while (PeekMessageW(&msg, window_, kReplyMessage, kReplyMessage, PM_REMOVE))
            delete reinterpret_cast<Reply*>(msg.lParam);
        DestroyWindow(window_);
    }

    bool Get(const std::string& url) override {
        if (running_ || !window_) return false;
        Stop();  // finished: its reply has been handled
        running_ = true;
        cancel_ = false;
        Request r = base_;
        r.url = url;
        HWND window = window_;
        handles_ = std::make_shared<Handles>();
        std::shared_ptr<Handles> handles = handles_;
        worker_ = std::thread([this, r = std::move(r), window, handles] {
            // The watchdog: past the total time, or cancelled, the handles close.
            std::thread watchdog(
                [this, handles,
                 deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(r.limits.totalTimeoutMs)] {
                    std::unique_lock<std::mutex> lock(mutex_);
                    wake_.wait_until(lock, deadline, [this] { return cancel_ || done_; });
                    lock.unlock();
                    handles->Close();
                });
            auto* reply = new Reply;
            reply->ok = Fetch(r, *handles, reply->body);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                done_ = true;
            }
            wake_.notify_all();
            watchdog.join();
            if (!PostMessageW(window, kReplyMessage, 0, reinterpret_cast<LPARAM>(reply))) delete reply;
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
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancel_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        cancel_ = false;
        done_ = false;
    }

    Request base_;
    HttpGet::BodyHandler onBody_;
    HWND window_;
    std::thread worker_;
    std::shared_ptr<Handles> handles_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool cancel_ = false;   // under mutex_
    bool done_ = false;     // under mutex_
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
