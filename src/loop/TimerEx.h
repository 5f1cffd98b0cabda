// TTimerEx: the one-shot timer that carries every deferred call of the main window. It holds one
// 8-bit (UTF-8) Payload, fires once on a later turn of the message loop and is freed by that tick
// before its handler runs; the handler receives the payload.
#pragma once

#include "loop/MessageLoop.h"

#include <chrono>
#include <functional>
#include <string>

namespace lw {

class TTimerEx {
public:
    using OnTimerHandler = std::function<void(std::string payload)>;

    static constexpr std::chrono::milliseconds kInterval{1};

    // Starts a timer on `loop` (1 ms unless told). The timer is owned by the loop's pending timer:
    // its first tick frees it and then calls `onTimer` with the payload. A timer still pending when
    // the loop ends is discarded with it; its handler never runs. Any thread may start one.
    // A Bounded timer (a page's request) waits while the loop is nested too deep (MessageLoop.h).
    static MessageLoop::TimerId Start(MessageLoop& loop, std::string payload, OnTimerHandler onTimer,
                                      std::chrono::milliseconds interval = kInterval,
                                      MessageLoop::Nesting nesting = MessageLoop::Nesting::Free);

    const std::string& Payload() const { return payload_; }
    std::chrono::milliseconds Interval() const { return interval_; }

private:
    struct Key {
        explicit Key() = default;
    };

public:
    // Only Start makes timers (the key is private).
    TTimerEx(Key, std::string payload, std::chrono::milliseconds interval, OnTimerHandler onTimer);

private:

    std::string payload_;
    std::chrono::milliseconds interval_;
    OnTimerHandler onTimer_;
};

} // namespace lw
