// The WinHTTP fetcher against the loopback web server that the Windows lane
// starts (tests/support/http_server.py): VOLTEN_HTTP_BASE is its address,
// VOLTEN_HTTP_ROOT the folder it serves, VOLTEN_HTTP_LOG its request log.
// Each test serves its files under a folder of its own name.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "hardware/win32/WinHttp.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace volten {
namespace {

// The fetcher must send this agent verbatim; the first test looks for it among the logged headers.
constexpr const char* kAgent = "VoltenTest/1";

// Gives an empty string for an unset variable, which Running takes to mean no server.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The lane's server, with this test's own folder on it.
class Server {
public:
    // The prefix is the running test's name, so each test serves files under /<test name> and
    // Requests skips other tests' lines in the shared log.
    Server() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        prefix_ = std::string("/") + info->name();
        base_ = Env("VOLTEN_HTTP_BASE");
        root_ = Env("VOLTEN_HTTP_ROOT");
        log_ = Env("VOLTEN_HTTP_LOG");
    }
    // All three variables must be set, or SetUp skips the test.
    bool Running() const { return !base_.empty() && !root_.empty() && !log_.empty(); }
    std::string Url(const std::string& path) const { return base_ + prefix_ + path; }
    // Creates the test's folder before writing, so the first Serve of a test works on a root that
    // has no such folder yet.
    void Serve(const std::string& path, const std::string& bytes) const {
        std::filesystem::create_directories(test::FsPath(root_ + prefix_));
        test::WriteFile(root_ + prefix_ + path, bytes);
    }
    // Hold and Release create and remove an empty "<path>.hold" marker beside the served file; the
    // tests expect no reply for that path while the marker exists.
    void Hold(const std::string& path) const { Serve(path + ".hold", ""); }
    void Release(const std::string& path) const {
        std::error_code ec;
        // The error_code overload keeps a missing marker from throwing.
        std::filesystem::remove(test::FsPath(root_ + prefix_ + path + ".hold"), ec);
    }
    // The logged requests for this test's folder: request line, then headers.
    std::vector<std::vector<std::string>> Requests() const {
        std::vector<std::vector<std::string>> out;
        std::istringstream lines(test::ReadFile(log_));
        for (std::string line; std::getline(lines, line);) {
            // Keeps only GET lines whose path starts with the prefix and a slash, so a test whose
            // name starts with another's is not mixed in; each kept line is split on tabs.
            if (line.find("GET " + prefix_ + "/") != 0) continue;
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string f; std::getline(parts, f, '\t');) fields.push_back(f);
            out.push_back(fields);
        }
        return out;
    }

private:
    std::string prefix_, base_, root_, log_;
};

// Runs this thread's messages: the replies come through them.
void PumpMessages() {
    MSG msg;
    // Handles every queued message, then returns at once on an empty queue; it never waits.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct Fetcher {
    // Each body the HttpGet hands on is appended to bodies; the callbacks arrive while messages
    // are pumped.
    explicit Fetcher(HttpClient& http, HttpLimits limits = {}) {
        get = http.CreateHttpGet(limits, [this](const std::string& body) { bodies.push_back(body); });
    }
    // Pumps messages while polling until the fetch stops running; false if WaitFor gives up first.
    bool Settle() {
        return test::WaitFor([this] {
            PumpMessages();
            return !get->Running();
        });
    }
    // Clears earlier bodies, then starts the fetch and waits for it; at most one body may arrive,
    // and none gives nullopt.
    std::optional<std::string> Fetch(const std::string& url) {
        bodies.clear();
        EXPECT_TRUE(get->Get(url)) << url;
        EXPECT_TRUE(Settle()) << url;
        EXPECT_LE(bodies.size(), 1u);
        if (bodies.empty()) return std::nullopt;
        return bodies.back();
    }
    std::unique_ptr<HttpGet> get;
    std::vector<std::string> bodies;
};

class WinHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Running()) GTEST_SKIP() << "no loopback server: run through scripts/test-windows.sh";
    }
    Server server;
};

TEST_F(WinHttpTest, SendsAnHttp10GetWithAcceptAllNoCacheAndItsUserAgent) {
    // The body's non-ASCII bytes must come back unchanged: the comparison is byte for byte.
    const std::string list = "Volten AD List\r\n\xbd\xda\xc4\xdc=https://example.com/\r\n";  // GBK bytes as they are
    server.Serve("/list.txt", list);
    WinHttp http(kAgent);
    Fetcher f(http);
    EXPECT_EQ(f.Fetch(server.Url("/list.txt")), list);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    // The request line must say HTTP/1.0 and carry the exact path under the test's folder.
    EXPECT_EQ(r[0], "GET /" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                        "/list.txt HTTP/1.0");
    for (const std::string& want : std::vector<std::string>{
             "Accept: */*", "Pragma: no-cache", "Cache-Control: no-cache", std::string("User-Agent: ") + kAgent})
        EXPECT_NE(std::find(r.begin() + 1, r.end(), want), r.end()) << want;
    // Counted, so a second Accept header fails the test as well as a missing one.
    EXPECT_EQ(std::count_if(r.begin() + 1, r.end(), [](const std::string& x) { return x.rfind("Accept:", 0) == 0; }),
              1);
}

TEST_F(WinHttpTest, HandsOnEveryBodyOfAtLeastOneByteWithinTheLimitWhateverTheStatus) {
    server.Serve("/empty", "");
    server.Serve("/limit", std::string(1024, 'x'));
    server.Serve("/over", std::string(1025, 'x'));
    // With maxBodyBytes 1024, a body of 1024 bytes is handed on, while 1025 bytes and 4 MiB are
    // not; an empty body is never handed on.
    server.Serve("/big", std::string(4 * 1024 * 1024, 'x'));
    WinHttp http(kAgent);
    HttpLimits limits;
    limits.maxBodyBytes = 1024;
    Fetcher f(http, limits);
    EXPECT_EQ(f.Fetch(server.Url("/limit")), std::string(1024, 'x'));
    EXPECT_EQ(f.Fetch(server.Url("/empty")), std::nullopt);
    EXPECT_EQ(f.Fetch(server.Url("/over")), std::nullopt);
    EXPECT_EQ(f.Fetch(server.Url("/big")), std::nullopt);
    // A 404 has a body: handed on like any other.
    EXPECT_EQ(f.Fetch(server.Url("/missing")), "<html><body>404 Not Found</body></html>");
}

TEST_F(WinHttpTest, OnlyHttpAndHttpsAreFetchedAndANoServerAddressFailsQuietly) {
    WinHttp http(kAgent);
    Fetcher f(http);
    // Fetch expects Get to accept each of these, so refusal shows only as no body: other schemes,
    // an address that does not parse and a port with nothing serving.
    for (const std::string& url : {std::string("ftp://127.0.0.1/x"), std::string("file:///C:/windows/win.ini"),
                                   std::string("not an address"), std::string("http://127.0.0.1:1/x")})
        EXPECT_EQ(f.Fetch(url), std::nullopt) << url;
}

TEST_F(WinHttpTest, OneFetchAtATimeAndAHeldReplyEndsAtTheTotalTimeLimit) {
    server.Serve("/slow", "late");
    server.Hold("/slow");
    WinHttp http(kAgent);
    HttpLimits limits;
    // The held reply never comes, so the 1.5-second total limit is what ends the fetch, with no
    // body.
    limits.totalTimeoutMs = 1500;
    Fetcher f(http, limits);
    ASSERT_TRUE(f.get->Get(server.Url("/slow")));
    EXPECT_TRUE(f.get->Running());
    // A second Get while the first runs answers false and leaves the first one running.
    EXPECT_FALSE(f.get->Get(server.Url("/slow")));  // still running: refused
    ASSERT_TRUE(f.Settle());                        // the limit ends it
    // An extra pump after Settle checks that no late callback hands on a body once the fetch has
    // ended.
    PumpMessages();
    EXPECT_TRUE(f.bodies.empty());
    server.Release("/slow");
    // Once the marker is removed the same URL answers, so the earlier failure came from the hold,
    // and the same HttpGet can fetch again.
    EXPECT_EQ(f.Fetch(server.Url("/slow")), "late");
}

TEST_F(WinHttpTest, DestroyingTheFetcherEndsAHeldFetchAndHandsNothingOn) {
    server.Serve("/held", "never");
    server.Hold("/held");
    WinHttp http(kAgent);
    {
        Fetcher f(http);
        ASSERT_TRUE(f.get->Get(server.Url("/held")));
        // Waits until the server has logged the request, so the reset below comes mid-fetch rather
        // than before anything is sent.
        ASSERT_TRUE(test::WaitFor([&] { return !server.Requests().empty(); }));
        f.get.reset();  // at once, with the fetch still held by the server
        // Pumping after the reset checks that nothing is handed on for the destroyed fetch.
        PumpMessages();
        EXPECT_TRUE(f.bodies.empty());
    }
    // Removes the marker so the server's held reply can end.
    server.Release("/held");
}

}  // namespace
}  // namespace volten
