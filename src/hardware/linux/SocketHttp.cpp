/*
 * Runs one HTTP GET at a time over a non-blocking socket, driven by the Qt event loop. Get parses
 * the URL, then either takes a literal address or resolves the name on a detached thread that
 * signals an eventfd. ConnectNext then tries the addresses in order, Send writes the request and
 * Receive feeds the reply to HttpReplyReader. Each step arms the single notifier in watch_ for the
 * next one, and two single-shot timers bound the connect phase and the whole fetch. Every ending
 * goes through Finish, which stops everything and then hands a whole, non-empty body to the
 * handler.
 */
#include "hardware/linux/SocketHttp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "hardware/linux/HttpWire.h"

namespace volten {
namespace {

// Room for an address of any family, together with the length actually used.
struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// A name looked up on its own thread; the thread keeps it alive, so a fetch
// given up meanwhile just drops its share. `event` is readable once done.
struct Lookup {
    // Written by the thread when it finishes; when it is negative the fetch fails and no thread is
    // started.
    int event = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Stored with release after addresses is filled and loaded with acquire, so the main thread
    // sees the whole list.
    std::atomic<bool> done{false};
    std::vector<Address> addresses;  // the thread's until done
    ~Lookup() {
        if (event >= 0) close(event);
    }
};

std::vector<Address> Resolve(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so no service lookup is done.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::vector<Address> out;
    // A failed lookup gives no addresses, and ConnectNext then fails the fetch.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return out;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        // An address too large for the storage is skipped rather than copied.
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        Address address;
        std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        out.push_back(address);
    }
    freeaddrinfo(found);
    return out;
}

// The address of a literal host (ParseHttpTarget said it is one).
std::vector<Address> Literal(const std::string& host, std::uint16_t port) {
    Address a;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
    // IPv4 is tried first; both families write into the same zeroed storage, so the fields they do
    // not set stay zero.
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        a.length = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        a.length = sizeof(sockaddr_in6);
    } else {
        // Not a literal of either family: no address is returned, so the fetch fails.
        return {};
    }
    return {a};
}

// Stops a watcher or timer for good. Unless `now`, the event loop deletes it
// later, as it may be the one whose signal is being handled.
template <typename T>
void Drop(std::unique_ptr<T>& object, bool now = false) {
    if (!object) return;
    // Cut off first, so that it can no longer call into the fetch once this returns.
    object->disconnect();
    if constexpr (std::is_same_v<T, QSocketNotifier>)
        object->setEnabled(false);
    else
        object->stop();
    if (now)
        object.reset();
    else
        object.release()->deleteLater();
}

class SocketHttpGet final : public HttpGet {
public:
    SocketHttpGet(std::string userAgent, const HttpLimits& limits, BodyHandler onBody)
        : userAgent_(std::move(userAgent)), limits_(limits), onBody_(std::move(onBody)) {}
    ~SocketHttpGet() override { Stop(true); }

    bool Get(const std::string& url) override {
        // While a fetch is under way, a new one is refused and the running one is left alone.
        if (Running()) return false;
        const auto target = ParseHttpTarget(url);
        if (!target) return true;  // failed at once: nothing is handed on
        running_ = true;
        request_ = HttpRequestText(*target, userAgent_);
        sent_ = 0;
        // Each fetch gets a new reader, capped at the body limit.
        reader_.emplace(limits_.maxBodyBytes);
        // The connect limit covers the name's lookup and every address tried.
        connectTimer_ = Timer(limits_.connectTimeoutMs);
        totalTimer_ = Timer(limits_.totalTimeoutMs);
        // A numeric host needs no lookup; Literal gives its one address.
        if (target->numericHost) {
            addresses_ = Literal(target->host, target->port);
            ConnectNext();
        } else {
            StartLookup(target->host, target->port);
        }
        return true;
    }

    bool Running() const override { return running_; }

private:
    std::unique_ptr<QTimer> Timer(long ms) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this] { Finish(false); });
        // QTimer takes an int, so the limit is clamped: a negative limit fires at once and a huge
        // one waits INT_MAX ms.
        timer->start(static_cast<int>(std::clamp<long>(ms, 0, INT_MAX)));
        return timer;
    }

    void StartLookup(const std::string& host, std::uint16_t port) {
        // Shared with the thread, which keeps it alive even after the fetch stops and lets go of
        // lookup_.
        auto lookup = std::make_shared<Lookup>();
        if (lookup->event < 0) return Finish(false);
        try {
            std::thread([lookup, host, port] {
                lookup->addresses = Resolve(host, port);
                lookup->done.store(true, std::memory_order_release);
                const std::uint64_t one = 1;
                // Makes the eventfd readable, which wakes the notifier on the event loop.
                [[maybe_unused]] const ssize_t n = write(lookup->event, &one, sizeof one);
            }).detach();
        } catch (const std::system_error&) {
            return Finish(false);
        }
        lookup_ = lookup;
        watch_ = std::make_unique<QSocketNotifier>(lookup->event, QSocketNotifier::Read);
        QObject::connect(watch_.get(), &QSocketNotifier::activated, watch_.get(), [this] { LookedUp(); });
    }

    void LookedUp() {
        // Acts only once the thread has marked the list as ready.
        if (!lookup_->done.load(std::memory_order_acquire)) return;
        // One wakeup is enough: the eventfd is never read back, so its notifier goes.
        Drop(watch_);
        addresses_ = std::move(lookup_->addresses);
        lookup_.reset();
        ConnectNext();
    }

    // Connects to the next address; the fetch fails when none is left.
    void ConnectNext() {
        while (next_ < addresses_.size()) {
            const Address& a = addresses_[next_++];
            // Each try uses the address's own family; a socket that cannot be made moves on to the
            // next address.
            fd_ = socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd_ < 0) continue;
            // A non-blocking connect can finish at once (as to a local address), or it is under
            // way (EINPROGRESS) and ends when the socket turns writable; any other error closes
            // the socket and tries the next address.
            if (connect(fd_, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0) return Connected();
            if (errno == EINPROGRESS) {
                Watch(QSocketNotifier::Write, [this] { ConnectDone(); });
                return;
            }
            close(fd_);
            fd_ = -1;
        }
        Finish(false);
    }

    void ConnectDone() {
        int error = 0;
        socklen_t size = sizeof error;
        // SO_ERROR holds the outcome of the connect; when even that cannot be read, errno is taken
        // as the failure.
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error == 0) return Connected();
        // This address failed: its notifier and socket go before the next try, which still runs
        // under the same connect timer.
        Drop(watch_);
        close(fd_);
        fd_ = -1;
        ConnectNext();
    }

    void Connected() {
        // Once connected, only the total limit bounds the rest of the fetch.
        Drop(connectTimer_);
        Send();
    }

    void Send() {
        while (sent_ < request_.size()) {
            // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE; sent_
            // keeps what a partial send already wrote.
            const ssize_t n = send(fd_, request_.data() + sent_, request_.size() - sent_, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            // The send buffer is full, so the rest goes out when the socket is writable again.
            if (n < 0 && errno == EAGAIN) {
                Watch(QSocketNotifier::Write, [this] { Send(); });
                return;
            }
            if (n < 0) return Finish(false);
            sent_ += static_cast<std::size_t>(n);
        }
        // The whole request is out, so the fetch now waits for the reply.
        Watch(QSocketNotifier::Read, [this] { Receive(); });
    }

    void Receive() {
        char buffer[16384];
        for (;;) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            // Nothing more to read for now; the read notifier calls again when more arrives.
            if (n < 0 && errno == EAGAIN) return;
            const HttpReplyReader::State state =
                n > 0 ? reader_->Feed(std::string_view(buffer, static_cast<std::size_t>(n)))
                      : n == 0 ? reader_->Close() : HttpReplyReader::State::Failed;
            if (state != HttpReplyReader::State::More) return Finish(state == HttpReplyReader::State::Done);
        }
    }

    template <typename Slot>
    void Watch(QSocketNotifier::Type type, Slot slot) {
        // The previous notifier may be the one signalling right now, so it is deleted later and
        // not here.
        Drop(watch_);
        watch_ = std::make_unique<QSocketNotifier>(fd_, type);
        QObject::connect(watch_.get(), &QSocketNotifier::activated, watch_.get(), slot);
    }

    // Ends the fetch; the body of a whole reply goes on last, as the handler may start the next fetch.
    void Finish(bool whole) {
        // Taken before Stop, which resets the reader.
        std::string body = whole && reader_ ? reader_->Body() : std::string();
        Stop();
        // A failed fetch hands nothing on, and neither does a whole reply with an empty body.
        if (!body.empty() && onBody_) onBody_(body);
    }

    // Ends whatever runs; `now` from the destructor, outside any of its watchers' signals.
    void Stop(bool now = false) {
        running_ = false;
        Drop(connectTimer_, now);
        Drop(totalTimer_, now);
        Drop(watch_, now);
        // The notifier was disabled above, before its descriptor is closed here.
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        lookup_.reset();  // a lookup still running ends on its own
        addresses_.clear();
        next_ = 0;
        reader_.reset();
        request_.clear();
    }

    std::string userAgent_;
    HttpLimits limits_;
    BodyHandler onBody_;
    bool running_ = false;
    std::string request_;
    // Bytes of request_ already written to the socket.
    std::size_t sent_ = 0;
    std::optional<HttpReplyReader> reader_;
    std::shared_ptr<Lookup> lookup_;
    std::vector<Address> addresses_;
    // Index in addresses_ of the next address to try.
    std::size_t next_ = 0;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> watch_;
    std::unique_ptr<QTimer> connectTimer_;
    std::unique_ptr<QTimer> totalTimer_;
};

}  // namespace

// The caller owns the fetch; destroying it stops any fetch under way at once.
std::unique_ptr<HttpGet> CreateSocketHttpGet(std::string userAgent, const HttpLimits& limits,
                                             HttpGet::BodyHandler onBody) {
    return std::make_unique<SocketHttpGet>(std::move(userAgent), limits, std::move(onBody));
}

}  // namespace volten
