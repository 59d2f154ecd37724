#include "hardware/linux/FetcherHttp.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "hardware/linux/FetchRequest.h"
#include "hardware/linux/HttpWire.h"
#include "hardware/linux/SocketHttp.h"

extern char** environ;

namespace volten {
namespace {

// How long after the fetch's own time limit a fetcher still running is ended.
constexpr long kGraceMs = 2000;

// The running fetcher's process and the read end of its output.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

// Starts the fetcher with its standard output on a pipe; nothing when it cannot start.
std::optional<Child> Spawn(const std::string& program, const FetchRequest& request) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<std::string> args = FetchArguments(request);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);  // dup2 clears close-on-exec
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Nothing else of this program's (its X and bus connections, its lock) goes with it.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    return Child{pid, fds[0]};
}

// Waits for a child that has ended or is ending; true when it exited with 0.
bool Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FetcherHttpGet final : public HttpGet {
public:
    FetcherHttpGet(std::string fetcher, FetchRequest base, HttpGet::BodyHandler onBody)
        : fetcher_(std::move(fetcher)), base_(std::move(base)), onBody_(std::move(onBody)) {}

    ~FetcherHttpGet() override {
        if (child_.pid < 0) return;
        kill(child_.pid, SIGKILL);
        End();
    }

    bool Get(const std::string& url) override {
        if (Running()) return false;
        FetchRequest r = base_;
        r.url = url;
        const auto child = Spawn(fetcher_, r);
        if (!child) return true;  // a fetch that failed at once: nothing is handed on
        child_ = *child;
        body_.clear();
        tooLarge_ = false;
        notifier_ = std::make_unique<QSocketNotifier>(child_.out, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Readable(); });
        // The fetcher keeps to the time limit itself; one that does not is ended a little after it.
        deadline_ = std::make_unique<QTimer>();
        deadline_->setSingleShot(true);
        QObject::connect(deadline_.get(), &QTimer::timeout, deadline_.get(), [this] { Overdue(); });
        deadline_->start(static_cast<int>(std::min<long>(base_.limits.totalTimeoutMs + kGraceMs, INT_MAX)));
        return true;
    }

    bool Running() const override { return child_.pid >= 0; }

private:
    void Readable() {
        char buffer[16384];
        const ssize_t n = read(child_.out, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n > 0) {
            // The fetcher keeps to the limit; a body beyond it is not taken.
            if (body_.size() + static_cast<std::size_t>(n) > base_.limits.maxBodyBytes) {
                tooLarge_ = true;
                kill(child_.pid, SIGKILL);
            } else {
                body_.append(buffer, static_cast<std::size_t>(n));
            }
            return;
        }
        // The end of its output: the fetcher has ended or is ending.
        const bool ok = End() && !tooLarge_ && !body_.empty();
        std::string body = std::move(body_);
        body_.clear();
        if (ok && onBody_) onBody_(body);
    }

    void Overdue() {
        kill(child_.pid, SIGKILL);
        End();
    }

    // Closes the pipe and reaps the child; answers whether it succeeded.
    bool End() {
        deadline_.reset();
        notifier_.reset();
        close(child_.out);
        const bool ok = Reap(child_.pid);
        child_ = {};
        return ok;
    }

    std::string fetcher_;
    FetchRequest base_;
    HttpGet::BodyHandler onBody_;
    Child child_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> deadline_;
    std::string body_;
    bool tooLarge_ = false;
};

// Whether an http address would go through a proxy (as libcurl reads the
// environment: http_proxy in lower case only, all_proxy in either).
bool ProxyConfigured() {
    for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Plain http addresses with no proxy set are fetched over the program's own
// socket; everything else (https, a proxy and its exceptions, addresses of an
// odd form) by the fetcher program.
class RoutedHttpGet final : public HttpGet {
public:
    RoutedHttpGet(std::unique_ptr<HttpGet> direct, std::unique_ptr<HttpGet> viaFetcher)
        : direct_(std::move(direct)), viaFetcher_(std::move(viaFetcher)) {}

    bool Get(const std::string& url) override {
        if (Running()) return false;
        if (ParseHttpTarget(url) && !ProxyConfigured()) return direct_->Get(url);
        return viaFetcher_->Get(url);
    }

    bool Running() const override { return direct_->Running() || viaFetcher_->Running(); }

private:
    std::unique_ptr<HttpGet> direct_;
    std::unique_ptr<HttpGet> viaFetcher_;
};

}  // namespace

FetcherHttp::FetcherHttp(std::string userAgent, std::string caFile, std::string fetcher)
    : userAgent_(std::move(userAgent)), caFile_(std::move(caFile)), fetcher_(std::move(fetcher)) {}

std::unique_ptr<HttpGet> FetcherHttp::CreateHttpGet(const HttpLimits& limits, HttpGet::BodyHandler onBody) {
    // Only one of the two runs at a time, so both may hand their bodies to the same handler.
    auto direct = CreateSocketHttpGet(userAgent_, limits, onBody);
    auto viaFetcher =
        std::make_unique<FetcherHttpGet>(fetcher_, FetchRequest{{}, userAgent_, caFile_, limits}, std::move(onBody));
    return std::make_unique<RoutedHttpGet>(std::move(direct), std::move(viaFetcher));
}

std::string FetcherBeside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::read_symlink("/proc/self/exe", ec).parent_path();
    const fs::path candidates[] = {folder / "volten-fetch", folder / "../libexec/volten/volten-fetch"};
    for (const fs::path& p : candidates)
        if (access(p.c_str(), X_OK) == 0) return p.lexically_normal().string();
    return candidates[0].string();
}

}  // namespace volten
