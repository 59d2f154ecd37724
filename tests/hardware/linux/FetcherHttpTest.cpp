// HTTP fetches against a web server on 127.0.0.1, both ways they run: over
// the program's own socket (plain http, no proxy) and in the fetcher program
// (https, or a proxy set): the request sent, which replies are handed on, the
// limits, a fetch held open by the server, names looked up, a proxy used, and
// the fetcher's process, which never outlives its fetch.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <optional>

#include "hardware/linux/FetcherHttp.h"
#include "support/LoopbackHttp.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "fetcher_http_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

constexpr const char* kAgent = "VoltenTest/1";

// The fetcher program as the build made it.
FetcherHttp Http(const std::string& caFile = {}) {
    return FetcherHttp(kAgent, caFile, VOLTEN_FETCHER);
}

// This process's children of that name (the fetcher program's by default),
// running or not yet reaped.
int FetcherChildren(const std::string& program = "volten-fetch") {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (int pid; children >> pid;) {
            std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == program) ++n;
        }
    }
    return n;
}

// Waits for pred with the GUI thread's events running (a socket fetch runs there).
bool Await(const std::function<bool()>& pred) {
    return test::WaitFor([&] {
        QCoreApplication::processEvents();
        return pred();
    });
}

// The proxy settings of the environment, as a test sets them; the old ones come back after.
class ProxyEnvironment {
public:
    // Without a proxy (httpProxy empty), or with one and the addresses it is not used for.
    ProxyEnvironment(const std::string& httpProxy, const std::string& noProxy = {}) {
        for (const char* name : kNames) {
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
            unsetenv(name);
        }
        if (!httpProxy.empty()) setenv("http_proxy", httpProxy.c_str(), 1);
        if (!noProxy.empty()) setenv("no_proxy", noProxy.c_str(), 1);
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;
    ~ProxyEnvironment() {
        for (const char* name : kNames) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

// The fetcher program's route for the loopback server's http addresses: a
// proxy is set, and the server is one of its exceptions (as on a desktop
// with a proxy for the outside world).
ProxyEnvironment ViaFetcher() { return ProxyEnvironment("http://127.0.0.1:9", "127.0.0.1,localhost"); }

// A fetcher whose replies are recorded; the GUI thread's events run while waiting.
struct Fetcher {
    explicit Fetcher(HttpClient& http, HttpLimits limits = {}) {
        App();
        get = http.CreateHttpGet(limits, [this](const std::string& body) { bodies.push_back(body); });
    }
    // Waits until the fetch has finished and its reply (if any) has been handled.
    bool Settle() {
        return Await([this] { return !get->Running(); });
    }
    // One whole fetch: the body handed on, or nothing.
    std::optional<std::string> Fetch(const std::string& url) {
        bodies.clear();
        EXPECT_TRUE(get->Get(url)) << url;
        EXPECT_TRUE(Settle()) << url;
        QCoreApplication::processEvents();
        EXPECT_LE(bodies.size(), 1u);
        if (bodies.empty()) return std::nullopt;
        return bodies.back();
    }
    std::unique_ptr<HttpGet> get;
    std::vector<std::string> bodies;
};

// Each behaviour both ways: over the program's own socket and in the fetcher program.
class FetchRoutes : public testing::TestWithParam<bool> {
protected:
    bool ViaFetcherProgram() const { return GetParam(); }
    ProxyEnvironment env_ = GetParam() ? ViaFetcher() : ProxyEnvironment({});
};

INSTANTIATE_TEST_SUITE_P(FetcherHttp, FetchRoutes, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InTheFetcherProgram" : "OverItsOwnSocket"; });

TEST_P(FetchRoutes, SendsAnHttp10GetWithAcceptAllNoCacheAndItsUserAgent) {
    test::LoopbackHttp server;
    const std::string list = "Volten AD List\r\n\xbd\xda\xc4\xdc=https://example.com/\r\n";  // GBK bytes as they are
    server.Serve("/AD/list.txt", list);
    FetcherHttp http = Http();
    Fetcher f(http);
    EXPECT_EQ(f.Fetch(server.Url("/AD/list.txt")), list);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line, "GET /AD/list.txt HTTP/1.0");
    const auto& h = requests[0].headers;
    for (const std::string& want : std::vector<std::string>{
             "Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache", std::string("User-Agent: ") + kAgent})
        EXPECT_NE(std::find(h.begin(), h.end(), want), h.end()) << want;
    EXPECT_EQ(std::count_if(h.begin(), h.end(), [](const std::string& x) { return x.rfind("Accept:", 0) == 0; }), 1);
}

TEST_P(FetchRoutes, HandsOnEveryBodyOfAtLeastOneByteWithinTheLimitWhateverTheStatus) {
    test::LoopbackHttp server;
    server.Serve("/empty", "");
    server.Serve("/limit", std::string(1024, 'x'));
    server.Serve("/over", std::string(1025, 'x'));
    server.Serve("/big", std::string(10 * 1024 * 1024, 'x'));
    FetcherHttp http = Http();
    HttpLimits limits;
    limits.maxBodyBytes = 1024;
    Fetcher f(http, limits);
    const struct {
        std::string url;
        std::optional<std::string> body;
    } cases[] = {
        {server.Url("/missing"), "<html><body>404 Not Found</body></html>"},  // the status is not looked at
        {server.Url("/empty"), std::nullopt},
        {server.Url("/limit"), std::string(1024, 'x')},
        {server.Url("/over"), std::nullopt},
        {server.Url("/big"), std::nullopt},
        {"http://127.0.0.1:9/update.txt", std::nullopt},  // nobody listening
        {"file:///etc/hostname", std::nullopt},           // only http and https are fetched
    };
    for (const auto& c : cases) {
        const auto body = f.Fetch(c.url);
        EXPECT_EQ(body.has_value(), c.body.has_value()) << c.url;
        if (body && c.body) {
            EXPECT_EQ(*body, *c.body) << c.url;
        }
    }
}

TEST_P(FetchRoutes, AFetchHeldOpenIgnoresTheNextAndTheTimeOutEndsAStalledOne) {
    test::LoopbackHttp server;
    server.Serve("/update.txt", "20081204");
    server.Hold("/update.txt");
    FetcherHttp http = Http();
    HttpLimits limits;
    limits.totalTimeoutMs = 1500;  // 60 s in the program
    Fetcher f(http, limits);

    ASSERT_TRUE(f.get->Get(server.Url("/update.txt")));
    ASSERT_TRUE(Await([&] { return server.Requests().size() == 1; }));
    EXPECT_TRUE(f.get->Running());
    EXPECT_FALSE(f.get->Get(server.Url("/update.txt"))) << "a fetch while one runs is ignored";
    // The server never answers: the time-out ends the fetch, and nothing is handed on.
    ASSERT_TRUE(f.Settle());
    EXPECT_TRUE(f.bodies.empty());
    EXPECT_EQ(server.Requests().size(), 1u);

    // The next fetch runs; released, its reply is handed on.
    ASSERT_TRUE(f.get->Get(server.Url("/update.txt")));
    ASSERT_TRUE(Await([&] { return server.Requests().size() == 2; }));
    server.Release("/update.txt");
    ASSERT_TRUE(f.Settle());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.bodies, std::vector<std::string>{"20081204"});
}

TEST_P(FetchRoutes, AFetcherDestroyedDuringAFetchEndsItAndHandsNothingOn) {
    test::LoopbackHttp server;
    server.Serve("/AD/list.txt", "Volten AD List\r\n");
    server.Hold("/AD/list.txt");
    FetcherHttp http = Http();
    int delivered = 0;
    {
        App();
        auto get = http.CreateHttpGet({}, [&](const std::string&) { ++delivered; });
        ASSERT_TRUE(get->Get(server.Url("/AD/list.txt")));
        ASSERT_TRUE(Await([&] { return server.Requests().size() == 1; }));
        // A fetcher process only where the fetch runs in one.
        EXPECT_EQ(FetcherChildren(), ViaFetcherProgram() ? 1 : 0);
    }
    // Its process is gone and reaped at once, not left to its time limit.
    EXPECT_EQ(FetcherChildren(), 0);
    server.Release("/AD/list.txt");
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

// A name is looked up (off the GUI thread) and each of its addresses tried in
// turn: "localhost" may be ::1 first, where nobody listens.
TEST_P(FetchRoutes, AHostNameIsLookedUpAndItsAddressesTriedInTurn) {
    test::LoopbackHttp server;
    server.Serve("/update.txt", "20081204");
    FetcherHttp http = Http();
    Fetcher f(http);
    const std::string url = "http://localhost:" + server.Base().substr(server.Base().rfind(':') + 1) + "/update.txt";
    EXPECT_EQ(f.Fetch(url), "20081204");
    EXPECT_EQ(f.Fetch("http://volten-test.invalid/update.txt"), std::nullopt);
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto h = server.Requests()[0].headers;
    EXPECT_NE(std::find(h.begin(), h.end(), "Host: " + url.substr(7, url.find('/', 7) - 7)), h.end());
}

// A server that answers each connection with the next of its canned replies
// (sent in the pieces given, a moment apart) and closes it.
class RawServer {
public:
    explicit RawServer(std::vector<std::vector<std::string>> replies) : replies_(std::move(replies)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(listener_, 8), 0);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/update.txt"; }

private:
    void Serve() {
        for (const auto& pieces : replies_) {
            const int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(c, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            for (const std::string& piece : pieces) {
                if (send(c, piece.data(), piece.size(), MSG_NOSIGNAL) < 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            close(c);
        }
    }
    std::vector<std::vector<std::string>> replies_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Replies framed each way a server may frame them, some in pieces: both ways
// of fetching hand on the same bodies (libcurl's reading is the yardstick).
TEST_P(FetchRoutes, RepliesFramedEachWayAreReadAsLibcurlReadsThem) {
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        std::optional<std::string> body;
    } cases[] = {
        {"to the close", {"HTTP/1.0 200 OK\r\n\r\n2008", "1204"}, "20081204"},
        {"by length, in pieces", {"HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\n20", "081", "204"}, "20081204"},
        {"chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n2008\r\n", "4\r\n1204\r\n0\r\n\r\n"},
         "20081204"},
        {"closed before its length", {"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\n2008"}, std::nullopt},
        {"closed before the last chunk", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n2008\r\n"},
         std::nullopt},
        {"no status line", {"20081204\r\n"}, std::nullopt},
        {"closed at once", {}, std::nullopt},
    };
    std::vector<std::vector<std::string>> replies;
    for (const auto& c : cases) replies.push_back(c.pieces);
    RawServer server(replies);
    FetcherHttp http = Http();
    Fetcher f(http);
    for (const auto& c : cases) EXPECT_EQ(f.Fetch(server.Url()), c.body) << c.what;
}

// With a proxy set for http, fetches go through it: the proxy is asked for the whole address.
TEST(FetcherHttp, AProxySetInTheEnvironmentIsUsed) {
    test::LoopbackHttp proxy;
    proxy.Serve("/AD/list.txt", "Volten AD List\r\n");
    ProxyEnvironment env(proxy.Base());
    FetcherHttp http = Http();
    Fetcher f(http);
    EXPECT_NE(f.Fetch("http://volten-test.invalid/AD/list.txt"), std::nullopt);
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0].line, "GET http://volten-test.invalid/AD/list.txt HTTP/1.0");
}

// A fetcher that outlives its time limit is ended a little after it, and
// nothing is handed on.
TEST(FetcherHttp, AFetcherThatOverrunsItsTimeLimitIsEnded) {
    test::TempDir dir;
    test::WriteFile(dir.File("stuck"), "#!/bin/sh\nexec sleep 600\n");
    std::filesystem::permissions(dir.File("stuck"), std::filesystem::perms::owner_all);
    const ProxyEnvironment env = ViaFetcher();
    FetcherHttp http(kAgent, {}, dir.File("stuck"));
    HttpLimits limits;
    limits.totalTimeoutMs = 500;
    Fetcher f(http, limits);
    EXPECT_EQ(f.Fetch("http://127.0.0.1:9/update.txt"), std::nullopt);
    EXPECT_EQ(FetcherChildren("sleep"), 0);
}

TEST(FetcherHttp, AFetcherProgramThatCannotRunFailsTheFetchAndTheNextOneStarts) {
    test::LoopbackHttp server;
    server.Serve("/update.txt", "20081204");
    test::TempDir dir;
    test::WriteFile(dir.File("not-a-program"), "20081204\n");  // there, but not executable
    const ProxyEnvironment env = ViaFetcher();
    for (const std::string& fetcher : {dir.File("missing"), dir.File("not-a-program")}) {
        FetcherHttp http(kAgent, {}, fetcher);
        Fetcher f(http);
        EXPECT_EQ(f.Fetch(server.Url("/update.txt")), std::nullopt) << fetcher;
        EXPECT_EQ(f.Fetch(server.Url("/update.txt")), std::nullopt) << fetcher;
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(FetcherHttp, FetchesOverHttpsFromAServerItsAuthoritiesTrust) {
    test::TempDir certs;
    test::MakeLoopbackCertificate(certs.Path());
    test::LoopbackHttp server(certs.File("cert.pem"), certs.File("key.pem"));
    server.Serve("/update.txt", "20081204");
    FetcherHttp trusting = Http(certs.File("cert.pem"));
    Fetcher f(trusting);
    EXPECT_EQ(f.Fetch(server.Url("/update.txt")), "20081204");
    // The system's authorities do not know the test's own certificate.
    FetcherHttp system = Http();
    Fetcher g(system);
    EXPECT_EQ(g.Fetch(server.Url("/update.txt")), std::nullopt);
}

}  // namespace
}  // namespace volten
