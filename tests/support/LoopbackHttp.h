#pragma once
// A web server on 127.0.0.1 for tests (http_server.py): serves the files of its
// own folder, records every request, and holds a reply while "<file>.hold" exists.
#include <memory>
#include <string>
#include <vector>

#include "support/Child.h"
#include "support/TempDir.h"

namespace volten::test {

class LoopbackHttp {
public:
    // https when certFile and keyFile are given.
    LoopbackHttp(const std::string& certFile = {}, const std::string& keyFile = {});
    ~LoopbackHttp();

    // The server's address ("http://127.0.0.1:<port>") and a path on it.
    const std::string& Base() const { return base_; }
    std::string Url(const std::string& path) const { return base_ + path; }
    // Serves bytes at path ("/AD/list.txt") from now on.
    void Serve(const std::string& path, const std::string& bytes);
    // Holds the replies to path until Release.
    void Hold(const std::string& path);
    void Release(const std::string& path);

    struct Request {
        std::string line;                  // "GET /AD/list.txt HTTP/1.0"
        std::vector<std::string> headers;  // "Name: value", in the order sent
    };
    // The requests received so far.
    std::vector<Request> Requests() const;

private:
    TempDir dir_;
    std::unique_ptr<Child> server_;
    std::string base_;
};

// A self-signed certificate for 127.0.0.1 and localhost made with openssl:
// the files cert.pem and key.pem in dir.
void MakeLoopbackCertificate(const std::string& dir);

}  // namespace volten::test
