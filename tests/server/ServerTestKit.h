// Pieces the server tests share: a private program folder, a main-thread task queue standing in
// for the message loop, a running server, and small Beast clients for HTTP and WebSocket.
#pragma once

#include "server/Server.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lw::testkit {

// A fresh folder under LW_TEST_TMP named after the running test.
std::filesystem::path FreshFolder();

// Writes `content` to `file`, creating its folders.
void WriteFile(const std::filesystem::path& file, const std::string& content);

// The tasks the server posts to "the main thread", run by the test's thread.
class TaskQueue {
public:
    void Post(std::function<void()> task);
    // How many tasks wait to be run.
    std::size_t Pending();
    // Runs posted tasks until `done()` holds; false after `timeout` without it.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(60));

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
};

// A program folder with web/editor/index.html, res/, skin/, Temp/ and a file beside it that
// must never be served ("secret.txt" in the parent folder), plus a running server on port 0.
struct ServerFixture {
    ServerFixture();
    ~ServerFixture();

    std::filesystem::path root;    // holds secret.txt and program/
    std::filesystem::path program; // the program folder
    TaskQueue queue;
    std::unique_ptr<Server> server;

    std::uint16_t Port() const { return server->Port(); }
    std::string Authority() const { return "127.0.0.1:" + std::to_string(Port()); }
    std::string Origin() const { return "http://" + Authority(); }
    std::string WithToken(const std::string& target) const;
};

struct HttpAnswer {
    int status = 0;
    std::map<std::string, std::string> headers; // lower-case names
    std::string body;
};

struct HttpAsk {
    std::string target;
    std::optional<std::string> host;   // default: 127.0.0.1:PORT
    std::optional<std::string> origin; // default: none
    std::optional<std::string> cookie;
    std::optional<std::string> range;
    std::string method = "GET";
    bool upgrade = false; // asks for a WebSocket (the answer is 101 when accepted)
};

// One request on a fresh connection; the target is sent exactly as given.
HttpAnswer Ask(std::uint16_t port, const HttpAsk& ask);

// A WebSocket client on its own connection.
class SocketClient {
public:
    SocketClient();
    ~SocketClient();
    // Returns the HTTP status of the handshake answer (101 when accepted).
    int Connect(std::uint16_t port, const std::string& target, const std::string& host,
                const std::optional<std::string>& origin);
    void SendText(const std::string& text);
    void SendBinary(const std::string& bytes);
    // The next text frame; nothing when the connection ends instead.
    std::optional<std::string> Read();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace lw::testkit
