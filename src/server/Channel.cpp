// One page socket as the main thread sees it: the connection slot and the hand-over of frames and
// connection events to the main thread.
#include "server/Channel.h"

#include <utility>

namespace lw {

std::string PickerChannelKey(int id) { return "bridge/picker/" + std::to_string(id); }

Channel::Channel(std::string key, Poster post) : key_(std::move(key)), post_(std::move(post)) {}

bool Channel::Send(std::string text) {
    std::shared_ptr<Peer> peer;
    {
        std::lock_guard lock(mutex_);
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

std::shared_ptr<Channel::Peer> Channel::Attach(const std::shared_ptr<Peer>& peer) {
    std::shared_ptr<Peer> previous;
    {
        std::lock_guard lock(mutex_);
        previous = peer_.lock();
        peer_ = peer;
    }
    if (previous)
        PostToMain(&Channel::NotifyDisconnected);
    PostToMain(&Channel::NotifyConnected);
    return previous;
}

void Channel::Detach(const Peer* peer) {
    {
        std::lock_guard lock(mutex_);
        const std::shared_ptr<Peer> current = peer_.lock();
        if (!current || current.get() != peer)
            return; // already replaced by a newer connection
        peer_.reset();
    }
    PostToMain(&Channel::NotifyDisconnected);
}

void Channel::Deliver(std::string text) {
    std::weak_ptr<Channel> self = weak_from_this();
    post_([self, text = std::move(text)] {
        if (const auto channel = self.lock(); channel && channel->OnMessage)
            channel->OnMessage(text);
    });
}

void Channel::Drop() {
    std::lock_guard lock(mutex_);
    peer_.reset();
}

void Channel::PostToMain(void (Channel::*notify)()) {
    std::weak_ptr<Channel> self = weak_from_this();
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
