// volten-fetch: one HTTP fetch for the tray program, which starts it for each
// fetch, so that libcurl and what it loads (TLS, name resolution) never live
// in the program that runs all day. Arguments as FetchArguments writes them;
// the body goes to standard output. Exits 0 when a body was written, 1 when
// the fetch failed, 2 on arguments of another form.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "hardware/linux/CurlFetch.h"

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto request = volten::ParseFetchArguments(arguments);
    if (!request) return 2;
    const auto body = volten::CurlFetch(*request);
    return body && WriteAll(STDOUT_FILENO, *body) ? 0 : 1;
}
