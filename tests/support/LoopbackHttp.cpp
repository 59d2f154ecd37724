/*
 * Starts the Python server with a root folder and a request log in its own temporary folder, and
 * learns its port from the first line the server prints. Serve, Hold and Release only change files
 * under root, which the server reads on each request, and Requests parses the log the server
 * writes.
 */
#include "support/LoopbackHttp.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/Wait.h"

namespace volten::test {

LoopbackHttp::LoopbackHttp(const std::string& certFile, const std::string& keyFile) {
    std::filesystem::create_directory(dir_.File("root"));
    std::vector<std::string> argv{VOLTEN_PYTHON, VOLTEN_HTTP_SERVER,       "--root", dir_.File("root"),
                                  "--log",       dir_.File("requests.log")};
    // keyFile is passed only along with a non-empty certFile.
    if (!certFile.empty()) argv.insert(argv.end(), {"--tls", certFile, keyFile});
    // Pipes keep the server's output, so Output() can be read for the port.
    server_ = std::make_unique<Child>(argv, std::map<std::string, std::string>{}, Child::Pipes{});
    std::string port;
    WaitFor([&] {
        const std::string& out = server_->Output();
        const std::size_t nl = out.find('\n');
        if (out.rfind("PORT ", 0) != 0 || nl == std::string::npos) return false;
        // For "PORT 40123\n", nl is 10 and substr(5, 5) gives "40123".
        port = out.substr(5, nl - 5);
        return true;
    });
    // On a timeout the wait ends without a port.
    if (port.empty()) throw std::runtime_error("the loopback web server did not start");
    base_ = std::string(certFile.empty() ? "http" : "https") + "://127.0.0.1:" + port;
}

LoopbackHttp::~LoopbackHttp() {
    server_.reset();
}

void LoopbackHttp::Serve(const std::string& path, const std::string& bytes) {
    // path is appended as text, so it must begin with "/".
    const std::filesystem::path file = dir_.File("root") + path;
    std::filesystem::create_directories(file.parent_path());
    // Written beside and renamed, so a request never reads half a file.
    WriteFile(file.string() + ".new", bytes);
    std::filesystem::rename(file.string() + ".new", file);
}

void LoopbackHttp::Hold(const std::string& path) {
    const std::filesystem::path file = dir_.File("root") + path + ".hold";
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file.string(), "");
}

void LoopbackHttp::Release(const std::string& path) {
    // Removing a marker that does not exist is not an error.
    std::filesystem::remove(dir_.File("root") + path + ".hold");
}

std::vector<LoopbackHttp::Request> LoopbackHttp::Requests() const {
    std::vector<Request> requests;
    if (!std::filesystem::exists(dir_.File("requests.log"))) return requests;
    std::istringstream log(ReadFile(dir_.File("requests.log")));
    std::string line;
    while (std::getline(log, line)) {
        Request r;
        std::istringstream fields(line);
        std::string field;
        // Each log line is tab-separated: the request line first, then one header per field.
        std::getline(fields, r.line, '\t');
        while (std::getline(fields, field, '\t')) r.headers.push_back(field);
        requests.push_back(std::move(r));
    }
    return requests;
}

void MakeLoopbackCertificate(const std::string& dir) {
    const int rc = RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/key.pem",
                               "-out", dir + "/cert.pem", "-days", "2", "-subj", "/CN=localhost", "-addext",
                               "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    if (rc != 0) throw std::runtime_error("openssl could not make a certificate");
}

}  // namespace volten::test
