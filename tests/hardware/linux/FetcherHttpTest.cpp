// The fetches in the fetcher program against a web server on 127.0.0.1: the
// request it sends, which replies it hands on, its limits, a fetch held open
// by the server, and the fetcher's process, which never outlives its fetch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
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

// A fetcher whose replies are recorded; the GUI thread's events run while waiting.
struct Fetcher {
    explicit Fetcher(HttpClient& http, HttpLimits limits = {}) {
        App();
        get = http.CreateHttpGet(limits, [this](const std::string& body) { bodies.push_back(body); });
    }
    // Waits until the fetch has finished and its reply (if any) has been handled.
    bool Settle() {
        return test::WaitFor([this] {
            QCoreApplication::processEvents();
            return !get->Running();
        });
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

TEST(FetcherHttp, SendsAnHttp10GetWithAcceptAllNoCacheAndItsUserAgent) {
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

TEST(FetcherHttp, HandsOnEveryBodyOfAtLeastOneByteWithinTheLimitWhateverTheStatus) {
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

TEST(FetcherHttp, AFetchHeldOpenIgnoresTheNextAndTheTimeOutEndsAStalledOne) {
    test::LoopbackHttp server;
    server.Serve("/update.txt", "20081204");
    server.Hold("/update.txt");
    FetcherHttp http = Http();
    HttpLimits limits;
    limits.totalTimeoutMs = 1500;  // 60 s in the program
    Fetcher f(http, limits);

    ASSERT_TRUE(f.get->Get(server.Url("/update.txt")));
    ASSERT_TRUE(test::WaitFor([&] { return server.Requests().size() == 1; }));
    EXPECT_TRUE(f.get->Running());
    EXPECT_FALSE(f.get->Get(server.Url("/update.txt"))) << "a fetch while one runs is ignored";
    // The server never answers: the time-out ends the fetch, and nothing is handed on.
    ASSERT_TRUE(f.Settle());
    EXPECT_TRUE(f.bodies.empty());
    EXPECT_EQ(server.Requests().size(), 1u);

    // The next fetch runs; released, its reply is handed on.
    ASSERT_TRUE(f.get->Get(server.Url("/update.txt")));
    ASSERT_TRUE(test::WaitFor([&] { return server.Requests().size() == 2; }));
    server.Release("/update.txt");
    ASSERT_TRUE(f.Settle());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.bodies, std::vector<std::string>{"20081204"});
}

TEST(FetcherHttp, AFetcherDestroyedDuringAFetchEndsItAndHandsNothingOn) {
    test::LoopbackHttp server;
    server.Serve("/AD/list.txt", "Volten AD List\r\n");
    server.Hold("/AD/list.txt");
    FetcherHttp http = Http();
    int delivered = 0;
    {
        App();
        auto get = http.CreateHttpGet({}, [&](const std::string&) { ++delivered; });
        ASSERT_TRUE(get->Get(server.Url("/AD/list.txt")));
        ASSERT_TRUE(test::WaitFor([&] { return server.Requests().size() == 1; }));
        EXPECT_EQ(FetcherChildren(), 1);
    }
    // Its process is gone and reaped at once, not left to its time limit.
    EXPECT_EQ(FetcherChildren(), 0);
    server.Release("/AD/list.txt");
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

// A fetcher that outlives its time limit is ended a little after it, and
// nothing is handed on.
TEST(FetcherHttp, AFetcherThatOverrunsItsTimeLimitIsEnded) {
    test::TempDir dir;
    test::WriteFile(dir.File("stuck"), "#!/bin/sh\nexec sleep 600\n");
    std::filesystem::permissions(dir.File("stuck"), std::filesystem::perms::owner_all);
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
