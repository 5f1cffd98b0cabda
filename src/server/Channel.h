// One page socket as the main thread sees it (the editor's bridge, a picker's bridge, the /ui
// channel): text frames out with Send, text frames in through OnMessage. One page connection at a
// time; a new connection to the same channel takes over from the old one.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lw {

// Channel keys: the socket paths the server accepts.
inline constexpr const char* kEditorChannel = "bridge/editor"; // WS /bridge?movie=editor
inline constexpr const char* kUiChannel = "ui";                // WS /ui
std::string PickerChannelKey(int id);                          // WS /bridge?movie=picker&id=N

class Channel : public std::enable_shared_from_this<Channel> {
public:
    using Task = std::function<void()>;
    using Poster = std::function<void(Task)>;

    // The server's side of one connected socket (lives on the server's thread).
    class Peer {
    public:
        virtual ~Peer() = default;
        // Queues one text frame; callable from any thread.
        virtual void SendText(std::string text) = 0;
        // Closes the socket with a reason; callable from any thread.
        virtual void Close(std::string reason) = 0;
    };

    // Frames handed to the main thread and not yet taken: above this many bytes the socket stops
    // reading until the main thread has caught up.
    static constexpr std::size_t kMaxQueuedBytes = 4u << 20;

    // `post` delivers a task to the main thread (the server passes the message loop's Post).
    Channel(std::string key, Poster post);

    const std::string& Key() const { return key_; }

    // Any thread. Sends one text frame to the connected page; false when no page is connected.
    bool Send(std::string text);
    bool IsConnected() const;
    // Closes the page connection, if any (OnDisconnected follows).
    void Disconnect(const std::string& reason);

    // Set on the main thread; called on the main thread, in the order the socket saw them.
    std::function<void(const std::string& text)> OnMessage;
    std::function<void()> OnConnected;
    std::function<void()> OnDisconnected;

    // Server side (server thread). Attach makes `peer` the channel's connection and returns the
    // one it replaced (the server closes it); Detach forgets `peer` if it is still the current one
    // (the peer calls it while alive, when its socket ends).
    std::shared_ptr<Peer> Attach(const std::shared_ptr<Peer>& peer);
    void Detach(const Peer* peer);
    void Deliver(std::string text);
    // Server side: false while the frames queued for the main thread are within kMaxQueuedBytes.
    // Otherwise true, and `resume` is called (on the thread that takes the frames) once they are
    // back within the bound; the socket reads on only then.
    bool PauseWhileBacklogged(std::function<void()> resume);
    std::size_t QueuedBytes() const;
    // Forgets the connection without telling the main thread (the server is stopping).
    void Drop();

private:
    void PostToMain(void (Channel::*notify)());
    void NotifyConnected();
    void NotifyDisconnected();
    void Release(std::size_t bytes);

    const std::string key_;
    Poster post_;
    mutable std::mutex mutex_;
    std::weak_ptr<Peer> peer_;
    std::size_t queuedBytes_ = 0;
    std::vector<std::function<void()>> resumes_;
};

} // namespace lw
