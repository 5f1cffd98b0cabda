// The host's HTTP and WebSocket server (Boost.Beast on one thread): access checks, the file and
// media routes, and the socket sessions behind the channels. The only file that sees Beast.
#include "server/Server.h"

#include "log/CvnLog.h"
#include "server/AccessCheck.h"
#include "server/ByteRange.h"
#include "server/Channel.h"
#include "server/ServedFiles.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace lw {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
namespace fs = std::filesystem;
using tcp = net::ip::tcp;
using Request = http::request<http::string_body>;

namespace {

// Applied to each HTTP read and write. A connection idle this long is closed.
constexpr auto kHttpTimeout = std::chrono::seconds(60);
// Passed to each request parser. Larger bodies or headers end the read with an error, which OnRead
// answers with 400.
constexpr std::uint64_t kRequestBodyLimit = 64 * 1024;
constexpr std::uint32_t kRequestHeaderLimit = 16 * 1024;
// The most bytes one socket read asks for. A larger message arrives over several reads, each of
// which OnRead checks.
constexpr std::size_t kFrameReadChunk = 1u << 20;
// When accept fails (no file descriptors left), the server waits this long before it tries again
// instead of spinning on the pending connection.
constexpr auto kAcceptBackOff = std::chrono::milliseconds(200);

// Boost 1.74 has its own string_view.
std::string_view Sv(beast::string_view text) { return {text.data(), text.size()}; }
beast::string_view Bv(std::string_view text) { return {text.data(), text.size()}; }

void LogLine(const std::string& text) { AppLog().WriteLine("[Host]: Server: " + text); }

// One byte window [first, first + length) of a file, presented to Beast as a whole file, so a
// ranged answer streams from disk like a full one.
class FileWindow {
public:
    FileWindow() = default;

    // Opens the file and moves to `first`. length_ is kept even when opening fails, because the
    // caller checks ec and then drops the window.
    void OpenWindow(const fs::path& path, std::uint64_t first, std::uint64_t length, beast::error_code& ec) {
        file_.open(path.c_str(), beast::file_mode::read, ec);
        if (!ec)
            file_.seek(first, ec);
        length_ = length;
    }

    bool is_open() const { return file_.is_open(); }
    void close(beast::error_code& ec) { file_.close(ec); }
    // The plain Beast open, used when Beast opens the file itself. Here the window is the whole
    // file.
    void open(char const* path, beast::file_mode mode, beast::error_code& ec) {
        file_.open(path, mode, ec);
        length_ = ec ? 0 : file_.size(ec);
    }
    // Reports the window's length instead of the file's size, so the body sends `length` bytes
    // starting at the seek position.
    std::uint64_t size(beast::error_code& ec) const {
        ec = {};
        return length_;
    }
    std::uint64_t pos(beast::error_code& ec) const { return file_.pos(ec); }
    void seek(std::uint64_t offset, beast::error_code& ec) { file_.seek(offset, ec); }
    std::size_t read(void* buffer, std::size_t n, beast::error_code& ec) const { return file_.read(buffer, n, ec); }
    // The window only reads. Any write is refused.
    std::size_t write(void const*, std::size_t, beast::error_code& ec) {
        ec = make_error_code(beast::errc::operation_not_permitted);
        return 0;
    }

private:
    beast::file file_;
    std::uint64_t length_ = 0;
};

using WindowBody = http::basic_file_body<FileWindow>;

struct Target {
    std::string path; // percent-decoded
    std::string query;
    bool valid = true;
};

// Anything after the first '?' is the query and stays percent-encoded. The path before it must
// decode and start with '/', otherwise `valid` is false and Refusal rejects the request.
Target SplitTarget(std::string_view target) {
    Target result;
    const std::size_t mark = target.find('?');
    if (mark != std::string_view::npos)
        result.query = std::string(target.substr(mark + 1));
    const auto path = PercentDecode(target.substr(0, mark), false);
    result.valid = path.has_value() && !path->empty() && path->front() == '/';
    if (path)
        result.path = *path;
    return result;
}

// Ordinary ways for a connection to end (peer closed, timeout, server stopping). These end a
// session without an error line in the log.
bool IsQuietEnd(const beast::error_code& ec) {
    return ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::operation_aborted ||
           ec == net::error::connection_reset || ec == beast::error::timeout || ec == websocket::error::closed ||
           ec == net::error::broken_pipe || ec == net::error::not_connected;
}

} // namespace

// The server's state, shared by its sessions (all on the server's thread, except where locked).
class Server::Impl {
public:
    // A missing token is generated and a missing temp folder defaults to "Temp" under the program
    // folder. Token() and EditorUrl() then always have these values.
    Impl(ServerOptions options, Poster post) : options_(std::move(options)), post_(std::move(post)) {
        if (options_.token.empty())
            options_.token = MakeSessionToken();
        if (options_.tempFolder.empty())
            options_.tempFolder = options_.programFolder / "Temp";
    }

    ~Impl() { Stop(); }

    void Start();
    void Stop();

    // Why a request may not be served, or nothing when it may.
    std::optional<std::string> Refusal(const Request& request, const Target& target, bool upgrade) const;
    std::shared_ptr<Channel> SocketChannel(const Target& target) const;
    bool MediaAllowed(const fs::path& file) const;

    // operator[] inserts an empty slot for a new key, which is filled at once. Opening the same
    // key again returns the channel that already exists.
    std::shared_ptr<Channel> OpenChannel(const std::string& key) {
        std::lock_guard lock(mutex_);
        auto& slot = channels_[key];
        if (!slot)
            slot = std::make_shared<Channel>(key, post_);
        return slot;
    }

    void CloseChannel(const std::string& key) {
        std::shared_ptr<Channel> channel;
        {
            std::lock_guard lock(mutex_);
            const auto found = channels_.find(key);
            if (found == channels_.end())
                return;
            channel = found->second;
            channels_.erase(found);
        }
        // Runs after the lock is released, so mutex_ is not held while the channel closes its
        // connection.
        channel->Disconnect("closed by the host");
    }

    void SetMediaFilter(MediaFilter allow) {
        std::lock_guard lock(mutex_);
        mediaFilter_ = std::move(allow);
    }

    ServerOptions options_;
    Poster post_;
    // 0 until Start binds, then the port actually bound. Refusal and the cookie name depend on it.
    std::uint16_t port_ = 0;

private:
    void Accept();

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Channel>> channels_;
    MediaFilter mediaFilter_;
    std::unique_ptr<net::io_context> io_;
    std::optional<tcp::acceptor> acceptor_;
    std::optional<net::steady_timer> acceptPause_;
    // Set by a failed accept and cleared by the next success. This gives one log line per run of
    // failures.
    bool acceptFailing_ = false; // logged once per run of failures
    std::thread thread_;
};

namespace {

// One page socket: reads whole text messages piecewise (so an oversized or binary message can be
// skipped without dropping the connection) and writes queued frames one at a time.
class SocketSession : public Channel::Peer, public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(tcp::socket socket, std::shared_ptr<Channel> channel, std::size_t maxFrame)
        : ws_(std::move(socket)), channel_(std::move(channel)), maxFrame_(maxFrame) {}

    void Accept(Request request) {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        // Zero lifts Beast's limit. OnRead applies maxFrame_ itself, so an oversized message is
        // skipped instead of closing the socket.
        ws_.read_message_max(0); // sizes are checked here, message by message
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) { self->OnAccepted(ec); });
    }

    // Posted to the socket's executor, so outbox_ is only touched on the server thread whichever
    // thread calls. A size of 1 after the push means no write was in flight, so one starts.
    // Otherwise the running write chain reaches the new frame.
    void SendText(std::string text) override {
        net::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            self->outbox_.push_back(std::move(text));
            if (self->outbox_.size() == 1)
                self->WriteNext();
        });
    }

    void Close(std::string reason) override {
        net::post(ws_.get_executor(), [self = shared_from_this(), reason = std::move(reason)] {
            // A second Close before the first completes would start a second async_close on the
            // same stream.
            if (self->closing_)
                return;
            self->closing_ = true;
            self->ws_.async_close(websocket::close_reason(websocket::close_code::normal, reason),
                                  [self](beast::error_code) {});
        });
    }

private:
    void OnAccepted(beast::error_code ec) {
        if (ec) {
            LogLine("socket handshake failed on " + channel_->Key() + ": " + ec.message());
            return;
        }
        LogLine("page connected to " + channel_->Key());
        // Attach hands back the page that held the channel before, and it is closed so that one
        // page per channel is connected.
        if (const auto previous = channel_->Attach(shared_from_this()))
            previous->Close("another page took over this channel");
        ReadSome();
    }

    void ReadSome() {
        ws_.async_read_some(buffer_, kFrameReadChunk,
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) { self->OnRead(ec, n); });
    }

    void OnRead(beast::error_code ec, std::size_t n) {
        if (ec) {
            End(ec);
            return;
        }
        received_ += n;
        // The first piece that shows a binary message or too many buffered bytes marks the whole
        // message as refused. Later pieces of the same message are then discarded as they arrive,
        // so the buffer stays within about maxFrame_ plus one read chunk.
        if (refusal_.empty()) {
            if (ws_.got_binary())
                refusal_ = "a binary frame";
            else if (buffer_.size() > maxFrame_)
                refusal_ = "a frame over " + std::to_string(maxFrame_) + " bytes";
        }
        if (!refusal_.empty())
            buffer_.consume(buffer_.size());
        // Only part of the message has arrived, so reading goes on. Refusal state and the byte
        // count carry over to the next piece.
        if (!ws_.is_message_done()) {
            ReadSome();
            return;
        }
        if (!refusal_.empty()) {
            LogLine("refused " + refusal_ + " on " + channel_->Key() + " (" + std::to_string(received_) + " bytes)");
        } else {
            // A complete text message within the limit goes to the channel whole. It is removed
            // from the buffer before the next message is read.
            channel_->Deliver(beast::buffers_to_string(buffer_.data()));
            buffer_.consume(buffer_.size());
        }
        refusal_.clear();
        // Reset here so each message is judged on its own. One refused message does not affect the
        // next.
        received_ = 0;
        // A main thread that does not keep up (busy, or a page flooding it) stops the reading
        // here, so what waits for it stays bounded; it resumes the reading when it has caught up.
        const bool paused = channel_->PauseWhileBacklogged([self = shared_from_this()] {
            // The resume callback runs on the thread that takes the frames, so the read is posted
            // back to the socket's executor and does not start on the wrong thread.
            net::post(self->ws_.get_executor(), [self] { self->ReadSome(); });
        });
        if (!paused)
            ReadSome();
    }

    // Every frame is sent as text. Only the frame at the front is in flight, and the completion
    // handler pops it and starts the next, so writes never overlap.
    void WriteNext() {
        ws_.text(true);
        ws_.async_write(net::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                // The queued frames are dropped without a close here. The failed read that follows
                // calls End.
                self->outbox_.clear(); // the read side ends the session
                return;
            }
            self->outbox_.pop_front();
            if (!self->outbox_.empty())
                self->WriteNext();
        });
    }

    void End(const beast::error_code& ec) {
        if (!IsQuietEnd(ec))
            LogLine("socket on " + channel_->Key() + " ended: " + ec.message());
        else
            LogLine("page disconnected from " + channel_->Key());
        // The channel forgets this session only if it is still the current peer. A session that
        // another page already replaced leaves the newer connection alone.
        channel_->Detach(this);
    }

    websocket::stream<beast::tcp_stream> ws_;
    std::shared_ptr<Channel> channel_;
    const std::size_t maxFrame_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    std::string refusal_;
    std::uint64_t received_ = 0;
    bool closing_ = false;
};

// One HTTP connection: reads requests, checks access, answers from the routes, or hands the
// connection to a socket session on upgrade.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, Server::Impl& server) : stream_(std::move(socket)), server_(server) {}

    // A new parser for every request, since a Beast parser handles one message. The limits and the
    // timeout are set again for each request on a kept-alive connection.
    void Read() {
        parser_.emplace();
        parser_->body_limit(kRequestBodyLimit);
        parser_->header_limit(kRequestHeaderLimit);
        stream_.expires_after(kHttpTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

private:
    void OnRead(beast::error_code ec) {
        if (ec) {
            if (!IsQuietEnd(ec)) {
                LogLine("refused a malformed request: " + ec.message());
                // The request never parsed, so the answer uses HTTP/1.1 and does not keep the
                // connection alive.
                SendText(http::status::bad_request, 11, false, "Bad request\n");
            }
            return;
        }
        Request request = parser_->release();
        const Target target = SplitTarget(Sv(request.target()));
        const bool upgrade = websocket::is_upgrade(request);
        // Each request is checked, sockets included, before any route or upgrade. A refusal also
        // closes the connection.
        if (const auto refusal = server_.Refusal(request, target, upgrade)) {
            LogLine("refused " + std::string(request.method_string()) + " " +
                    (target.valid ? target.path : std::string("(bad path)")) + ": " + *refusal);
            SendText(http::status::forbidden, request.version(), false, "Forbidden\n");
            return;
        }
        if (upgrade) {
            const auto channel = server_.SocketChannel(target);
            if (!channel) {
                LogLine("refused a socket to " + target.path + "?" + RedactedQuery(target.query) +
                        ": no such channel");
                SendText(http::status::not_found, request.version(), false, "No such channel\n");
                return;
            }
            // From here on the websocket stream's own suggested timeouts apply, so the HTTP
            // timeout is turned off before the socket is handed over.
            stream_.expires_never();
            std::make_shared<SocketSession>(stream_.release_socket(), channel, server_.options_.maxFrameBytes)
                ->Accept(std::move(request));
            return;
        }
        Route(request, target);
    }

    // Copies the query for the log with each token value hidden. "movie=picker&token=abc&id=3"
    // becomes "movie=picker&token=...&id=3". Fields are only cut at '&' and are not decoded.
    static std::string RedactedQuery(const std::string& query) {
        std::string out;
        std::string_view rest = query;
        while (!rest.empty()) {
            const std::size_t amp = rest.find('&');
            const std::string_view field = rest.substr(0, amp);
            if (!out.empty())
                out += '&';
            out += field.substr(0, 6) == "token=" ? std::string("token=...") : std::string(field);
            if (amp == std::string_view::npos)
                break;
            rest.remove_prefix(amp + 1);
        }
        return out;
    }

    // GET and HEAD only. The editor page, three static folders and /media are served; everything
    // else is 404. "/web" without its trailing slash matches no prefix and is 404.
    void Route(const Request& request, const Target& target) {
        const unsigned version = request.version();
        const bool keepAlive = request.keep_alive();
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            LogLine("refused " + std::string(request.method_string()) + " " + target.path + ": method not allowed");
            SendText(http::status::method_not_allowed, version, keepAlive, "Method not allowed\n");
            return;
        }
        const fs::path& program = server_.options_.programFolder;
        // Only the editor page sets the token cookie, so later requests from the page carry the
        // token without it in the URL.
        if (target.path == "/" || target.path == "/index.html") {
            ServeResolved(request, ResolveInside(program / "web" / "editor", "index.html"), target.path, true);
            return;
        }
        struct StaticRoute {
            std::string_view prefix;
            std::string_view folder;
        };
        static constexpr StaticRoute kStaticRoutes[] = {{"/web/", "web"}, {"/res/", "res"}, {"/skin/", "skin"}};
        for (const StaticRoute& route : kStaticRoutes) {
            // The prefix is cut off and the rest is resolved inside the matching program
            // subfolder. "/res/Other/html.res" looks up "Other/html.res" under "res".
            if (target.path.compare(0, route.prefix.size(), route.prefix) == 0) {
                ServeResolved(request,
                              ResolveInside(program / route.folder, std::string_view(target.path).substr(route.prefix.size())),
                              target.path, false);
                return;
            }
        }
        if (target.path == "/media") {
            ServeMedia(request, target);
            return;
        }
        // These paths take only upgrades. Those are dealt with in OnRead before Route, so a plain
        // request here gets 400.
        if (target.path == "/bridge" || target.path == "/ui") {
            SendText(http::status::bad_request, version, keepAlive, "WebSocket only\n");
            return;
        }
        SendText(http::status::not_found, version, keepAlive, "Not found\n");
    }

    void ServeResolved(const Request& request, const ResolvedFile& resolved, const std::string& shown, bool setCookie) {
        switch (resolved.outcome) {
        case Resolution::Found:
            ServeFile(request, resolved.file, setCookie);
            return;
        case Resolution::NotFound:
            LogLine("not found: " + shown + " (" + resolved.reason + ")");
            SendText(http::status::not_found, request.version(), request.keep_alive(), "Not found\n");
            return;
        case Resolution::Forbidden:
            LogLine("refused GET " + shown + ": " + resolved.reason);
            // Forbidden answers never keep the connection alive, as with refusals in OnRead.
            SendText(http::status::forbidden, request.version(), false, "Forbidden\n");
            return;
        }
    }

    void ServeMedia(const Request& request, const Target& target) {
        const auto path = QueryField(target.query, "path");
        if (!path || path->empty() || path->front() != '/') {
            LogLine("refused GET /media: the path is missing or not absolute");
            SendText(http::status::bad_request, request.version(), request.keep_alive(), "Bad media path\n");
            return;
        }
        // A path that does not resolve to a file is refused exactly as a file outside the project
        // is, so the answers never tell which paths exist.
        std::error_code error;
        // Canonicalising first means links and "." or ".." spellings are compared as the real
        // file. The allow checks below then receive a canonical path, as Allows expects.
        const fs::path file = fs::canonical(fs::path(*path), error);
        if (error || !fs::is_regular_file(file, error) || !server_.MediaAllowed(file)) {
            LogLine("refused GET /media " + *path + ": not a file of the project or the temp folder");
            SendText(http::status::forbidden, request.version(), false, "Forbidden\n");
            return;
        }
        ServeFile(request, file, false);
    }

    void ServeFile(const Request& request, const fs::path& file, bool setCookie) {
        std::error_code error;
        const std::uint64_t size = fs::file_size(file, error);
        if (error) {
            SendText(http::status::not_found, request.version(), request.keep_alive(), "Not found\n");
            return;
        }
        // ResolveRange decides on the Range header against the file's size. An empty header is
        // passed through to it the same way.
        const RangeAnswer range = ResolveRange(Sv(request[http::field::range]), size);
        if (range.outcome == RangeOutcome::Unsatisfiable) {
            http::response<http::string_body> response{http::status::range_not_satisfiable, request.version()};
            response.set(http::field::content_range, "bytes */" + std::to_string(size));
            response.keep_alive(request.keep_alive());
            Finish(response, "text/plain; charset=utf-8");
            response.body() = "Range not satisfiable\n";
            response.prepare_payload();
            Send(std::move(response));
            return;
        }
        const bool partial = range.outcome == RangeOutcome::Partial;
        const std::uint64_t first = partial ? range.first : 0;
        // The range bounds are inclusive. For a 1000-byte file and range 0-499, length is 499 - 0
        // + 1 = 500, and Content-Range reads "bytes 0-499/1000".
        const std::uint64_t length = partial ? range.last - range.first + 1 : size;
        const http::status status = partial ? http::status::partial_content : http::status::ok;

        auto decorate = [&](auto& response) {
            response.keep_alive(request.keep_alive());
            response.set(http::field::accept_ranges, "bytes");
            if (partial)
                response.set(http::field::content_range, "bytes " + std::to_string(range.first) + "-" +
                                                             std::to_string(range.last) + "/" + std::to_string(size));
            // HttpOnly keeps the token out of page scripts. SameSite=Strict keeps the browser from
            // sending it with requests started by other sites.
            if (setCookie)
                response.set(http::field::set_cookie, TokenCookieName(server_.port_) + "=" + server_.options_.token +
                                                          "; Path=/; HttpOnly; SameSite=Strict");
            Finish(response, ContentTypeFor(file));
        };
        // HEAD gets the same status and headers, and Content-Length is set by hand to what GET
        // would send, with no body.
        if (request.method() == http::verb::head) {
            http::response<http::empty_body> response{status, request.version()};
            decorate(response);
            response.content_length(length);
            Send(std::move(response));
            return;
        }
        beast::error_code ec;
        FileWindow window;
        window.OpenWindow(file, first, length, ec);
        http::response<WindowBody> response{status, request.version()};
        if (!ec)
            response.body().reset(std::move(window), ec);
        if (ec) {
            LogLine("cannot read " + file.string() + ": " + ec.message());
            SendText(http::status::internal_server_error, request.version(), false, "Cannot read the file\n");
            return;
        }
        decorate(response);
        response.prepare_payload();
        Send(std::move(response));
    }

    // Headers on every answer: the content type, no caching, no type sniffing and no referrer.
    template <class Response>
    static void Finish(Response& response, std::string_view contentType) {
        response.set(http::field::server, "Leafwright");
        response.set(http::field::content_type, Bv(contentType));
        response.set(http::field::cache_control, "no-store");
        response.set("X-Content-Type-Options", "nosniff");
        response.set("Referrer-Policy", "no-referrer");
    }

    void SendText(http::status status, unsigned version, bool keepAlive, std::string text) {
        http::response<http::string_body> response{status, version};
        Finish(response, "text/plain; charset=utf-8");
        response.keep_alive(keepAlive);
        response.body() = std::move(text);
        response.prepare_payload();
        Send(std::move(response));
    }

    template <class Body>
    void Send(http::response<Body>&& response) {
        // The response lives on the heap and the completion handler holds a copy of the pointer,
        // so it survives until async_write has finished.
        auto held = std::make_shared<http::response<Body>>(std::move(response));
        stream_.expires_after(kHttpTimeout);
        http::async_write(stream_, *held, [self = shared_from_this(), held](beast::error_code ec, std::size_t) {
            if (ec)
                return;
            // If the answer closes the connection, only the sending side is shut down, and the
            // session ends once its last handler returns. Otherwise the next request is read on
            // the same connection.
            if (!held->keep_alive()) {
                beast::error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->Read();
        });
    }

    beast::tcp_stream stream_;
    Server::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

} // namespace

// The checks run in order (Host, Origin, path, token), and the first that fails gives the reason
// logged. The token may come from the query or, when the query has none, from the cookie set with
// the editor page.
std::optional<std::string> Server::Impl::Refusal(const Request& request, const Target& target, bool upgrade) const {
    if (!IsOwnHost(Sv(request[http::field::host]), port_))
        return "Host is not this server's address: '" + std::string(request[http::field::host]) + "'";
    const auto origin = request.find(http::field::origin);
    if (origin != request.end() && !IsOwnOrigin(Sv(origin->value()), port_))
        return "foreign Origin '" + std::string(origin->value()) + "'";
    // Plain requests may omit Origin, but a socket must carry one, and it must be this server's.
    if (upgrade && origin == request.end())
        return "a socket without Origin";
    if (!target.valid)
        return "malformed path";
    std::optional<std::string> token = QueryField(target.query, "token");
    if (!token)
        token = CookieValue(Sv(request[http::field::cookie]), TokenCookieName(port_));
    if (!token)
        return "no token";
    if (!SameToken(*token, options_.token))
        return "wrong token";
    return std::nullopt;
}

std::shared_ptr<Channel> Server::Impl::SocketChannel(const Target& target) const {
    std::string key;
    if (target.path == "/ui") {
        key = kUiChannel;
    } else if (target.path == "/bridge") {
        const auto movie = QueryField(target.query, "movie");
        if (movie == std::string("editor")) {
            key = kEditorChannel;
        } else if (movie == std::string("picker")) {
            const auto id = QueryField(target.query, "id");
            // Only 1 to 9 decimal digits pass. The largest, 999999999, fits in an int, so
            // std::stoi cannot overflow or throw here.
            if (!id || id->empty() || id->size() > 9 || id->find_first_not_of("0123456789") != std::string::npos)
                return nullptr;
            key = PickerChannelKey(std::stoi(*id));
        } else {
            return nullptr;
        }
    } else {
        return nullptr;
    }
    // Only channels the host opened are found. A socket to a key never opened, or already closed,
    // gets nullptr and a 404.
    std::lock_guard lock(mutex_);
    const auto found = channels_.find(key);
    return found == channels_.end() ? nullptr : found->second;
}

bool Server::Impl::MediaAllowed(const fs::path& file) const {
    std::error_code error;
    // The temp folder is canonicalised on each call, so a folder created after Start counts. If it
    // does not exist, only the filter decides.
    const fs::path temp = fs::canonical(options_.tempFolder, error);
    if (!error && IsInsideFolder(file, temp))
        return true;
    std::lock_guard lock(mutex_);
    // With no filter set, no file outside the temp folder is allowed.
    return mediaFilter_ && mediaFilter_(file);
}

// A second Start while running does nothing. A failed bind leaves io_ empty and throws, so Start
// may be tried again.
void Server::Impl::Start() {
    if (io_)
        return;
    io_ = std::make_unique<net::io_context>(1);
    beast::error_code ec;
    // Listens on loopback only, so other machines cannot connect.
    const tcp::endpoint endpoint{net::ip::make_address_v4("127.0.0.1"), options_.port};
    acceptor_.emplace(*io_);
    acceptor_->open(endpoint.protocol(), ec);
    if (!ec)
        acceptor_->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor_->bind(endpoint, ec);
    if (!ec)
        acceptor_->listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor_.reset();
        io_.reset();
        throw std::runtime_error("Cannot listen on 127.0.0.1:" + std::to_string(options_.port) + ": " + ec.message());
    }
    // Read back from the socket, so a requested port of 0 gives the port the system picked.
    port_ = acceptor_->local_endpoint().port();
    Accept();
    // The one server thread. io_context::run lets an exception from a handler escape, and the loop
    // calls run again so serving continues. The thread ends only when run returns normally, which
    // Stop causes.
    thread_ = std::thread([this] {
        for (;;) {
            try {
                io_->run();
                return;
            } catch (const std::exception& error) {
                // The session whose handler threw is gone with its connection; the rest go on.
                LogLine(std::string("error while serving: ") + error.what());
            }
        }
    });
}

void Server::Impl::Accept() {
    // After Stop closes the acceptor, the pending accept completes and the chain stops here
    // instead of arming another accept.
    acceptor_->async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (!acceptor_->is_open())
            return;
        // A failed accept waits kAcceptBackOff on a timer before trying again. This keeps a
        // lasting failure, such as no file descriptors left, from spinning the thread.
        if (ec) {
            if (!acceptFailing_)
                LogLine("cannot accept a connection (" + ec.message() + "); trying again shortly");
            acceptFailing_ = true;
            acceptPause_.emplace(*io_, kAcceptBackOff);
            acceptPause_->async_wait([this](beast::error_code waited) {
                if (!waited && acceptor_ && acceptor_->is_open())
                    Accept();
            });
            return;
        }
        if (acceptFailing_)
            LogLine("accepting connections again");
        acceptFailing_ = false;
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored); // requests are small and want answers at once
        std::make_shared<HttpSession>(std::move(socket), *this)->Read();
        // Re-armed after every accepted connection, so one accept is always pending while the
        // server runs.
        Accept();
    });
}

// The acceptor and timer are closed on the server thread through a posted task, since they belong
// to that thread. Only after the join are the channels dropped and the objects freed.
void Server::Impl::Stop() {
    if (!io_)
        return;
    net::post(*io_, [this] {
        beast::error_code ignored;
        acceptor_->close(ignored);
        if (acceptPause_)
            acceptPause_->cancel();
        io_->stop();
    });
    if (thread_.joinable())
        thread_.join();
    {
        std::lock_guard lock(mutex_);
        // Drop rather than Disconnect, so the main thread is not told of disconnects while the
        // server stops.
        for (auto& [key, channel] : channels_)
            channel->Drop();
    }
    acceptPause_.reset();
    acceptor_.reset();
    io_.reset(); // frees the sessions still waiting in handlers, closing their sockets
}

Server::Server(ServerOptions options, Poster post) : impl_(std::make_unique<Impl>(std::move(options), std::move(post))) {}

Server::~Server() = default;

void Server::Start() { impl_->Start(); }

void Server::Stop() { impl_->Stop(); }

// 0 until Start has bound the port.
std::uint16_t Server::Port() const { return impl_->port_; }

const std::string& Server::Token() const { return impl_->options_.token; }

// The token goes in the query for the first load. The editor page answer then sets the cookie that
// later requests use.
std::string Server::EditorUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port_) + "/?token=" + impl_->options_.token;
}

// The channel stays in the server's map until CloseChannel removes it. An open socket session
// holds its own reference.
Channel& Server::OpenChannel(const std::string& key) { return *impl_->OpenChannel(key); }

void Server::CloseChannel(const std::string& key) { impl_->CloseChannel(key); }

void Server::SetMediaFilter(MediaFilter allow) { impl_->SetMediaFilter(std::move(allow)); }

} // namespace lw
