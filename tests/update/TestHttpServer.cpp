// The test HTTP server: one thread accepting, one per connection, all ended by a pipe.
#include "update/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace lw::test {

namespace {

// The reason phrase for the status line; any status not listed here gets "Status".
const char* StatusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Loops because send may write fewer bytes than asked. MSG_NOSIGNAL makes a peer that has gone
// return an error instead of raising SIGPIPE. Returns false on an error or a zero-byte send.
bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

// The pipe comes first, because every Wait watches it. Binding port 0 lets the kernel choose a
// free port, which getsockname then reads. The acceptor thread starts last, after port_ is set.
TestHttpServer::TestHttpServer() {
    if (::pipe(stopPipe_) != 0)
        throw std::runtime_error("test server: no pipe");
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

// The single byte written to the pipe is never read, so the pipe's read end stays readable and
// every Wait, in the acceptor and in each connection thread, returns false. The acceptor is joined
// first, so connections_ no longer grows while it is joined.
TestHttpServer::~TestHttpServer() {
    const char stop = 's';
    [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
    acceptor_.join();
    for (std::thread& connection : connections_)
        connection.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

std::string TestHttpServer::Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

// Set and Requests lock the mutex, because connection threads read responses_ and count into
// requests_.
void TestHttpServer::Set(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    responses_[path] = std::move(response);
}

int TestHttpServer::Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto found = requests_.find(path);
    return found == requests_.end() ? 0 : found->second;
}

// Polls with no timeout on fd and the stop pipe. The stop is checked first, so a stop wins even
// when fd is ready too. With events 0, poll still reports a hangup or error on fd.
bool TestHttpServer::Wait(int fd, short events) const {
    pollfd fds[2] = {{fd, events, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0)
            return false;
        if (fds[1].revents != 0)
            return false;
        if (fds[0].revents != 0)
            return true;
    }
}

// A failed accept is simply retried. Each connection gets its own thread, which closes its socket
// when Serve returns.
void TestHttpServer::Accept() {
    while (Wait(listener_, POLLIN)) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            continue;
        connections_.emplace_back([this, connection] {
            Serve(connection);
            ::close(connection);
        });
    }
}

// Reads until the blank line that ends the headers; any body is ignored.
void TestHttpServer::Serve(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!Wait(connection, POLLIN))
            return;
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // The path lies between the first two spaces: "GET /x HTTP/1.1" gives "/x".
    const auto pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    // The 404 stays unless a response was set for this path; the request is counted either way.
    Response response{.status = 404, .body = "<html>not here</html>"};
    {
        std::lock_guard lock(mutex_);
        ++requests_[path];
        if (const auto found = responses_.find(path); found != responses_.end())
            response = found->second;
    }
    if (response.stall) {
        // Poll with no events, which wakes only on the server's stop or the client's hangup or
        // error.
        Wait(connection, 0); // until the server stops or the client goes (POLLHUP)
        return;
    }
    // When streaming, Content-Length announces streamBytes rather than the size of body.
    const std::size_t length = response.streamBytes > 0 ? response.streamBytes : response.body.size();
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + StatusText(response.status) + "\r\n";
    if (!response.location.empty())
        head += "Location: " + response.location + "\r\n";
    if (response.declareLength)
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    // With Connection: close and no Content-Length, the body ends when this thread closes the
    // socket.
    head += "Connection: close\r\n\r\n";
    if (!SendAll(connection, head.data(), head.size()))
        return;
    if (response.streamBytes == 0) {
        SendAll(connection, response.body.data(), response.body.size());
        return;
    }
    // Filler goes out in 64 KiB chunks, so 100 MiB is 1600 chunks. Waiting for POLLOUT before each
    // chunk lets a server stop end the stream.
    const std::string filler(64 * 1024, 'x');
    for (std::size_t sent = 0; sent < response.streamBytes; sent += filler.size()) {
        if (!Wait(connection, POLLOUT) || !SendAll(connection, filler.data(), filler.size()))
            return;
    }
}

} // namespace lw::test
