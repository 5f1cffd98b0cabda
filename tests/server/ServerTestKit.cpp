// The server tests' kit: folders, the task queue, the server fixture and the Beast clients.
#include "ServerTestKit.h"

#include "log/CvnLog.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace lw::testkit {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace fs = std::filesystem;
using tcp = net::ip::tcp;

// Builds LW_TEST_TMP/server/<suite>.<test> and empties it first, so a run never sees files from an
// earlier one; it must be called while a test runs, since current_test_info is dereferenced.
fs::path FreshFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path folder = fs::path(LW_TEST_TMP) / "server" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Parent folders are made first so deep paths work; binary mode keeps the bytes exactly as given.
void WriteFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
}

// The task is stored under the lock and waiters are woken after it is released; server threads
// post, the test thread runs the tasks.
void TaskQueue::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

// The count is taken under the lock, so it is a snapshot that server threads may change right
// after.
std::size_t TaskQueue::Pending() {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

// done is checked before every task, so a condition already true returns at once; the deadline
// covers the whole call, not each wait.
bool TaskQueue::RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done())
            return true;
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            // On timeout with nothing queued, done is asked once more, so a condition made true by
            // the last task still counts.
            if (!wake_.wait_until(lock, deadline, [this] { return !tasks_.empty(); }))
                return done();
            // Tasks run in the order they were posted.
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs outside the lock, so it may Post further tasks without deadlocking.
        task();
    }
}

// secret.txt sits in root, outside program, so serving it would mean escaping the program folder;
// the log is started before the server so its lines land in root/Log.
ServerFixture::ServerFixture() {
    root = FreshFolder();
    program = root / "program";
    WriteFile(root / "secret.txt", "not for the page");
    WriteFile(program / "web" / "editor" / "index.html", "<!doctype html><title>editor</title>");
    WriteFile(program / "res" / "Other" / "html.res", "<html>FlipBookTitle</html>");
    WriteFile(program / "skin" / "PublishSkin" / "Main" / "logo.png", "\x89PNG");
    fs::create_directories(program / "Temp");
    StartAppLog(root / "Log");
    // The server's tasks go into queue, which the header declares before server, so the queue is
    // built first and outlives the server.
    server = std::make_unique<Server>(ServerOptions{.programFolder = program},
                                      [this](Server::Task task) { queue.Post(std::move(task)); });
    server->Start();
}

// Stop runs before any member is destroyed; members then go in reverse order, server before queue.
ServerFixture::~ServerFixture() { server->Stop(); }

// Picks ? or & by whether a query exists: "/ui" becomes "/ui?token=…" and "/bridge?movie=editor"
// becomes "/bridge?movie=editor&token=…".
std::string ServerFixture::WithToken(const std::string& target) const {
    return target + (target.find('?') == std::string::npos ? "?" : "&") + "token=" + server->Token();
}

// One blocking HTTP/1.1 request on a fresh loopback connection with keep-alive off; connect, write
// and read errors throw.
HttpAnswer Ask(std::uint16_t port, const HttpAsk& ask) {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect({net::ip::make_address_v4("127.0.0.1"), port});
    http::request<http::empty_body> request{http::string_to_verb(ask.method), ask.target, 11};
    request.set(http::field::host, ask.host.value_or("127.0.0.1:" + std::to_string(port)));
    if (ask.origin)
        request.set(http::field::origin, *ask.origin);
    if (ask.cookie)
        request.set(http::field::cookie, *ask.cookie);
    if (ask.range)
        request.set(http::field::range, *ask.range);
    request.keep_alive(false);
    if (ask.upgrade) {
        request.set(http::field::connection, "Upgrade");
        request.set(http::field::upgrade, "websocket");
        request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
        request.set(http::field::sec_websocket_version, "13");
    }
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // The body limit is raised to 256 MB so large files can be fetched whole.
    parser.body_limit(256u << 20);
    // A HEAD answer can carry Content-Length without a body, so the parser is told not to wait for
    // one.
    parser.skip(ask.method == "HEAD");
    http::read(socket, buffer, parser);
    HttpAnswer answer;
    answer.status = parser.get().result_int();
    // Header names are lower-cased so tests look them up without caring about case; a repeated
    // field keeps only its last value.
    for (const auto& field : parser.get()) {
        std::string name(field.name_string());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        answer.headers[name] = std::string(field.value());
    }
    answer.body = parser.get().body();
    return answer;
}

// io is declared before ws because the stream is built from it.
struct SocketClient::State {
    net::io_context io;
    websocket::stream<tcp::socket> ws{io};
};

SocketClient::SocketClient() : state_(std::make_unique<State>()) {}

// The TCP socket is closed directly, not with a WebSocket close, and errors are ignored so an
// unconnected client is destroyed quietly.
SocketClient::~SocketClient() {
    beast::error_code ignored;
    state_->ws.next_layer().close(ignored);
}

int SocketClient::Connect(std::uint16_t port, const std::string& target, const std::string& host,
                          const std::optional<std::string>& origin) {
    // A failing TCP connect throws, but handshake errors land in ec, so a refused upgrade returns
    // the server's status instead of throwing.
    state_->ws.next_layer().connect({net::ip::make_address_v4("127.0.0.1"), port});
    // The decorator adds Origin only when one is given, so tests can leave it out.
    state_->ws.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
        if (origin)
            request.set(http::field::origin, *origin);
    }));
    websocket::response_type response;
    beast::error_code ec;
    state_->ws.handshake(response, host, target, ec);
    // Zero lifts the client's own limit on incoming message size.
    state_->ws.read_message_max(0);
    return response.result_int();
}

void SocketClient::SendText(const std::string& text) {
    // The text or binary flag is set before each write because the stream keeps the last setting.
    state_->ws.text(true);
    state_->ws.write(net::buffer(text));
}

void SocketClient::SendBinary(const std::string& bytes) {
    state_->ws.binary(true);
    state_->ws.write(net::buffer(bytes));
}

std::optional<std::string> SocketClient::Read() {
    beast::flat_buffer buffer;
    beast::error_code ec;
    // Any read error, including the server closing the connection, becomes nullopt.
    state_->ws.read(buffer, ec);
    if (ec)
        return std::nullopt;
    return beast::buffers_to_string(buffer.data());
}

} // namespace lw::testkit
