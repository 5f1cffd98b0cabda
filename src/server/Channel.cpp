// One page socket as the main thread sees it: the connection slot and the hand-over of frames and
// connection events to the main thread.
#include "server/Channel.h"

#include <algorithm>
#include <utility>

namespace lw {

std::string PickerChannelKey(int id) { return "bridge/picker/" + std::to_string(id); }

Channel::Channel(std::string key, Poster post) : key_(std::move(key)), post_(std::move(post)) {}

bool Channel::Send(std::string text) {
    std::shared_ptr<Peer> peer;
    {
        std::lock_guard lock(mutex_);
        // The lock only covers taking a strong reference; the send happens outside it, and a peer
        // replaced meanwhile still gets this frame.
        peer = peer_.lock();
    }
    if (!peer)
        return false;
    peer->SendText(std::move(text));
    return true;
}

bool Channel::IsConnected() const {
    std::lock_guard lock(mutex_);
    return !peer_.expired();
}

void Channel::Disconnect(const std::string& reason) {
    std::shared_ptr<Peer> peer;
    {
        std::lock_guard lock(mutex_);
        peer = peer_.lock();
    }
    if (peer)
        peer->Close(reason);
}

// The slot holds the peer weakly, so a socket that goes away empties it without Detach.
std::shared_ptr<Channel::Peer> Channel::Attach(const std::shared_ptr<Peer>& peer) {
    std::shared_ptr<Peer> previous;
    {
        std::lock_guard lock(mutex_);
        previous = peer_.lock();
        peer_ = peer;
    }
    // Replacing a live peer posts Disconnected before Connected, so main-thread handlers see the
    // old connection end before the new one starts.
    if (previous)
        PostToMain(&Channel::NotifyDisconnected);
    PostToMain(&Channel::NotifyConnected);
    return previous;
}

void Channel::Detach(const Peer* peer) {
    {
        std::lock_guard lock(mutex_);
        const std::shared_ptr<Peer> current = peer_.lock();
        // Comparing pointers keeps a late Detach from an old socket from clearing the newer
        // connection Attach put in.
        if (!current || current.get() != peer)
            return; // already replaced by a newer connection
        peer_.reset();
    }
    PostToMain(&Channel::NotifyDisconnected);
}

namespace {
// Gives back a delivered frame's bytes when its task has taken the frame or is discarded unrun.
struct QueuedFrame {
    QueuedFrame(std::weak_ptr<Channel> owner, std::size_t size, std::function<void(Channel&, std::size_t)> giveBack)
        : channel(std::move(owner)), bytes(size), release(std::move(giveBack)) {}
    QueuedFrame(const QueuedFrame&) = delete;
    QueuedFrame& operator=(const QueuedFrame&) = delete;
    std::weak_ptr<Channel> channel;
    std::size_t bytes;
    std::function<void(Channel&, std::size_t)> release;
    ~QueuedFrame() {
        if (const auto owner = channel.lock())
            release(*owner, bytes);
    }
};
} // namespace

void Channel::Deliver(std::string text) {
    std::weak_ptr<Channel> self = weak_from_this();
    {
        std::lock_guard lock(mutex_);
        // The bytes count against the backlog from the moment the frame is queued until its task
        // takes it.
        queuedBytes_ += text.size();
    }
    auto queued = std::make_shared<QueuedFrame>(
        self, text.size(), [](Channel& channel, std::size_t bytes) { channel.Release(bytes); });
    post_([self, text = std::move(text), queued]() mutable {
        std::string frame = std::move(text);
        // The count is released before OnMessage runs, so a slow handler does not keep the socket
        // paused; a task discarded unrun releases through the QueuedFrame's destructor.
        queued.reset(); // taken: the socket may read on
        if (const auto channel = self.lock(); channel && channel->OnMessage)
            channel->OnMessage(frame);
    });
}

bool Channel::PauseWhileBacklogged(std::function<void()> resume) {
    std::lock_guard lock(mutex_);
    // At or below kMaxQueuedBytes the caller keeps reading; otherwise `resume` waits until Release
    // brings the backlog down.
    if (queuedBytes_ <= kMaxQueuedBytes)
        return false;
    resumes_.push_back(std::move(resume));
    return true;
}

std::size_t Channel::QueuedBytes() const {
    std::lock_guard lock(mutex_);
    return queuedBytes_;
}

void Channel::Release(std::size_t bytes) {
    std::vector<std::function<void()>> resumes;
    {
        std::lock_guard lock(mutex_);
        // Clamping at zero keeps the unsigned count from wrapping on a release larger than what is
        // counted.
        queuedBytes_ -= std::min(bytes, queuedBytes_);
        if (queuedBytes_ <= kMaxQueuedBytes)
            resumes.swap(resumes_);
    }
    // Resumes run after the lock is dropped, so one can call back into the channel without
    // deadlocking.
    for (const auto& resume : resumes)
        resume();
}

void Channel::Drop() {
    // The swapped-out callbacks are destroyed when this returns, outside the lock, and never
    // called.
    std::vector<std::function<void()>> paused;
    {
        std::lock_guard lock(mutex_);
        peer_.reset();
        paused.swap(resumes_); // the sockets they would resume are closing
    }
}

void Channel::PostToMain(void (Channel::*notify)()) {
    std::weak_ptr<Channel> self = weak_from_this();
    // Notifications go through the main thread's poster and skip a channel already destroyed.
    post_([self, notify] {
        if (const auto channel = self.lock())
            (channel.get()->*notify)();
    });
}

void Channel::NotifyConnected() {
    if (OnConnected)
        OnConnected();
}

void Channel::NotifyDisconnected() {
    if (OnDisconnected)
        OnDisconnected();
}

} // namespace lw
