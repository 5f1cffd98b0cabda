// The host's HTTP and WebSocket server on 127.0.0.1: the editor page, the installation files,
// user media by byte ranges, and the page sockets (the bridge of the editor and the pickers, and
// /ui). It serves on its own thread; what pages send reaches the main thread through the poster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lw {

class Channel;

struct ServerOptions {
    // Served read-only: GET / (web/editor/index.html), /web/..., /res/..., /skin/...
    std::filesystem::path programFolder;
    // GET /media serves the files in this folder (empty: programFolder/Temp) and what the media
    // filter allows.
    std::filesystem::path tempFolder;
    std::uint16_t port = 0;          // 0: a free port
    std::string token;               // empty: a fresh random 128-bit token
    std::size_t maxFrameBytes = 16u << 20;
};

// Routes (every request and socket needs the token as `token=` in the query or the cookie that
// GET / sets; Host must be 127.0.0.1:PORT or localhost:PORT; sockets need the Origin of that
// address; anything else is answered 403 and logged):
//   GET /                          the editor page (sets the token cookie)
//   GET /web/..., /res/..., /skin/...  files of the program folder (no listing, no `..`)
//   GET /media?path=ABSOLUTE_PATH  a file in the temp folder or one the media filter allows,
//                                  with Range support (206, 416)
//   WS  /bridge?movie=editor       channel kEditorChannel
//   WS  /bridge?movie=picker&id=N  channel PickerChannelKey(N), if opened
//   WS  /ui                        channel kUiChannel
class Server {
public:
    using Task = std::function<void()>;
    using Poster = std::function<void(Task)>;
    // Called on the server's thread with a canonical absolute path: must be thread-safe.
    using MediaFilter = std::function<bool(const std::filesystem::path& file)>;

    // `post` hands a task to the main thread (the message loop's Post). Nothing is served before
    // Start.
    Server(ServerOptions options, Poster post);
    ~Server(); // Stop
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1:port and starts serving; throws std::runtime_error when it cannot listen.
    void Start();
    // Closes every connection and ends the server's thread; later Sends return false.
    void Stop();

    std::uint16_t Port() const;
    const std::string& Token() const;
    // "http://127.0.0.1:PORT/?token=TOKEN"
    std::string EditorUrl() const;

    // The channel for a socket path key (kEditorChannel, kUiChannel, PickerChannelKey(N)), created
    // on first use; a socket to a key nobody opened is refused. The reference stays valid until
    // CloseChannel or the server's end.
    Channel& OpenChannel(const std::string& key);
    void CloseChannel(const std::string& key);

    void SetMediaFilter(MediaFilter allow);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace lw
