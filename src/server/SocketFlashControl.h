// The player control of a page over its bridge socket: a text frame from the page is one
// OnFlashCall, a frame `<fscommand command="NAME">ARGS</fscommand>` is one OnFSCommand, and
// CallFunction sends one text frame. Both events arrive on the main thread.
#pragma once

#include "bridge/FlashControl.h"

#include <optional>
#include <string>
#include <utility>

namespace lw {

class Channel;

class SocketFlashControl : public FlashControl {
public:
    // Takes over `channel`'s OnMessage; the channel must outlive this control.
    explicit SocketFlashControl(Channel& channel);
    ~SocketFlashControl() override;

    bool CallFunction(const std::string& request) override;
    bool IsConnected() const override;

private:
    void OnFrame(const std::string& frame);

    Channel& channel_;
};

struct FsCommand {
    std::string command;
    std::string args;
};

// True when a frame is meant as an fscommand (its first element is named "fscommand").
bool IsFsCommandFrame(const std::string& frame);
// Reads an fscommand frame; throws std::runtime_error when it is not well formed.
FsCommand ParseFsCommand(const std::string& frame);

} // namespace lw
