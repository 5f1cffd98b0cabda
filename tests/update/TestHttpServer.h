// A small HTTP server on 127.0.0.1 for the update check's tests: each path answers with a chosen
// status and body, or stalls (reads the request and never answers), or streams a huge body.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lw::test {

class TestHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::string location;       // a Location header (redirects)
        bool stall = false;         // never answer
        std::size_t streamBytes = 0; // instead of `body`: this many filler bytes
        bool declareLength = true;  // Content-Length, else the connection's end ends the body
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // "http://127.0.0.1:PORT"
    std::string Address() const;
    // Unknown paths answer 404.
    void Set(const std::string& path, Response response);
    // How many requests asked for `path`.
    int Requests(const std::string& path) const;

private:
    void Accept();
    void Serve(int connection);
    bool Wait(int fd, short events) const; // false when the server stops

    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Response> responses_;
    std::map<std::string, int> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace lw::test
